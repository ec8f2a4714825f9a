/*
 * Times the splash by adding up frame times: the logo sprite is made transparent at the start and
 * fully opaque, without a fade, once three seconds have passed. Later the next level is requested
 * in each update.
 */
#include "game/Quorrin_LogoClass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Keys.h"
#include "tavrin/Tavrin_FindObject.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(LogoClass)

namespace Quorrin {

namespace {

constexpr float kShowLogoAfter = 3.0f;
// The comparison is strict: with updates of 0.5 seconds the ninth reaches exactly 4.5 and the
// tenth makes the request.
constexpr float kLeaveAfter = 4.5f;

}  // namespace

void LogoClass::OnStart() {
    elapsed = 0.0f;
    if (Tavrin::Sprite* logo = Tavrin::FindObject<Tavrin::Sprite>("teamlogo")) logo->SetOpacityValue(0.0f);
}

void LogoClass::Update(float dt) {
    elapsed += dt;
    SetHudCursorVisible(false);
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    if (!game) return;
    Tavrin::Sprite* logo = Tavrin::FindObject<Tavrin::Sprite>("teamlogo");
    if (logo && elapsed > kShowLogoAfter) logo->SetOpacityValue(1.0f);
    if (elapsed > kLeaveAfter) game->GoToNextLevelValue();
    // A key or a click skips to the menu; asked last, it wins over the timed request.
    if (KeyHeld(kKeyEnter) || KeyHeld(kKeySpace) || KeyHeld(kKeyEscape) ||
        IsMouseTriggered(0) || IsMouseTriggered(2)) {
        game->GoToLevelValue("Main");
    }
}

}  // namespace Quorrin
