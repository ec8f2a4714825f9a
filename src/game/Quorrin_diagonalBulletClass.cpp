/*
 * Ends the bullet on contact, judging all the tests by one collision info taken at the start of
 * the update. The bullet's motion is not set here.
 */
#include "game/Quorrin_diagonalBulletClass.h"

#include "game/Quorrin_MethodTables.h"

QUORRIN_IMPLEMENT_CLASS(diagonalBulletClass)

namespace Quorrin {

void diagonalBulletClass::Update(float /*dt*/) {
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    if (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("checkpoint", true) ||
        info.IsCollidedWithLineSegment(1) || info.IsCollidedWithLineSegment(0) || info.IsCollidedWithLineSegment(11) ||
        info.IsCollidedWithLineSegment(4) || info.IsCollidedWithSpriteLineSegment(4)) {
        // Stays the last statement, so that nothing uses the bullet after it is destroyed.
        DestroyObject();
    }
}

}  // namespace Quorrin
