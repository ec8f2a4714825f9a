#include "engine/Engine_BoundingVolume.h"

#include <atomic>
#include <cstring>
#include <random>

namespace Engine {
namespace {

constexpr float kDefaultHalfExtent = 5.0f;
constexpr float kDebugAlpha = 0.5f;
constexpr int kBoxCorners = 8;

// Debug colours come from a generator of their own, so that making nodes never shifts the
// seeded gameplay sequence that replays depend on. Main thread only, like the scene graph.
std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool SameMatrix(const Math::Matrix4& a, const Math::Matrix4& b) { return std::memcmp(a.m, b.m, sizeof(a.m)) == 0; }

float NextDebugChannel() {
    static std::minstd_rand generator;
    return static_cast<float>(generator() % 32768u) / 32767.0f;
}

}  // namespace

const std::uint32_t BoundingVolume::kSolidIndices[kSolidIndexCount] = {
    0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
    5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1,
};

BoundingVolume::BoundingVolume() : stamp_(NextStamp()), debugMesh_(TAV_NEW Mesh()) {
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
    : stamp_(NextStamp()),
      worldBox_(other.worldBox_),
      localBox_(other.localBox_),
      debugMesh_(other.debugMesh_->Clone()) {}

Math::Box BoundingVolume::MakeBox(const Math::Vector3& least, const Math::Vector3& most) {
    Math::Box corners;
    corners.corners[0] = least;
    for (int i = 1; i < kBoxCorners; ++i) corners.corners[i] = most;
    Math::Box box;
    Math::Box::Enclose(box, &corners, 1, 0.0f);
    return box;
}

void BoundingVolume::MarkChanged() { stamp_ = NextStamp(); }

void BoundingVolume::Transform(const Math::Matrix4& matrix) {
    // Whatever a bracket recorded no longer describes the box; midway through a replay, the box
    // first goes back to what the merges so far make of it.
    if (replaying_) RebuildAfter(replayed_);
    replaying_ = false;
    recorded_ = false;
    if (transformCurrent_ && SameMatrix(transformedBy_, matrix)) return;
    transformedBy_ = matrix;
    transformCurrent_ = true;
    for (int i = 0; i < kBoxCorners; ++i) Math::TransformVector3(worldBox_.corners[i], matrix, localBox_.corners[i]);
    MarkChanged();
}

void BoundingVolume::Merge(const BoundingVolume& other) {
    if (replaying_) {
        if (replayed_ < merges_.size() && merges_[replayed_].box == reinterpret_cast<std::uintptr_t>(&other) &&
            merges_[replayed_].stamp == other.stamp_) {
            ++replayed_;
            return;
        }
        // From here on the merges differ from the last bracket's: back to the box as the plain
        // steps leave it so far, and on without the records after this point.
        RebuildAfter(replayed_);
        merges_.resize(replayed_);
        replaying_ = false;
    }
    Math::Vector3 least, most;
    Math::Box::MergeExtremes(worldBox_, other.worldBox_, least, most);
    Math::Box::FromExtremes(worldBox_, least, most, 0.0f);
    transformCurrent_ = false;
    MarkChanged();
    if (merging_ && recorded_) {
        merges_.push_back(MergeRecord{reinterpret_cast<std::uintptr_t>(&other), other.stamp_, least, most});
    } else {
        recorded_ = false;
    }
}

void BoundingVolume::BeginMerges(const Math::Matrix4& matrix) {
    if (recorded_ && !merging_ && SameMatrix(transformedBy_, matrix)) {
        merging_ = true;
        replaying_ = true;
        replayed_ = 0;
        return;
    }
    Transform(matrix);
    merges_.clear();
    merging_ = true;
    recorded_ = true;
}

void BoundingVolume::EndMerges() {
    if (replaying_ && replayed_ != merges_.size()) {
        // Fewer merges than last time: the box held a result with more in it.
        RebuildAfter(replayed_);
        merges_.resize(replayed_);
    }
    merging_ = false;
    replaying_ = false;
}

void BoundingVolume::RebuildAfter(std::size_t count) {
    if (count == 0) {
        // The transformed corners; centre and planes keep the values the last result left,
        // as they do after a plain transform of that result.
        for (int i = 0; i < kBoxCorners; ++i)
            Math::TransformVector3(worldBox_.corners[i], transformedBy_, localBox_.corners[i]);
        transformCurrent_ = true;
    } else {
        const MergeRecord& last = merges_[count - 1];
        Math::Box::FromExtremes(worldBox_, last.least, last.most, 0.0f);
        transformCurrent_ = false;
    }
    MarkChanged();
}

void BoundingVolume::SetLocalBox(const Math::Box& box) {
    localBox_ = box;
    worldBox_ = box;
    transformCurrent_ = false;
    replaying_ = false;
    recorded_ = false;
    MarkChanged();
    RefreshDebugMesh();
}

void BoundingVolume::RefreshDebugMesh() {
    for (int i = 0; i < kBoxCorners; ++i) debugMesh_->SetVertex(static_cast<std::size_t>(i), worldBox_.corners[i]);
}

}  // namespace Engine
