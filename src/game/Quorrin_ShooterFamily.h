#pragma once
// The shooter family: the three arrow shooters and the six hazard shooters are one design that
// differs only in a member table. A shooter runs a two-state machine: "S0" passes straight on to
// the clone state, whose enter hook copies the template projectile and whose minimum time is the
// period, after which it returns to "S0". So the first copy is made on the shooter's second
// update and the next ones every period of summed frame time plus one update.
//
// A shooter class Shooter holds `startX`, `startY` and `shooterSM`, names its projectile's class
// `Projectile`, gives its table as `static const ShooterMembers kMembers`, and has the clone hook
// (`ArrowCloneOnEnter` or `HazardCloneOnEnter`) and the always-true condition `Always` as members,
// since the machine calls members of its owner.
#include "game/Quorrin_GameClass.h"
#include "math/Math_Random.h"
#include "math/Math_Vector2D.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Layer.h"

namespace Quorrin {

struct ShooterMembers {
    const char* cloneStateName;   // "ArrowClone" or "HazardClone"
    float period;                 // minimum time of the clone state, seconds
    const char* templateName;     // looked up as an object of the shooter's projectile class
    const char* copyName;         // the name every copy gets
    Math::Vector2D direction;     // the copy's velocity is direction * speed
    float speedLow;               // the speed, drawn between low and high...
    float speedHigh;
    bool drawsSpeed;              // ...only when set; otherwise speedLow as it stands
    bool flipsCopy;               // horizontal flip before placing and again after queuing
    bool playsArrowSound;         // plays "arrow1" after queuing
};

template <class Shooter>
struct ShooterFamily {
    using Machine = Tavrin::StateMachine<Shooter>;

    static Core::RefPtr<Machine> BuildMachine(Shooter* owner, typename Tavrin::State<Shooter>::Hook cloneHook) {
        const ShooterMembers& members = Shooter::kMembers;
        Core::RefPtr<Tavrin::State<Shooter>> pass(TAV_NEW Tavrin::State<Shooter>(0.0f));
        pass->SetName("S0");
        pass->AddTransition(1, &Shooter::Always, 0.0f);
        Core::RefPtr<Tavrin::State<Shooter>> clone(TAV_NEW Tavrin::State<Shooter>(members.period));
        clone->SetName(members.cloneStateName);
        clone->SetOnEnter(cloneHook);
        clone->AddTransition(0, &Shooter::Always, 0.0f);
        typename Machine::StateList states;
        states.emplace_back(pass.Get());
        states.emplace_back(clone.Get());
        Core::RefPtr<Machine> machine(TAV_NEW Machine(states, 0, 0.0f, owner));
        machine->SetName("shooterSM");
        return machine;
    }

    static void Start(Shooter& shooter) {
        shooter.startX = shooter.GetPositionValue().x;
        shooter.startY = shooter.GetPositionValue().y;
    }

    static void Update(Shooter& shooter, float dt) {
        if (shooter.shooterSM) shooter.shooterSM->Update(&shooter, dt);
    }

    static void Save(Shooter& shooter, Core::File& file) {
        if (shooter.shooterSM) shooter.shooterSM->Save(file);
    }
    // The record has no start point and a loaded shooter does not start again, so its loaded
    // place, where it stood when it started (shooters do not move), is its start once more;
    // otherwise every copy after a load would leave from the world's origin.
    static void Load(Shooter& shooter, Core::File& file) {
        if (shooter.shooterSM) shooter.shooterSM->Load(file);
        Start(shooter);
    }

    // The clone step. Without a template of the projectile class, or a copy, nothing happens and
    // the machine tries again one period later.
    static void CloneStep(Shooter& shooter) {
        const ShooterMembers& members = Shooter::kMembers;
        using Projectile = typename Shooter::Projectile;
        Projectile* source = Tavrin::FindObject<Projectile>(members.templateName);
        if (!source) return;
        Core::RefPtr<Projectile> copy(static_cast<Projectile*>(source->Clone()));
        if (!copy) return;
        const float speed = members.drawsSpeed ? Math::RandomFloat(members.speedLow, members.speedHigh) : members.speedLow;
        copy->SetNameValue(members.copyName);
        if (members.flipsCopy) copy->SetFlipHorizontalValue(true);
        copy->SetPositionXYValue(shooter.startX, shooter.startY);
        copy->SetOldPositionXYValue(shooter.startX, shooter.startY);
        copy->SetVelocityValue(Math::Vector2D(members.direction.x * speed, members.direction.y * speed));
        if (Tavrin::Layer* layer = source->GetLayerValue()) layer->AddGameObjectValue(copy.Get(), false);
        if (members.flipsCopy) copy->SetFlipHorizontalValue(true);
        if (members.playsArrowSound) {
            if (Tavrin::Sound* sound = Tavrin::FindObject<Tavrin::Sound>("arrow1")) sound->PlayValue(false);
        }
    }
};

}  // namespace Quorrin
