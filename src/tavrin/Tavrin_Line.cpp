/*
 * Keeps one line segment, drawn by a child of the game object's scene node, in step with that
 * object. SetOutline builds the child for the two-point constructor and for Load, the setters then
 * edit its segment 0 in place, and AfterUpdate copies the object's opacity and colour to it. A
 * line made without points has no child until a load, which is why the accessors test for it.
 */
#include "tavrin/Tavrin_Line.h"

#include "core/Core_File.h"
#include "math/Math_Vector3.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(Line, "Tavrin::Line")

Line::Line(const Math::Vector2D& start, const Math::Vector2D& end) { SetOutline(start, end); }

Line::Line(const Line& other) : GameObject(other) {
    if (other.outline_) {
        // The copy gets a clone under its own scene node instead of sharing the other line's
        // outline node.
        outline_ = other.outline_->Clone();
        GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(outline_.Get()));
    }
}

Line::~Line() {
    if (outline_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(outline_.Get()));
    outline_.Release();
}

void Line::SetOutline(const Math::Vector2D& start, const Math::Vector2D& end) {
    // The old child is detached first; otherwise loading into a line that has a segment would
    // leave both under the node.
    if (outline_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(outline_.Get()));
    outline_ = TAV_NEW Engine::Lines();
    outline_->AddLine(Math::Vector3(start.x, start.y, 0.0f), Math::Vector3(end.x, end.y, 0.0f));
    GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(outline_.Get()));
}

void Line::SetLineStart(const Math::Vector2D& point) {
    if (outline_) outline_->SetLineStart(0, Math::Vector3(point.x, point.y, 0.0f));
}

void Line::SetLineEnd(const Math::Vector2D& point) {
    if (outline_) outline_->SetLineEnd(0, Math::Vector3(point.x, point.y, 0.0f));
}

Math::Vector2D Line::GetLineStart() const {
    if (!outline_) return Math::Vector2D();
    const Math::Vector3 point = outline_->GetLineStart(0);
    return Math::Vector2D(point.x, point.y);
}

Math::Vector2D Line::GetLineEnd() const {
    if (!outline_) return Math::Vector2D();
    const Math::Vector3 point = outline_->GetLineEnd(0);
    return Math::Vector2D(point.x, point.y);
}

void FollowObjectColour(Engine::LineStrip* outline, const GameObject& object) {
    if (!outline) return;
    outline->SetOpacity(object.GetOpacityValue());
    outline->SetColor(object.GetColorValue());
}

void Line::AfterUpdate(float) { FollowObjectColour(outline_.Get(), *this); }

// Load reads the four floats in this same order. A line without a segment writes zeros, and so
// loads back as a segment of no length at (0, 0).
void Line::Save(Core::File& file) {
    GameObject::Save(file);
    const Math::Vector2D start = GetLineStart();
    const Math::Vector2D end = GetLineEnd();
    file.WriteF32(start.x);
    file.WriteF32(start.y);
    file.WriteF32(end.x);
    file.WriteF32(end.y);
}

void Line::Load(Core::File& file) {
    GameObject::Load(file);
    Math::Vector2D start, end;
    // The outline is replaced only after all four values are read, so a short file leaves the
    // earlier segment in place.
    if (file.Fail() || !file.ReadF32(start.x) || !file.ReadF32(start.y) || !file.ReadF32(end.x) || !file.ReadF32(end.y)) {
        return;
    }
    SetOutline(start, end);
    // The outline node is new, made after the base class loaded, so the visibility is set once
    // more with it in place.
    SetVisibleValue(GetVisibleValue());
}

}  // namespace Tavrin
