#pragma once
// The falling hazards: six design classes of one behaviour, each a row of destroy rules. A hazard
// falls (or, the fourth level's visible one, rises) until its row's range along y, static or
// sprite segments, or touches end it; the hidden ones are drawn only while their player's second
// character is active. Its update, in order: the depth; the vertical flip, for a row that has it;
// the range and static segments; the look; the sprite segments; the touches.
//
// The copy constructor (Clone) copies the sprite part only (and the row); Save and Load are the
// sprite's; a load restarts the range at the loaded place.
#include <cstdint>

#include "game/Quorrin_GameClass.h"
#include "game/Quorrin_Projectiles.h"

namespace Quorrin {

// Whose active character decides whether a hazard is drawn.
enum class HazardWatch : std::uint8_t { kNobody, kPlayerClass, kPlayer2Class };

struct HazardValues {
    bool flipsVertically;      // every update, first
    RangeRule range;           // along y
    UserIds staticSegments;
    HazardWatch watch;         // hidden while that player's first character is active
    UserIds spriteSegments;
    bool touchesEnd;           // "player" and "hitbox" end it
};

// Hazards are drawn this far behind the rest of their layer, so the ground is drawn in front of
// one that falls on through it (the first level's end only 1000 below their start) or rises out
// of it; the depth changes nothing but the order of drawing.
constexpr float kHazardDrawnBehind = -1.0f;

class Hazard : public GameSprite<Hazard> {
    QUORRIN_ROW_CLASS(Hazard, HazardValues)
public:
    explicit Hazard(const Row& row) { SetRow(row); }
    Hazard(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    Hazard(const Hazard& other) : GameSprite(other) {}

    void OnStart() override { startY = GetPositionValue().y; }
    // The start is not in the record and a loaded object does not start again: its range counts
    // from its loaded place (a template stays where it stands).
    void Load(Core::File& file) override;
    void Update(float dt) override;

    float startY = 0.0f;   // y where the hazard started; its range counts from there
};

}  // namespace Quorrin
