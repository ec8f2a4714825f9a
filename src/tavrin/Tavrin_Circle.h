#pragma once
// A game object that shows a circle outline (an Engine::Circle of 5-degree segments around the
// object's origin) in the object's opacity and modulation colour. Layers show their static
// collision circles with it. Made by the class registry, it has no outline until it is loaded.
#include "engine/Engine_Lines.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

class Circle : public GameObject {
public:
    static constexpr int kStepDegrees = 5;

    Circle() = default;
    explicit Circle(float radius);
    Circle(const Circle& other);
    ~Circle() override;

    TAV_DECLARE_CLASS(Circle)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AfterUpdate(float dt) override;

    void SetRadius(float radius);
    float GetRadius() const { return radius_; }
    const Core::RefPtr<Engine::Circle>& GetOutline() const { return outline_; }

private:
    void SetOutline(Engine::Circle* outline);

    Core::RefPtr<Engine::Circle> outline_;
    float radius_ = 0.0f;
};

}  // namespace Tavrin
