#pragma once
// A short-lived constraint between two touching bodies, made from the collision results by the
// engine's contact-list callback. It has a normal row and a friction row: in the position phase of
// the frame it was reported in, the normal row moves the bodies apart by the penetration; in the
// velocity phase of the next frame it returns `restitution` times the approach speed and the
// friction row drives the sliding speed towards 0 within the friction cone.
#include <cstdint>

#include "math/Math_Vector2D.h"
#include "physics/Physics_Joint.h"

struct lua_State;

namespace Physics2D {

class Contact : public Joint {
public:
    // Empty (type 0, no rows), for the object stream.
    Contact() = default;
    // `normal` points from body 2 towards body 1 and is normalised; `position1` and `position2` are
    // the bodies' positions when they touched.
    Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& position1,
            const Math::Vector2D& position2, float penetration, float restitution, float friction, bool tag);
    // Script `new`: reads no argument and makes an empty contact, which contributes no rows.
    explicit Contact(lua_State* L);

    const char* GetClassName() const override;
    std::size_t GetSize() const override { return sizeof(Contact); }

    // Each body's travel since touching.
    void Anchor() override;
    void BuildRows() override;
    // How far the anchors still overlap along the normal, 0 once they have separated or passed each
    // other. Records the gaps it measures.
    float Separation();
    // How far the bodies are inside each other now (negative: apart by so much): as deep as they
    // were when it was last anchored (made with the pass's penetration), and how far they have
    // come together since. ReAnchor anchors it where they are, keeping that depth, and answers it.
    float CurrentDepth() const;
    float ReAnchor();

    const Math::Vector2D& GetPoint() const { return point_; }
    const Math::Vector2D& GetNormal() const { return normal_; }
    const Math::Vector2D& GetTangent() const { return tangent_; }
    const Math::Vector2D& GetPosition1() const { return position1_; }
    const Math::Vector2D& GetPosition2() const { return position2_; }
    void SetPosition1(const Math::Vector2D& position) { position1_ = position; }
    void SetPosition2(const Math::Vector2D& position) { position2_ = position; }
    const Math::Vector2D& GetTravel1() const { return travel1_; }
    const Math::Vector2D& GetTravel2() const { return travel2_; }
    const Math::Vector2D& GetGap() const { return gap_; }
    const Math::Vector2D& GetCurrentGap() const { return currentGap_; }
    const Math::Vector2D& GetLocalAnchor1() const { return localAnchor1_; }
    const Math::Vector2D& GetLocalAnchor2() const { return localAnchor2_; }
    const Math::Vector2D& GetAnchor1() const { return anchor1_; }
    const Math::Vector2D& GetAnchor2() const { return anchor2_; }
    const Math::Vector2D& GetArm1() const { return arm1_; }
    const Math::Vector2D& GetArm2() const { return arm2_; }
    float GetPenetration() const { return penetration_; }
    void SetPenetration(float penetration) { penetration_ = penetration; }
    float GetRestitution() const { return restitution_; }
    float GetFriction() const { return friction_; }
    bool GetTag() const { return tag_; }
    // Held from an earlier pass that no longer reports it (see PhysicsEngine::CarryContacts):
    // its penetration may be negative, the gap the bodies may still close.
    bool IsHeld() const { return held_; }
    void Hold() { held_ = true; }
    // Made where the last step had a contact of the same bodies pressing the same way: a touch that
    // goes on (a body resting on what holds it), not an impact.
    bool Continues() const { return continues_; }
    void MarkContinuing() { continues_ = true; }

protected:
    std::int32_t GetRecordType() const override { return kJointContact; }
    std::uint32_t GetRecordRowCount() const override { return 2; }
    // point, normal, tangent, the two positions and travels, gap, current gap, a reserved vector
    // and two reserved floats (zeros), the local, world and current anchors, the arms, then
    // penetration, restitution, friction and the tag byte.
    void SaveKind(Core::File& file) override;
    bool LoadKind(Core::File& file) override;

private:
    Math::Vector2D point_;
    Math::Vector2D normal_;
    Math::Vector2D tangent_;
    Math::Vector2D position1_;
    Math::Vector2D position2_;
    Math::Vector2D travel1_;
    Math::Vector2D travel2_;
    Math::Vector2D gap_;
    Math::Vector2D currentGap_;
    Math::Vector2D localAnchor1_;
    Math::Vector2D localAnchor2_;
    Math::Vector2D anchor1_;
    Math::Vector2D anchor2_;
    Math::Vector2D currentAnchor1_;
    Math::Vector2D currentAnchor2_;
    Math::Vector2D arm1_;
    Math::Vector2D arm2_;
    // An empty contact has nothing to remove, return or resist.
    float penetration_ = 0.0f;
    float restitution_ = 0.0f;
    float friction_ = 0.0f;
    bool tag_ = false;
    bool held_ = false;
    bool continues_ = false;
    float depth_ = 0.0f;   // how deep the bodies were when it was last anchored
};

Core::Object* CreateContact();

}  // namespace Physics2D
