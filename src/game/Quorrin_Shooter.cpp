#include "game/Quorrin_Shooter.h"

#include "core/Core_File.h"
#include "game/Quorrin_MethodTables.h"
#include "math/Math_Random.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Layer.h"

QUORRIN_IMPLEMENT_ROWS(Shooter)

// Arrow shooters: every 3 s (ShooterClass, with the sound "arrow1") or 4 s a copy of the arrow
// class's "masterArrow", flying left (the second one's copies flipped) or right.
QUORRIN_GAME_ROW(Shooter, ShooterClass, "ArrowClone", 3.0f, "ArrowClass", "masterArrow", "arrow",
                 Math::Vector2D(-1.0f, 0.0f), 16.0f, 19.0f, true, false, true)
QUORRIN_GAME_ROW(Shooter, Shooter2Class, "ArrowClone", 4.0f, "Arrow2Class", "masterArrow", "arrow",
                 Math::Vector2D(-1.0f, 0.0f), 16.0f, 19.0f, true, true, false)
QUORRIN_GAME_ROW(Shooter, Shooter3Class, "ArrowClone", 4.0f, "Arrow3Class", "masterArrow", "arrow",
                 Math::Vector2D(1.0f, 0.0f), 16.0f, 19.0f, true, false, false)
// Hazard shooters: every 2 s a copy of the hazard class's template, falling at a drawn speed or at
// 20 (the fourth level's visible one rising).
QUORRIN_GAME_ROW(Shooter, HazardShooterClass, "HazardClone", 2.0f, "HazardClass", "masterHazard", "hazard",
                 Math::Vector2D(0.0f, -1.0f), 15.0f, 30.0f, true, false, false)
QUORRIN_GAME_ROW(Shooter, HazardVisShooterClass, "HazardClone", 2.0f, "HazardVisClass", "master2Hazard", "hazard",
                 Math::Vector2D(0.0f, -1.0f), 20.0f, 20.0f, false, false, false)
QUORRIN_GAME_ROW(Shooter, Hazard2ShooterClass, "HazardClone", 2.0f, "Hazard2Class", "masterHazard", "hazard",
                 Math::Vector2D(0.0f, -1.0f), 15.0f, 30.0f, true, false, false)
QUORRIN_GAME_ROW(Shooter, Hazard2VisShooterClass, "HazardClone", 2.0f, "Hazard2VisClass", "master2Hazard", "hazard",
                 Math::Vector2D(0.0f, -1.0f), 20.0f, 20.0f, false, false, false)
QUORRIN_GAME_ROW(Shooter, Hazard3VisShooterClass, "HazardClone", 2.0f, "Hazard2VisClass", "master2Hazard", "hazard",
                 Math::Vector2D(0.0f, -1.0f), 20.0f, 20.0f, false, false, false)
QUORRIN_GAME_ROW(Shooter, Hazard4VisShooterClass, "HazardClone", 2.0f, "Hazard4VisClass", "masterHazard", "hazard",
                 Math::Vector2D(0.0f, 1.0f), 20.0f, 20.0f, false, false, false)

namespace Quorrin {

Shooter::Shooter(const Row& row) {
    SetRow(row);
    BuildMachine();
}

Shooter::Shooter(const Row& row, lua_State* L) : GameSprite(L, row.name) {
    SetRow(row);
    BuildMachine();
}

Shooter::Shooter(const Shooter& other) : GameSprite(other), shooterSM(CloneMachine(other.shooterSM, this)) {}

void Shooter::BuildMachine() {
    using State = Tavrin::State<Shooter>;
    Core::RefPtr<State> pass(TAV_NEW State(0.0f));
    pass->SetName("S0");
    pass->AddTransition(1, &Shooter::Always, 0.0f);
    Core::RefPtr<State> clone(TAV_NEW State(GetValues().period));
    clone->SetName(GetValues().cloneStateName);
    clone->SetOnEnter(&Shooter::CloneOnEnter);
    clone->AddTransition(0, &Shooter::Always, 0.0f);
    Tavrin::StateMachine<Shooter>::StateList states;
    states.emplace_back(pass.Get());
    states.emplace_back(clone.Get());
    shooterSM = TAV_NEW Tavrin::StateMachine<Shooter>(states, 0, 0.0f, this);
    shooterSM->SetName("shooterSM");
}

void Shooter::Save(Core::File& file) {
    GameSprite::Save(file);
    if (shooterSM) shooterSM->Save(file);
}

// The record has no start point and a loaded shooter does not start again, so its loaded place,
// where it stood when it started (shooters do not move), is its start once more; otherwise every
// copy after a load would leave from the world's origin.
void Shooter::Load(Core::File& file) {
    GameSprite::Load(file);
    if (shooterSM) shooterSM->Load(file);
    OnStart();
}

void Shooter::OnStart() {
    startX = GetPositionValue().x;
    startY = GetPositionValue().y;
}

void Shooter::Update(float dt) {
    if (shooterSM) shooterSM->Update(this, dt);
}

void Shooter::CloneOnEnter(float /*dt*/) {
    const ShooterValues& values = GetValues();
    Tavrin::Sprite* source = Tavrin::FindObject<Tavrin::Sprite>(values.templateName, values.projectileClass);
    if (!source) return;
    Core::RefPtr<Tavrin::Sprite> copy(dynamic_cast<Tavrin::Sprite*>(source->Clone()));
    if (!copy) return;
    const float speed = values.drawsSpeed ? Math::RandomFloat(values.speedLow, values.speedHigh) : values.speedLow;
    copy->SetNameValue(values.copyName);
    if (values.flipsCopy) copy->SetFlipHorizontalValue(true);
    copy->SetPositionXYValue(startX, startY);
    copy->SetOldPositionXYValue(startX, startY);
    copy->SetVelocityValue(Math::Vector2D(values.direction.x * speed, values.direction.y * speed));
    if (Tavrin::Layer* layer = source->GetLayerValue()) layer->AddGameObjectValue(copy.Get(), false);
    if (values.flipsCopy) copy->SetFlipHorizontalValue(true);
    if (values.playsArrowSound) {
        if (Tavrin::Sound* sound = Tavrin::FindObject<Tavrin::Sound>("arrow1")) sound->PlayValue(false);
    }
}

}  // namespace Quorrin
