#pragma once
// Scene-graph leaves that draw line segments in one flat colour: a free list of segments, and a
// circle approximated by segments. Both follow their parent's stored matrix from their last update
// and are never culled. Segment indices outside the list are ignored (reads give the origin).
#include <vector>

#include "engine/Engine_Node.h"
#include "math/Math_Color.h"
#include "math/Math_Vector3.h"

namespace Engine {

// What lines and circles share: the points (segment i from point 2i to 2i + 1), colour, opacity.
class LineStrip : public Node {
public:
    // Copies the parent's stored world matrix; nothing else runs.
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    // One line-list item over the points while visible and not empty.
    void Draw() override;
    void DrawRecursive() override;

    int GetSegmentCount() const { return static_cast<int>(points_.size() / 2); }
    const std::vector<Math::Vector3>& GetPoints() const { return points_; }
    void SetColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }

protected:
    LineStrip() = default;
    LineStrip(const LineStrip& other) = default;

    std::vector<Math::Vector3> points_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
};

class Lines : public LineStrip {
public:
    Lines() = default;
    // The node part and the points; the copy is white with opacity 1 whatever the source's colour.
    Lines(const Lines& other);
    Lines* Clone() const override;

    void AddLine(const Math::Vector3& start, const Math::Vector3& end);
    void SetLineStart(int index, const Math::Vector3& point);
    void SetLineEnd(int index, const Math::Vector3& point);
    Math::Vector3 GetLineStart(int index) const;
    Math::Vector3 GetLineEnd(int index) const;
};

class Circle : public LineStrip {
public:
    // White, opacity 1, then Build.
    Circle(float radius, int step);
    // The node part, the points, the colour and the opacity.
    Circle(const Circle& other) = default;
    Circle* Clone() const override;

    // Replaces the points by floor(360 / step) + 1 segments, counterclockwise from (radius, 0, 0),
    // the first of zero length. A step below 1 degree is refused (false) and the points stay.
    bool Build(float radius, int step);
};

}  // namespace Engine
