#pragma once
// The shooters: the three arrow shooters and the six hazard shooters are one behaviour, each a row
// of values. A shooter runs a two-state machine: "S0" passes straight on to the clone state, whose
// enter hook copies the template projectile and whose minimum time is the period, after which it
// returns to "S0". So the first copy is made on the shooter's second update and the next ones every
// period of summed frame time plus one update.
//
// The copy constructor (Clone) copies the sprite part and gives the copy a deep copy of the
// machine; Save and Load follow the sprite part with the machine. The start point is not saved:
// OnStart sets it, and a load takes the loaded place.
#include "game/Quorrin_GameClass.h"
#include "math/Math_Vector2D.h"

namespace Quorrin {

struct ShooterValues {
    const char* cloneStateName;   // "ArrowClone" or "HazardClone"
    float period;                 // minimum time of the clone state, seconds
    const char* projectileClass;  // the template is the first object of this class...
    const char* templateName;     // ...under this name
    const char* copyName;         // the name every copy gets
    Math::Vector2D direction;     // the copy's velocity is direction * speed
    float speedLow;               // the speed, drawn between low and high...
    float speedHigh;
    bool drawsSpeed;              // ...only when set; otherwise speedLow as it stands
    bool flipsCopy;               // horizontal flip before placing and again after queuing
    bool playsArrowSound;         // plays "arrow1" after queuing
};

class Shooter : public GameSprite<Shooter> {
    QUORRIN_ROW_CLASS(Shooter, ShooterValues)
public:
    explicit Shooter(const Row& row);
    // A script that passes no animation still gets the machine: without it the shooter would
    // have nothing to run.
    Shooter(const Row& row, lua_State* L);
    Shooter(const Shooter& other);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void OnStart() override;
    void Update(float dt) override;

    // The clone state's enter hook and the machine's one condition. Without a template of the
    // projectile class, or a copy, nothing happens and the machine tries again one period later.
    void CloneOnEnter(float dt);
    bool Always(float /*dt*/) { return true; }

    float startX = 0.0f;   // x where the shooter started
    float startY = 0.0f;   // y where the shooter started
    Core::RefPtr<Tavrin::StateMachine<Shooter>> shooterSM;

private:
    // Builds the machine; every constructor but the copy runs it.
    void BuildMachine();
};

}  // namespace Quorrin
