#include "game/Quorrin_backMenuclass.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_Menus.h"

QUORRIN_IMPLEMENT_CLASS(backMenuclass)

namespace Quorrin {

// Highlights under the cursor like the other buttons; a click has no action of its own.
void backMenuclass::Update(float /*dt*/) {
    RunButton(this, true, [] {});
}

}  // namespace Quorrin
