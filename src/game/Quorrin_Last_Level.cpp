/*
 * Runs the closing level: it makes the sounds, starts the framework level, hides the hint, and
 * then checks in each update whether to reveal it. The hint's own visibility serves as the memory,
 * so while it shows Update returns early.
 */
#include "game/Quorrin_Last_Level.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS_NO_CLONE(Last_Level)

namespace Quorrin {

namespace {

// A man on the top floor: right of x 300, his centre above -100 (on the middle floor it is at -149).
constexpr float kTopFloorLeft = 300.0f;
// Both tests must pass: a player at (350, -90) is on the top floor, one at (350, -149) is not.
constexpr float kTopFloorAbove = -100.0f;

Tavrin::GameObject* Named(Tavrin::Level& level, const char* name) {
    std::vector<Tavrin::GameObject*> found;
    level.GetObjectsByNameValue(Core::String(name), found);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

void Last_Level::OnStart() {
    SetHudCursorVisible(false);
    if (Tavrin::Sound* music = AddLevelSound(*this, {"sound1", "\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg"})) {
        music->PlayValue(true);
    }
    AddLevelSound(*this, {"footstep1", "\\Resources\\Sounds\\footstep.ogg", 0, 10.0f, false, 0.0f, 0.0f, 0.0f, 0.2f});
    Tavrin::Level::OnStart();
    // Hidden after the base start, so this has the last word over it.
    if (Tavrin::GameObject* hint = Named(*this, "hint")) hint->SetVisibleValue(false);
}

void Last_Level::Update(float dt) {
    Tavrin::Level::Update(dt);
    Tavrin::GameObject* hint = Named(*this, "hint");
    const Tavrin::GameObject* player = Named(*this, "player");
    if (!hint || !player || hint->GetVisibleValue()) return;
    const Math::Vector2D at = player->GetPositionValue();
    if (at.x > kTopFloorLeft && at.y > kTopFloorAbove) hint->SetVisibleValue(true);
}

}  // namespace Quorrin
