#pragma once
// A game object that shows one line segment (an Engine::Lines node holding segment 0, z 0) in the
// object's opacity and modulation colour. Layers show their static collision segments with it.
// Made by the class registry, it has no segment until it is loaded.
#include "engine/Engine_Lines.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

// The after-update of the circle and the line: the outline takes the object's opacity and
// modulation colour, so script changes show within the same frame.
void FollowObjectColour(Engine::LineStrip* outline, const GameObject& object);

class Line : public GameObject {
public:
    Line() = default;
    Line(const Math::Vector2D& start, const Math::Vector2D& end);
    Line(const Line& other);
    ~Line() override;

    TAV_DECLARE_CLASS(Line)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AfterUpdate(float dt) override;

    // Do nothing (or answer (0, 0)) before the object has its segment.
    void SetLineStart(const Math::Vector2D& point);
    void SetLineEnd(const Math::Vector2D& point);
    Math::Vector2D GetLineStart() const;
    Math::Vector2D GetLineEnd() const;
    const Core::RefPtr<Engine::Lines>& GetOutline() const { return outline_; }

private:
    void SetOutline(const Math::Vector2D& start, const Math::Vector2D& end);

    Core::RefPtr<Engine::Lines> outline_;
};

}  // namespace Tavrin
