#pragma once
// The extent of a scene node: a box in the node's own space, the same box carried into world
// space, and a translucent solid that can show the world box for debugging. Every node embeds one.
// The solid is made the first time anyone asks for it (or refreshes it), holding then what it
// would hold had it been made with the volume: tens of thousands of nodes never show their bounds,
// and the mesh's blocks scattered between them cost every pass over the tree memory time.
//
// For the same reason the volume keeps inline only what the passes read: the matrix of the last
// transform, the world box's eight corners and the bracket's state. The world box's centre and
// planes, which no pass reads, are rebuilt on request from what made them (the local box, or the
// extremes of the last merge); the local box is shared, unchanging, between the volumes that have
// the same one (every sprite has the unit box).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core_Object.h"
#include "engine/Engine_Mesh.h"
#include "math/Math_Box.h"
#include "math/Math_Matrix4.h"

namespace Engine {

class BoundingVolume {
public:
    // A 10-unit cube about the origin, in both spaces, and a debug mesh of its own.
    BoundingVolume();
    // Copies both boxes; the copy gets its own clone of the debug mesh (one made when asked for,
    // when the source has not made its own yet).
    BoundingVolume(const BoundingVolume& other);
    BoundingVolume& operator=(const BoundingVolume&) = delete;

    // The box through min and max corners, with its centre, eight corners and six planes.
    static Math::Box MakeBox(const Math::Vector3& least, const Math::Vector3& most);

    // World corner i := matrix x local corner i. Centre and planes keep their values: only the
    // corners take part in merging and culling. The scene graph asks for this for every node
    // every frame, mostly with the matrix of the frame before: when neither the matrix (bit for
    // bit), the local box nor the world box has changed since the last transform, the corners
    // already hold the result and are left as they are.
    void Transform(const Math::Matrix4& matrix);
    // Widens the world box to enclose the other's world box.
    void Merge(const BoundingVolume& other);
    // Merge, for a caller that knows the other's stamp already: a bracket that replays this merge
    // reads nothing of the other volume.
    void MergeKnown(const BoundingVolume& other, std::uint64_t otherStamp);
    // A group's update as a bracket: Transform(matrix), the merges of its children, then
    // EndMerges. When the matrix and the local box are those of the last bracket and the same
    // boxes, unchanged, merge in the same order, the world box already holds the result and
    // neither the transform nor the merges are redone; at the bracket's end the box is what the
    // plain steps give, bit for bit. Inside the bracket, before its end, the world box may
    // already hold the end result.
    // `key`, when not 0, names the matrix's value: the owner hands the same key with the same
    // matrix only (its world stamp), and a bracket whose key is the last bracket's skips
    // comparing the matrices.
    void BeginMerges(const Math::Matrix4& matrix, std::uint64_t key = 0);
    void EndMerges();

    // Ends the bracket however the scope is left (a script error unwinds through updates).
    class MergeScope {
    public:
        MergeScope(BoundingVolume& volume, const Math::Matrix4& matrix, std::uint64_t key = 0) : volume_(volume) {
            volume_.BeginMerges(matrix, key);
        }
        ~MergeScope() { volume_.EndMerges(); }
        MergeScope(const MergeScope&) = delete;
        MergeScope& operator=(const MergeScope&) = delete;

    private:
        BoundingVolume& volume_;
    };
    // Both boxes become `box`, and the debug mesh follows.
    void SetLocalBox(const Math::Box& box);
    // The debug mesh's eight vertices move onto the world box's corners.
    void RefreshDebugMesh();

    const Core::RefPtr<Mesh>& GetDebugMesh() const {
        if (!debugMesh_) MakeDebugMesh();
        return debugMesh_;
    }
    // The world box as a whole: its corners, with the centre and planes its last whole-box change
    // (a merge, or SetLocalBox) gave it.
    Math::Box GetWorldBox() const;
    // Changes with every change of the world box, and no other volume ever has the same value.
    std::uint64_t GetStamp() const { return stamp_; }
    // The world box's eight corners, in the box corner order: what merging and culling read.
    const Math::Vector3* GetWorldCorners() const { return worldCorners_; }
    const Math::Box& GetLocalBox() const { return *localBox_; }

    // The twelve triangles of a box solid over the box corner order; cameras build their frustum
    // solid from the same list.
    static constexpr int kSolidIndexCount = 36;
    static const std::uint32_t kSolidIndices[kSolidIndexCount];

private:
    // One merge of a bracket: which box, as it stood then, and the extremes the merged box was
    // built from (enough to rebuild it without reading that box again).
    struct MergeRecord {
        std::uintptr_t box;   // compared only: the box may be gone by the next bracket
        std::uint64_t stamp;
        Math::Vector3 least;
        Math::Vector3 most;
    };

    void MarkChanged();
    // The corners of the box over [least, most], as Math::Box::FromExtremes gives them; the centre
    // and planes of the world box follow from the same extremes from now on.
    void SetCornersFromExtremes(const Math::Vector3& least, const Math::Vector3& most);
    // Becomes the local box, sharing one equal to the box given last (see the header's note).
    void AdoptLocalBox(const Math::Box& box);
    // Puts the world box back as it stood after the first `count` recorded merges.
    void RebuildAfter(std::size_t count);
    // The solid box mesh with fresh colours; its vertices at the local box's corners when a
    // SetLocalBox came since the volume was made, else at the origin.
    void MakeDebugMesh() const;

    // First, in the volume's first line, what a bracket that replays and a cull that finds the
    // box unchanged read: the stamp, the bracket's state and its records.
    // Taken from one counter for every box, anew at each change of the world box, so a box at
    // the address of a dead one never passes for it.
    std::uint64_t stamp_;
    // The key of the last bracket (0: none, or none given); see BeginMerges.
    std::uint64_t bracketKey_ = 0;
    std::size_t replayed_ = 0;
    std::vector<MergeRecord> merges_;
    bool transformCurrent_ = false;
    // Inside BeginMerges..EndMerges; the world box holds the last bracket's result and the
    // merges so far matched its records; the records describe how the world box was built.
    bool merging_ = false;
    bool replaying_ = false;
    bool recorded_ = false;
    // Where the world box's centre and planes come from: the extremes below (after a merge), or
    // else the local box (after SetLocalBox, and from the start).
    bool shapeFromExtremes_ = false;
    // The matrix of the last transform, and whether the world corners are still its result.
    Math::Matrix4 transformedBy_;
    // Next to the matrix: a transform that finds its matrix unchanged goes straight on to the
    // corners (a cull, a merge).
    Math::Vector3 worldCorners_[8];
    Math::Vector3 shapeLeast_;
    Math::Vector3 shapeMost_;
    std::shared_ptr<Math::Box> localBox_;
    // Made on first use (see the header's note); its vertices are what the refreshes so far left.
    mutable Core::RefPtr<Mesh> debugMesh_;
    // Without a mesh yet: whether the one made later starts on the local box's corners.
    bool meshOnLocalBox_ = false;
};

}  // namespace Engine
