#pragma once
// How hidden objects and backgrounds follow the active character: the first character (the one a
// level starts with) does not see hidden objects and sees the backgrounds' picture 0 in white; the
// second sees hidden objects at 0.8 opacity and picture 1 tinted. Each class reads the
// `firstActive` flag of the "player" of its own player class, in every update; without that
// player the update changes nothing.
#include "math/Math_Color.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {

inline const Math::Color kFirstCharacterTint(1.0f, 1.0f, 1.0f, 1.0f);
inline const Math::Color kSecondCharacterTint(0.5f, 0.4f, 0.7f, 1.0f);

template <class Player>
void ShowToSecondCharacter(Tavrin::Sprite& object) {
    const Player* player = Tavrin::FindObject<Player>("player");
    if (!player) return;
    if (player->firstActive) {
        object.SetVisibleValue(false);
        object.SetOpacityValue(1.0f);
    } else {
        object.SetVisibleValue(true);
        object.SetOpacityValue(0.8f);
    }
}

inline void ShowFirstPicture(Tavrin::Sprite& background) {
    background.SetColorValue(kFirstCharacterTint);
    background.SetCurrentAnimationIndexValue(0, false);
}
inline void ShowSecondPicture(Tavrin::Sprite& background) {
    background.SetCurrentAnimationIndexValue(1, false);
    background.SetColorValue(kSecondCharacterTint);
}

template <class Player>
void FollowCharacter(Tavrin::Sprite& background) {
    const Player* player = Tavrin::FindObject<Player>("player");
    if (!player) return;
    if (player->firstActive) ShowFirstPicture(background);
    else ShowSecondPicture(background);
}

// A background's start: white and opaque, whatever the level script set.
inline void StartBackground(Tavrin::Sprite& background) {
    background.SetColorValue(kFirstCharacterTint);
    background.SetOpacityValue(1.0f);
}

}  // namespace Quorrin
