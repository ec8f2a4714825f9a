/*
 * Ends the application through a callback that Update hands to RunButton, keeping no state here.
 */
#include "game/Quorrin_QuitClass.h"

#include "game/Quorrin_MethodTables.h"
#include "engine/Engine_Application.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(QuitClass)

namespace Quorrin {

void QuitClass::Update(float /*dt*/) {
    RunButton(this, true, [] { Engine::Application::Quit(); });
}

}  // namespace Quorrin
