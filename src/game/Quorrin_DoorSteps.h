#pragma once
// What the two doors share: a door opens once when the one it waits for touches it, and after its
// opening animation (animation 1, which must not loop) it makes the wipe "transition" grow, fades
// the music "bgm1" by 0.1 per update and asks for the next level once the wipe covers the screen.
// The steps run in every update from then on until the level changes: on the last level the wipe
// stays full and the door keeps asking. A level without "transition" keeps its opened door and
// goes on; one without "bgm1" ends without the fade.
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Screens.h"

namespace Quorrin::DoorSteps {

// The wipe's x scale from which it covers the screen.
constexpr float kWipeCoversFromX = 1280.0f;
constexpr float kMusicFadeStep = 0.1f;

// Opens the door the first time its geometric contacts hold the sprite named `who`.
inline void OpenFor(Tavrin::Sprite& door, bool& opened, const char* who) {
    if (opened || !door.GetCollisionInfo().IsCollidedWithSprite(Core::String(who), true)) return;
    door.SetCurrentAnimationIndexValue(1, false);
    door.PlayValue(true);
    opened = true;
}

inline void WipeWhenOpen(Tavrin::Sprite& door, TransitionClass* transition) {
    if (!transition || door.GetCurrentAnimationIndexValue() != 1 || !door.IsEndOfAnimationValue()) return;
    transition->SetVisibleValue(true);
    transition->shrinking = false;
    if (transition->GetScaleXValue() >= kWipeCoversFromX) {
        if (Tavrin::Game* game = Tavrin::Game::GetInstance()) game->GoToNextLevelValue();
    } else if (Tavrin::Sound* music = Find<Tavrin::Sound>("bgm1")) {
        // The sound ignores a volume below 0, so the music stays at its last step above it.
        music->SetVolumeValue(music->GetVolumeValue() - kMusicFadeStep);
    }
}

}  // namespace Quorrin::DoorSteps
