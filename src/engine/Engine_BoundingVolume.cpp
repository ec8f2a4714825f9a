#include "engine/Engine_BoundingVolume.h"

#include <atomic>
#include <cstring>
#include <mutex>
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

bool SameBox(const Math::Box& a, const Math::Box& b) { return std::memcmp(&a, &b, sizeof(Math::Box)) == 0; }

// The local box handed out last, for the next volume that asks for an equal one. Guarded: nothing
// confines making a volume to one thread.
std::shared_ptr<Math::Box> SharedBox(const Math::Box& box) {
    static std::mutex mutex;
    static std::shared_ptr<Math::Box> last;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!last || !SameBox(*last, box)) last = std::make_shared<Math::Box>(box);
    return last;
}

float NextDebugChannel() {
    static std::minstd_rand generator;
    return static_cast<float>(generator() % 32768u) / 32767.0f;
}

}  // namespace

const std::uint32_t BoundingVolume::kSolidIndices[kSolidIndexCount] = {
    0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
    5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1,
};

BoundingVolume::BoundingVolume() : stamp_(NextStamp()) {
    static const Math::Box cube = MakeBox(Math::Vector3(-kDefaultHalfExtent, -kDefaultHalfExtent, -kDefaultHalfExtent),
                                          Math::Vector3(kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent));
    localBox_ = SharedBox(cube);
    std::memcpy(worldCorners_, cube.corners, sizeof(worldCorners_));
}

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : stamp_(NextStamp()),
      shapeFromExtremes_(other.shapeFromExtremes_),
      shapeLeast_(other.shapeLeast_),
      shapeMost_(other.shapeMost_),
      localBox_(other.localBox_),
      meshOnLocalBox_(other.meshOnLocalBox_) {
    std::memcpy(worldCorners_, other.worldCorners_, sizeof(worldCorners_));
    if (other.debugMesh_) debugMesh_ = other.debugMesh_->Clone();
}

Math::Box BoundingVolume::GetWorldBox() const {
    Math::Box box;
    if (shapeFromExtremes_) {
        Math::Box::FromExtremes(box, shapeLeast_, shapeMost_, 0.0f);
    } else {
        box = *localBox_;
    }
    std::memcpy(box.corners, worldCorners_, sizeof(worldCorners_));
    return box;
}

void BoundingVolume::SetCornersFromExtremes(const Math::Vector3& least, const Math::Vector3& most) {
    // Spelled as Math::Box::FromExtremes spells them, a margin of 0 added and taken off included:
    // a coordinate of -0 comes out as +0 there, and so here.
    const float margin = 0.0f;
    const float X = most.x + margin, Y = most.y + margin, Z = most.z + margin;
    const float x = least.x - margin, y = least.y - margin, z = least.z - margin;
    Math::Vector3* c = worldCorners_;
    c[Math::Box::kXYZ] = Math::Vector3(X, Y, Z);
    c[Math::Box::kxYZ] = Math::Vector3(x, Y, Z);
    c[Math::Box::kxYz] = Math::Vector3(x, Y, z);
    c[Math::Box::kXYz] = Math::Vector3(X, Y, z);
    c[Math::Box::kXyZ] = Math::Vector3(X, y, Z);
    c[Math::Box::kxyZ] = Math::Vector3(x, y, Z);
    c[Math::Box::kxyz] = Math::Vector3(x, y, z);
    c[Math::Box::kXyz] = Math::Vector3(X, y, z);
    shapeLeast_ = least;
    shapeMost_ = most;
    shapeFromExtremes_ = true;
}

void BoundingVolume::AdoptLocalBox(const Math::Box& box) {
    if (localBox_ && SameBox(*localBox_, box)) return;
    localBox_ = SharedBox(box);
}

void BoundingVolume::MakeDebugMesh() const {
    debugMesh_ = Core::RefPtr<Mesh>(TAV_NEW Mesh());
    MeshPart part;
    part.first = 0;
    part.last = kSolidIndexCount - 1;
    part.material = -1;
    part.blended = true;
    debugMesh_->AddPart(part);
    for (int i = 0; i < kBoxCorners; ++i) {
        debugMesh_->AddVertex(meshOnLocalBox_ ? localBox_->corners[i] : Math::Vector3());
        const float red = NextDebugChannel();
        const float green = NextDebugChannel();
        const float blue = NextDebugChannel();
        debugMesh_->AddColor(Math::Color(red, green, blue, kDebugAlpha));
    }
    for (std::uint32_t index : kSolidIndices) debugMesh_->AddIndex(index);
}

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
    for (int i = 0; i < kBoxCorners; ++i) Math::TransformVector3(worldCorners_[i], matrix, localBox_->corners[i]);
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
    // Math::Box::MergeExtremes and FromExtremes over the corners alone.
    Math::Vector3 least = worldCorners_[0];
    Math::Vector3 most = least;
    Math::Box::WidenByCorners(least, most, worldCorners_);
    Math::Box::WidenByCorners(least, most, other.worldCorners_);
    SetCornersFromExtremes(least, most);
    transformCurrent_ = false;
    MarkChanged();
    if (merging_ && recorded_) {
        merges_.push_back(MergeRecord{reinterpret_cast<std::uintptr_t>(&other), other.stamp_, least, most});
    } else {
        recorded_ = false;
    }
}

void BoundingVolume::MergeKnown(const BoundingVolume& other, std::uint64_t otherStamp) {
    if (replaying_ && replayed_ < merges_.size() && merges_[replayed_].box == reinterpret_cast<std::uintptr_t>(&other) &&
        merges_[replayed_].stamp == otherStamp) {
        ++replayed_;
        return;
    }
    Merge(other);
}

void BoundingVolume::BeginMerges(const Math::Matrix4& matrix, std::uint64_t key) {
    // While the records stand, no transform has come since the last bracket's, whose matrix the
    // volume was transformed by: the same key means the same matrix.
    if (recorded_ && !merging_ && ((key != 0 && key == bracketKey_) || SameMatrix(transformedBy_, matrix))) {
        bracketKey_ = key;
        merging_ = true;
        replaying_ = true;
        replayed_ = 0;
        return;
    }
    Transform(matrix);
    merges_.clear();
    bracketKey_ = key;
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
            Math::TransformVector3(worldCorners_[i], transformedBy_, localBox_->corners[i]);
        transformCurrent_ = true;
    } else {
        const MergeRecord& last = merges_[count - 1];
        SetCornersFromExtremes(last.least, last.most);
        transformCurrent_ = false;
    }
    MarkChanged();
}

void BoundingVolume::SetLocalBox(const Math::Box& box) {
    AdoptLocalBox(box);
    std::memcpy(worldCorners_, box.corners, sizeof(worldCorners_));
    shapeFromExtremes_ = false;
    transformCurrent_ = false;
    replaying_ = false;
    recorded_ = false;
    MarkChanged();
    // A mesh not made yet will start where this refresh would have put it.
    if (debugMesh_) {
        RefreshDebugMesh();
    } else {
        meshOnLocalBox_ = true;
    }
}

void BoundingVolume::RefreshDebugMesh() {
    if (!debugMesh_) MakeDebugMesh();
    for (int i = 0; i < kBoxCorners; ++i) debugMesh_->SetVertex(static_cast<std::size_t>(i), worldCorners_[i]);
}

}  // namespace Engine
