/*
 * Provides the null-tolerant helpers that the menu classes build on: hover and click tests, frame
 * and visibility setters, and the making of level sounds. RunButton in the header joins IsHovered,
 * IsLeftClicked and SetHighlight into the button rule.
 */
#include "game/Quorrin_Menus.h"

#include "game/Quorrin_MyGame.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Paths.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_Layer.h"

#include <string>

namespace Quorrin {

namespace {

constexpr const char* kCursorName = "cursor";

}  // namespace

// The cast also gives null when the running game is not a MyGame.
MyGame* GetGameInstance() { return dynamic_cast<MyGame*>(Tavrin::Game::GetInstance()); }

bool IsHovered(const Tavrin::GameObject* object) {
    if (!object) return false;
    return object->GetCollisionInfo().IsCollidedWithSprite(kCursorName, false);
}

bool IsMouseTriggered(int button) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    if (!game) return false;
    const Core::RefPtr<Input::MouseImp> mouse = game->GetMouse();
    return mouse && mouse->IsTriggered(button);
}

bool IsLeftClicked() { return IsMouseTriggered(0); }

void SetHighlight(Tavrin::Sprite* sprite, bool highlighted) {
    if (sprite) sprite->SetCurrentFrameIndexValue(highlighted ? 1 : 0, false);
}

void SetShown(Tavrin::GameObject* object, bool shown) {
    if (object) object->SetVisibleValue(shown);
}

Tavrin::Sound* AddLevelSound(Tavrin::Level& level, const LevelSound& spec) {
    Tavrin::Layer* layer = level.GetLayerValue(1);
    if (!layer) return nullptr;
    Core::RefPtr<Tavrin::Sound> sound(TAV_NEW Tavrin::Sound());
    // No separator is added, because the file name brings its own leading one.
    const std::string path = std::string(PAL::GetExecutableDirectory()) + spec.file;
    sound->LoadFile(path.c_str(), spec.mode, spec.intensity, spec.looping, spec.introFraction, false);
    sound->SetNameValue(spec.name);
    sound->SetPositionValue(Math::Vector2D(spec.x, spec.y));
    sound->SetVolumeValue(spec.volume);
    sound->SetPitchValue(1.0f);
    // The default of -1.0 fails this test and leaves the intensity given to LoadFile; 0.0 passes
    // and is set.
    if (spec.intensityAfter >= 0.0f) sound->SetIntensityValue(spec.intensityAfter);
    sound->SetLifeTimeValue(0.0f);
    layer->AddGameObjectValue(sound.Get());
    // The local reference ends here, so the caller gets a plain pointer without ownership and must
    // not release it.
    return sound.Get();
}

void SetHudCursorVisible(bool visible) {
    if (GUI::HUD* hud = GUI::HUD::GetInstance()) hud->SetCursorVisible(visible);
}

}  // namespace Quorrin
