/*
 * Answers key queries from the running game's keyboard, looked up afresh in each call; a missing
 * game or keyboard gives false, so callers need no check of their own.
 */
#include "game/Quorrin_Keys.h"

#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_Game.h"

namespace Quorrin {

namespace {

Input::KeyboardImp* GameKeyboard() {
    const Tavrin::Game* game = Tavrin::Game::GetInstance();
    return game ? game->GetKeyboard().Get() : nullptr;
}

}  // namespace

bool KeyHeld(int key) {
    const Input::KeyboardImp* keyboard = GameKeyboard();
    return keyboard && keyboard->IsPressed(key);
}

bool KeyTriggered(int key) {
    const Input::KeyboardImp* keyboard = GameKeyboard();
    return keyboard && keyboard->IsTriggered(key);
}

}  // namespace Quorrin
