#include "game/Quorrin_myFps.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_Game.h"
#include <cstdio>

QUORRIN_IMPLEMENT_CLASS(myFps)

namespace Quorrin {

// "FPS:" and the first five characters of the rate printed with sixteen decimals. A rate can
// print hundreds of digits, hence the buffer.
void myFps::Update(float /*dt*/) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    if (!game) return;
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.16lf", game->GetFrameRate());
    digits[5] = '\0';
    SetTextValue(Core::String("FPS:") + digits);
}

}  // namespace Quorrin
