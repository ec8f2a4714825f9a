#include "engine/Engine_BoundingVolume.h"

#include <random>

namespace Engine {
namespace {

constexpr float kDefaultHalfExtent = 5.0f;
constexpr float kDebugAlpha = 0.5f;
constexpr int kBoxCorners = 8;

// Debug colours come from a generator of their own, so that making nodes never shifts the
// seeded gameplay sequence that replays depend on. Main thread only, like the scene graph.
float NextDebugChannel() {
    static std::minstd_rand generator;
    return static_cast<float>(generator() % 32768u) / 32767.0f;
}

}  // namespace

const std::uint32_t BoundingVolume::kSolidIndices[kSolidIndexCount] = {
    0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
    5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1,
};

BoundingVolume::BoundingVolume() : debugMesh_(TAV_NEW Mesh()) {
    localBox_ = MakeBox(Math::Vector3(-kDefaultHalfExtent, -kDefaultHalfExtent, -kDefaultHalfExtent),
                        Math::Vector3(kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent));
    worldBox_ = localBox_;

    MeshPart part;
    part.first = 0;
    part.last = kSolidIndexCount - 1;
    part.material = -1;
    part.blended = true;
    debugMesh_->AddPart(part);
    for (int i = 0; i < kBoxCorners; ++i) {
        debugMesh_->AddVertex(Math::Vector3());
        const float red = NextDebugChannel();
        const float green = NextDebugChannel();
        const float blue = NextDebugChannel();
        debugMesh_->AddColor(Math::Color(red, green, blue, kDebugAlpha));
    }
    for (std::uint32_t index : kSolidIndices) debugMesh_->AddIndex(index);
}

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : worldBox_(other.worldBox_), localBox_(other.localBox_), debugMesh_(other.debugMesh_->Clone()) {}

Math::Box BoundingVolume::MakeBox(const Math::Vector3& least, const Math::Vector3& most) {
    Math::Box corners;
    corners.corners[0] = least;
    for (int i = 1; i < kBoxCorners; ++i) corners.corners[i] = most;
    Math::Box box;
    Math::Box::Enclose(box, &corners, 1, 0.0f);
    return box;
}

void BoundingVolume::Transform(const Math::Matrix4& matrix) {
    for (int i = 0; i < kBoxCorners; ++i) Math::TransformVector3(worldBox_.corners[i], matrix, localBox_.corners[i]);
}

void BoundingVolume::Merge(const BoundingVolume& other) {
    Math::Box::Merge(worldBox_, worldBox_, other.worldBox_, 0.0f);
}

void BoundingVolume::SetLocalBox(const Math::Box& box) {
    localBox_ = box;
    worldBox_ = box;
    RefreshDebugMesh();
}

void BoundingVolume::RefreshDebugMesh() {
    for (int i = 0; i < kBoxCorners; ++i) debugMesh_->SetVertex(static_cast<std::size_t>(i), worldBox_.corners[i]);
}

}  // namespace Engine
