#include "game/Quorrin_Screens.h"

#include <cstdio>

#include "game/Quorrin_Keys.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Player4Class.h"
#include "input/Internal_Mouse.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Viewport.h"

QUORRIN_IMPLEMENT_CLASS(LogoClass)

QUORRIN_IMPLEMENT_CLASS(LoadingClass)
QUORRIN_IMPLEMENT_CLASS(ClickAnyKey)
QUORRIN_IMPLEMENT_CLASS(CursorClass)
QUORRIN_IMPLEMENT_CLASS(TransitionClass)
QUORRIN_IMPLEMENT_CLASS(FullClass)
QUORRIN_IMPLEMENT_CLASS(MuteClass)
QUORRIN_IMPLEMENT_CLASS(myFps)
QUORRIN_IMPLEMENT_CLASS(timerClass)

namespace Quorrin {

namespace {

constexpr float kShowLogoAfter = 3.0f;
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

void LoadingClass::OnStart() {
    elapsed = 0.0f;
    SetHudCursorVisible(false);
}

void LoadingClass::Update(float dt) {
    elapsed += dt;
    if (elapsed <= 1.0f) return;
    if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToNextLevelValue();
}

ClickAnyKey::ClickAnyKey() = default;

ClickAnyKey::ClickAnyKey(lua_State* L) : GameText(L) {
    if (lua_gettop(L) >= 2) fadeIn = 1;
}

ClickAnyKey::ClickAnyKey(const ClickAnyKey& other) : GameText(other), fadeIn(other.fadeIn) {}

// Pulses between transparent and opaque, 0.01 a frame, turning at either end.
void ClickAnyKey::Update(float /*dt*/) {
    const float opacity = GetOpacityValue();
    if (opacity >= 1.0f || opacity <= 0.0f) fadeIn = !fadeIn;
    SetOpacityValue(opacity + (fadeIn ? 0.01f : -0.01f));
}

// The mouse position measured from the centre of viewport 0, so that a camera looking at the
// origin one unit to the pixel puts the sprite under the pointer. The pointer jumps: its old
// position goes with it, so its contacts are those at the pointer, not along a sweep from
// wherever it was when it entered the level (only physics moves an old position on).
void CursorClass::Update(float /*dt*/) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    Tavrin::Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    Tavrin::Viewport* viewport = level ? level->GetViewportValue(0) : nullptr;
    if (!viewport) return;
    const Core::RefPtr<Input::MouseImp> mouse = game->GetMouse();
    if (!mouse) return;
    const Math::Vector2D at(static_cast<float>(mouse->GetX()) - 0.5f * static_cast<float>(viewport->GetWidthValue()),
                            static_cast<float>(mouse->GetY()) - 0.5f * static_cast<float>(viewport->GetHeightValue()));
    SetOldPositionValue(at);
    SetPositionValue(at);
}

namespace {

// Scale steps per update (not per second) and the sizes past which the wipe stops growing.
constexpr float kStepX = 32.0f;
constexpr float kStepY = 20.0f;
constexpr float kFullX = 1280.0f;
constexpr float kFullY = 800.0f;

}  // namespace

void TransitionClass::OnStart() {
    SetOpacityValue(1.0f);
    shrinking = true;
}

void TransitionClass::Update(float /*dt*/) {
    if (shrinking) {
        if (GetScaleXValue() >= 0.0f) SetScaleXValue(GetScaleXValue() - kStepX);
        if (GetScaleYValue() >= 0.0f) SetScaleYValue(GetScaleYValue() - kStepY);
        if (GetScaleXValue() <= 0.0f) SetVisibleValue(false);
        if (GetScaleYValue() <= 0.0f) SetVisibleValue(false);
        return;
    }
    if (!GetVisibleValue()) return;
    if (GetScaleXValue() <= kFullX) SetScaleXValue(GetScaleXValue() + kStepX);
    if (GetScaleYValue() <= kFullY) SetScaleYValue(GetScaleYValue() + kStepY);
}

void FullClass::OnStart() {
    SetShown(Tavrin::FindObject<Tavrin::Sprite>("isfull"), true);
    SetShown(Tavrin::FindObject<Tavrin::Sprite>("ismute"), true);
}

// Visible means full screen. The mark does not change its frame under the cursor.
void FullClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game || !IsHovered(this) || !IsLeftClicked()) return;
    game->ToggleFullScreen();
    const bool full = !GetVisibleValue();
    SetVisibleValue(full);
    game->fullScreen = full;
}

void MuteClass::OnStart() { SetShown(Tavrin::FindObject<Tavrin::Sprite>("ismute"), false); }

// Visible means the sound is on.
void MuteClass::Update(float /*dt*/) {
    MyGame* game = GetGameInstance();
    if (!game || !IsHovered(this) || !IsLeftClicked()) return;
    const bool soundOn = !GetVisibleValue();
    game->SetMasterVolumeValue(soundOn ? 1.0f : 0.0f);
    SetVisibleValue(soundOn);
    game->muted = !soundOn;
}

// "FPS:" and the first five characters of the rate printed with sixteen decimals. A rate can
// print hundreds of digits, hence the buffer.
void myFps::Update(float /*dt*/) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    if (!game) return;
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.16lf", game->GetFrameRate());
    digits[5] = '\0';
    SetTextValue(Core::String("FPS:") + digits);
}

namespace {

// Every player swaps but the player of the long fall once it has landed: from then on there is
// no swap to be ready for.
bool SwapExists() {
    const Player4Class* faller = Tavrin::FindObject<Player4Class>(Core::String("player"));
    return !faller || faller->fallActive;
}

}  // namespace

void timerClass::OnStart() {
    coolingDown = false;
    coolCount = 0;
}

// Counts ten of its own updates after a swap; it runs while the game is paused too.
void timerClass::Update(float /*dt*/) {
    if (coolingDown) ++coolCount;
    if (coolCount == 10) {
        coolCount = 0;
        coolingDown = false;
    }
    SetTextValue(Core::String(!SwapExists() ? "" : coolCount == 0 ? "Switch Ready" : "Cooling Down"));
}

}  // namespace Quorrin
