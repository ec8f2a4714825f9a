/*
 * Shows a circle outline by keeping an engine node under the object's scene node. SetOutline is
 * the one place that swaps the node, taking the old one out before adding the new, while SetRadius
 * rebuilds the present node in place.
 */
#include "tavrin/Tavrin_Circle.h"

#include "core/Core_File.h"
#include "tavrin/Tavrin_Line.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(Circle, "Tavrin::Circle")

Circle::Circle(float radius) : radius_(radius) { SetOutline(TAV_NEW Engine::Circle(radius, kStepDegrees)); }

Circle::Circle(const Circle& other) : GameObject(other), radius_(other.radius_) {
    if (other.outline_) SetOutline(other.outline_->Clone());
}

Circle::~Circle() {
    if (outline_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(outline_.Get()));
    outline_.Release();
}

void Circle::SetOutline(Engine::Circle* outline) {
    if (outline_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(outline_.Get()));
    outline_ = outline;
    if (outline_) GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(outline_.Get()));
}

void Circle::SetRadius(float radius) {
    radius_ = radius;
    // With no outline yet, only the radius is stored.
    if (outline_) outline_->Build(radius, kStepDegrees);
}

void Circle::AfterUpdate(float) { FollowObjectColour(outline_.Get(), *this); }

void Circle::Save(Core::File& file) {
    GameObject::Save(file);
    file.WriteF32(radius_);
}

void Circle::Load(Core::File& file) {
    GameObject::Load(file);
    float radius = 0.0f;
    if (file.Fail() || !file.ReadF32(radius)) return;
    radius_ = radius;
    SetOutline(TAV_NEW Engine::Circle(radius_, kStepDegrees));
    // Applies the object's visibility again now that a new outline hangs under its scene node.
    SetVisibleValue(GetVisibleValue());
}

}  // namespace Tavrin
