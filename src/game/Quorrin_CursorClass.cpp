#include "game/Quorrin_CursorClass.h"

#include "game/Quorrin_MethodTables.h"
#include "tavrin/Tavrin_Viewport.h"
#include "tavrin/Tavrin_Game.h"
#include "input/Internal_Mouse.h"

QUORRIN_IMPLEMENT_CLASS(CursorClass)

namespace Quorrin {

// The mouse position measured from the centre of viewport 0, so that a camera looking at the
// origin one unit to the pixel puts the sprite under the pointer. The pointer jumps: its old
// position goes with it, so its contacts are those at the pointer, not along a sweep from
// wherever it was when it entered the level (only physics moves an old position on).
void CursorClass::Update(float /*dt*/) {
    Tavrin::Game* game = Tavrin::Game::GetInstance();
    Tavrin::Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    Tavrin::Viewport* viewport = level ? level->GetViewportValue(0) : nullptr;
    if (!viewport) return;
    const Core::RefPtr<Input::MouseImp> mouse = game->GetMouse();
    if (!mouse) return;
    const Math::Vector2D at(static_cast<float>(mouse->GetX()) - 0.5f * static_cast<float>(viewport->GetWidthValue()),
                            static_cast<float>(mouse->GetY()) - 0.5f * static_cast<float>(viewport->GetHeightValue()));
    SetOldPositionValue(at);
    SetPositionValue(at);
}

}  // namespace Quorrin
