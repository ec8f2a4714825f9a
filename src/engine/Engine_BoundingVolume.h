#pragma once
// The extent of a scene node: a box in the node's own space, the same box carried into world
// space, and a translucent solid that can show the world box for debugging. Every node embeds one.
#include "core/Core_Object.h"
#include "engine/Engine_Mesh.h"
#include "math/Math_Box.h"
#include "math/Math_Matrix4.h"

namespace Engine {

class BoundingVolume {
public:
    // A 10-unit cube about the origin, in both spaces, and a debug mesh of its own.
    BoundingVolume();
    // Copies both boxes; the copy gets its own clone of the debug mesh.
    BoundingVolume(const BoundingVolume& other);
    BoundingVolume& operator=(const BoundingVolume&) = delete;

    // The box through min and max corners, with its centre, eight corners and six planes.
    static Math::Box MakeBox(const Math::Vector3& least, const Math::Vector3& most);

    // World corner i := matrix x local corner i. Centre and planes keep their values: only the
    // corners take part in merging and culling.
    void Transform(const Math::Matrix4& matrix);
    // Widens the world box to enclose the other's world box.
    void Merge(const BoundingVolume& other);
    // Both boxes become `box`, and the debug mesh follows.
    void SetLocalBox(const Math::Box& box);
    // The debug mesh's eight vertices move onto the world box's corners.
    void RefreshDebugMesh();

    const Core::RefPtr<Mesh>& GetDebugMesh() const { return debugMesh_; }
    const Math::Box& GetWorldBox() const { return worldBox_; }
    const Math::Box& GetLocalBox() const { return localBox_; }

    // The twelve triangles of a box solid over the box corner order; cameras build their frustum
    // solid from the same list.
    static constexpr int kSolidIndexCount = 36;
    static const std::uint32_t kSolidIndices[kSolidIndexCount];

private:
    Math::Box worldBox_;
    Math::Box localBox_;
    Core::RefPtr<Mesh> debugMesh_;
};

}  // namespace Engine
