#include "game/Quorrin_Door.h"

#include "game/Quorrin_CharacterLook.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Screens.h"

QUORRIN_IMPLEMENT_ROWS(Door)

// The player's door, always shown, and the girl's, which opens for "lover".
QUORRIN_GAME_ROW(Door, DoorClass, "player", nullptr)
QUORRIN_GAME_ROW(Door, Door2Class, "lover", &ShowToSecondCharacter<Player2Class>)

namespace Quorrin {
namespace {

// The wipe's x scale from which it covers the screen.
constexpr float kWipeCoversFromX = 1280.0f;
constexpr float kMusicFadeStep = 0.1f;

// Opens the door the first time its geometric contacts hold the sprite named `who`.
void OpenFor(Tavrin::Sprite& door, bool& opened, const char* who) {
    if (opened || !door.GetCollisionInfo().IsCollidedWithSprite(Core::String(who), true)) return;
    door.SetCurrentAnimationIndexValue(1, false);
    door.PlayValue(true);
    opened = true;
}

void WipeWhenOpen(Tavrin::Sprite& door, TransitionClass* transition) {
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

}  // namespace

void Door::OnStart() { opened = false; }

void Door::Update(float /*dt*/) {
    const DoorValues& values = GetValues();
    TransitionClass* transition = Find<TransitionClass>("transition");
    OpenFor(*this, opened, values.opensFor);
    if (values.showToSecondCharacter) values.showToSecondCharacter(*this);
    WipeWhenOpen(*this, transition);
}

}  // namespace Quorrin
