#pragma once
// The objects of the title, loading and option screens (the logo, the loading screen, the blinking
// prompt, the cursor, the wipe between levels, the option toggles) and the texts a playing level
// shows on its HUD (the frame rate and the swap timer). Each is a class of its own.
#include <cstdint>

#include "game/Quorrin_GameClass.h"

namespace Quorrin {

// The logo splash.
class LogoClass : public GameSprite<LogoClass> {
    QUORRIN_GAME_CLASS(LogoClass)
public:
    LogoClass() = default;
    explicit LogoClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;

    // Seconds since the start. The logo keeps its own time instead of a life time, so that a
    // long frame can never end it before it asks for the next screen.
    float elapsed = 0.0f;
};

// The loading screen.
class LoadingClass : public GameSprite<LoadingClass> {
    QUORRIN_GAME_CLASS(LoadingClass)
public:
    LoadingClass() = default;
    explicit LoadingClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;

    // Seconds since the start, kept by the object itself (see LogoClass).
    float elapsed = 0.0f;
};

// The blinking prompt of the splash screens. The copy constructor (Clone) copies the text part and
// `fadeIn`.
class ClickAnyKey : public GameText<ClickAnyKey> {
    QUORRIN_GAME_CLASS(ClickAnyKey)
public:
    ClickAnyKey();
    explicit ClickAnyKey(lua_State* L);
    ClickAnyKey(const ClickAnyKey& other);

    std::uint8_t fadeIn = 0;   // the opacity is rising

    void Update(float dt) override;
};

// The cursor sprite: follows the mouse; buttons are hovered through their contacts with it.
class CursorClass : public GameSprite<CursorClass> {
    QUORRIN_GAME_CLASS(CursorClass)
public:
    CursorClass() = default;
    explicit CursorClass(lua_State* L) : GameSprite(L) {}

    void Update(float dt) override;
};

// The screen wipe that shrinks at level start and grows over the screen at the door. The copy
// constructor (Clone) copies the sprite part only.
class TransitionClass : public GameSprite<TransitionClass> {
    QUORRIN_GAME_CLASS(TransitionClass)
public:
    TransitionClass() = default;
    explicit TransitionClass(lua_State* L) : GameSprite(L) {}
    TransitionClass(const TransitionClass& other) : GameSprite(other) {}

    bool shrinking = true;   // the wipe shrinks; a door clears it to make it grow

    void OnStart() override;
    void Update(float dt) override;
};

// Full-screen toggle of the options.
class FullClass : public GameSprite<FullClass> {
    QUORRIN_GAME_CLASS(FullClass)
public:
    FullClass() = default;
    explicit FullClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;
};

// Mute toggle of the options.
class MuteClass : public GameSprite<MuteClass> {
    QUORRIN_GAME_CLASS(MuteClass)
public:
    MuteClass() = default;
    explicit MuteClass(lua_State* L) : GameSprite(L) {}

    void OnStart() override;
    void Update(float dt) override;
};

// The frame-rate display.
class myFps : public GameText<myFps> {
    QUORRIN_GAME_CLASS(myFps)
public:
    myFps() = default;
    explicit myFps(lua_State* L) : GameText(L) {}

    void Update(float dt) override;
};

// The swap timer: shows "Cooling Down" and "Switch Ready". The copy constructor (Clone) copies the
// text part only.
class timerClass : public GameText<timerClass> {
    QUORRIN_GAME_CLASS(timerClass)
public:
    timerClass() = default;
    explicit timerClass(lua_State* L) : GameText(L) {}
    void OnStart() override;
    void Update(float dt) override;
    timerClass(const timerClass& other) : GameText(other) {}

    bool coolingDown = false;   // a swap happened and is not yet counted down
    std::int32_t coolCount = 0;   // timer updates since the swap
};

}  // namespace Quorrin
