/*
 * Clamps the camera's x to 0 through 4400 in every update; it looks up no player and leaves y
 * alone.
 */
#include "game/Quorrin_Camera5Class.h"

#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_WorldCommon.h"

QUORRIN_IMPLEMENT_CLASS(Camera5Class)

namespace Quorrin {

void Camera5Class::Update(float /*dt*/) {
    const float x = GetPositionValue().x;
    if (x < 0.0f) SetPositionXValue(0.0f);
    if (x > 4400.0f) SetPositionXValue(4400.0f);
}

}  // namespace Quorrin
