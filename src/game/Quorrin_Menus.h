#pragma once
// What the menus, screens and their buttons share. Mouse interaction with game objects goes
// through collision: an object is hovered while its bounding-rectangle contacts of the latest
// collision pass include the sprite named "cursor", and clicked when the left mouse button went
// down in a frame in which it is hovered. A hovered button shows frame 1 of its animation,
// otherwise frame 0. Every helper takes the object it works on as a pointer and does nothing
// with null, so that a screen that lacks a part loses that part only.
#include <cstdint>

#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {

class MyGame;

// The running game as the game's own class; null while there is none.
MyGame* GetGameInstance();

// The sprite named "cursor" touches the object's bounding rectangle.
bool IsHovered(const Tavrin::GameObject* object);
// The left mouse button went down in this frame.
bool IsLeftClicked();
// The mouse button (0 left, 1 middle, 2 right) went down in this frame.
bool IsMouseTriggered(int button);

// Frame 1 of the current animation when highlighted, else frame 0; set only when it differs.
void SetHighlight(Tavrin::Sprite* sprite, bool highlighted);
void SetShown(Tavrin::GameObject* object, bool shown);
// The HUD's own mouse pointer; the screens draw the cursor sprite instead.
void SetHudCursorVisible(bool visible);

// A sound a level class makes when it starts: bound to a file under the executable's folder
// (`file` begins "\\Resources\\"), named, placed, with a life time of 0 (unlimited), added to the
// level's layer 1. Null, and nothing added, when the level has no layer 1.
struct LevelSound {
    const char* name;
    const char* file;
    std::int32_t mode = 0;          // 1: positional
    float intensity = 10.0f;
    bool looping = false;
    float introFraction = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float volume = 1.0f;
    float intensityAfter = -1.0f;   // set after loading when 0 or more
};
Tavrin::Sound* AddLevelSound(Tavrin::Level& level, const LevelSound& sound);

// The button rule: hovered (and allowed) and clicked runs `action`; the highlight follows hover.
template <class Action>
void RunButton(Tavrin::Sprite* button, bool allowed, Action&& action) {
    if (!button) return;
    const bool hovered = allowed && IsHovered(button);
    if (hovered && IsLeftClicked()) action();
    SetHighlight(button, hovered);
}

}  // namespace Quorrin
