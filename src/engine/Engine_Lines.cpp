/*
 * Turns stored point pairs into one line-list render item for each draw. Traverse and
 * DrawRecursive both go straight to Draw without a frustum test, and Draw submits the matrix that
 * the last Update took from the parent. The item carries a pointer into the point vector, so the
 * points must be complete before Draw runs.
 */
#include "engine/Engine_Lines.h"

#include "engine/Internal_RenderQueue.h"
#include "math/Math_Matrix4.h"

namespace Engine {

static_assert(sizeof(Math::Vector3) == 3 * sizeof(float), "points are handed to the renderer as packed floats");

void LineStrip::Update(float) { SetWorldMatrix(GetParentMatrix()); }

void LineStrip::Traverse(const Math::Frustum&) { Draw(); }

void LineStrip::DrawRecursive() { Draw(); }

void LineStrip::Draw() {
    // The empty test also protects the address of points_[0] taken below, which needs a first
    // element.
    if (!IsVisible() || points_.empty()) return;
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    RenderItem item;
    item.worldMatrix = worldMatrix_;
    item.vertexArray = &points_[0].x;
    item.vertexCount = static_cast<std::int32_t>(points_.size());
    // Alpha comes from opacity_ alone; the alpha stored in color_ is not used.
    item.color = Math::Color(color_.r, color_.g, color_.b, opacity_);
    item.primitiveType = Renderer::kPrimitiveLines;
    item.overlay = IsHUDObject();
    queue->Submit(item);
}

Lines::Lines(const Lines& other) : LineStrip(other) {
    color_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    opacity_ = 1.0f;
}

Lines* Lines::Clone() const { return TAV_NEW Lines(*this); }

void Lines::AddLine(const Math::Vector3& start, const Math::Vector3& end) {
    points_.push_back(start);
    points_.push_back(end);
}

void Lines::SetLineStart(int index, const Math::Vector3& point) {
    // Segment i owns points 2i and 2i + 1, so index 2 writes point 4 here and point 5 in
    // SetLineEnd.
    if (index >= 0 && index < GetSegmentCount()) points_[2 * static_cast<std::size_t>(index)] = point;
}

void Lines::SetLineEnd(int index, const Math::Vector3& point) {
    if (index >= 0 && index < GetSegmentCount()) points_[2 * static_cast<std::size_t>(index) + 1] = point;
}

Math::Vector3 Lines::GetLineStart(int index) const {
    return index >= 0 && index < GetSegmentCount() ? points_[2 * static_cast<std::size_t>(index)] : Math::Vector3(0.0f, 0.0f, 0.0f);
}

Math::Vector3 Lines::GetLineEnd(int index) const {
    return index >= 0 && index < GetSegmentCount() ? points_[2 * static_cast<std::size_t>(index) + 1]
                                                   : Math::Vector3(0.0f, 0.0f, 0.0f);
}

Circle::Circle(float radius, int step) { Build(radius, step); }

Circle* Circle::Clone() const { return TAV_NEW Circle(*this); }

bool Circle::Build(float radius, int step) {
    // A step below one degree would never reach 360.
    if (step < 1) return false;
    points_.clear();
    // Room for two points per segment: step 90 gives 360 / 90 + 1 = 5 segments, so 10 points.
    points_.reserve(2 * static_cast<std::size_t>(360 / step + 1));
    Math::Vector3 p(radius, 0.0f, 0.0f);
    const Math::Vector3 start(radius, 0.0f, 0.0f);
    // Step 90 visits 0, 90, 180, 270 and 360; at 0, p and q coincide, which makes the zero-length
    // first segment.
    for (int angle = 0; angle <= 360; angle += step) {
        Math::Matrix4 rotation;
        Math::RotationZMatrix4(rotation, static_cast<float>(angle));
        Math::Vector3 q;
        // Each point is rotated from start, not from the previous point, so rounding errors do not
        // add up around the circle.
        Math::TransformVector3(q, rotation, start);
        points_.push_back(p);
        points_.push_back(q);
        p = q;
    }
    return true;
}

}  // namespace Engine
