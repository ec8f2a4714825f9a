#include "game/Quorrin_ExitClass.h"

#include "engine/Engine_Application.h"
#include "game/Quorrin_Menus.h"
#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(ExitClass)

namespace Quorrin {

// The quit button's rule: clicked under the cursor, the program ends.
void ExitClass::Update(float /*dt*/) {
    RunButton(this, true, [] { Engine::Application::Quit(); });
}

}  // namespace Quorrin
