#include "game/Quorrin_DiagonalShooter.h"

#include "game/Quorrin_MethodTables.h"
#include "math/Math_Random.h"
#include "tavrin/Tavrin_FindObject.h"

QUORRIN_IMPLEMENT_CLASS(diagonalShooterClass)

QUORRIN_IMPLEMENT_CLASS(diagonalBulletClass)

namespace Quorrin {

void diagonalShooterClass::OnStart() {
    // Truncated toward zero: a shooter at x = -10.7 fires from -10.
    startX = static_cast<std::int32_t>(GetPositionValue().x);
    startY = static_cast<std::int32_t>(GetPositionValue().y);
    countdown = 0;
    minSpeedX = 5;
    maxSpeedX = 10;
    maxInterval = 120;
    minInterval = 120;
    speedY = -5;
}

void diagonalShooterClass::Load(Core::File& file) {
    GameSprite::Load(file);
    startX = static_cast<std::int32_t>(GetPositionValue().x);
    startY = static_cast<std::int32_t>(GetPositionValue().y);
    // The longest interval, taken without a draw: a load leaves the random sequence as it was.
    countdown = maxInterval;
}

void diagonalShooterClass::Update(float /*dt*/) {
    --countdown;
    if (countdown > 0) return;
    Fire();
    countdown = Math::RandomIntBetween(minInterval, maxInterval);
}

void diagonalShooterClass::Fire() {
    diagonalBulletClass* source = Tavrin::FindObject<diagonalBulletClass>("masterBullet");
    if (!source) return;
    Core::RefPtr<diagonalBulletClass> copy(static_cast<diagonalBulletClass*>(source->Clone()));
    if (!copy) return;
    // Left or right at random; the negative range is drawn from -min to -max, in that order.
    const std::int32_t speedX = Math::RandomIntBetween(0, 1) == 0 ? Math::RandomIntBetween(-minSpeedX, -maxSpeedX)
                                                                   : Math::RandomIntBetween(minSpeedX, maxSpeedX);
    copy->SetNameValue("arrow");
    copy->SetPositionXYValue(static_cast<float>(startX), static_cast<float>(startY));
    copy->SetOldPositionXYValue(static_cast<float>(startX), static_cast<float>(startY));
    copy->SetVelocityValue(Math::Vector2D(static_cast<float>(speedX), static_cast<float>(speedY)));
    if (Tavrin::Layer* layer = source->GetLayerValue()) layer->AddGameObjectValue(copy.Get(), false);
}

void diagonalBulletClass::Update(float /*dt*/) {
    const Tavrin::CollisionInfo info = GetCollisionInfo();
    if (info.IsCollidedWithSprite("player", true) || info.IsCollidedWithSprite("checkpoint", true) ||
        info.IsCollidedWithLineSegment(1) || info.IsCollidedWithLineSegment(0) || info.IsCollidedWithLineSegment(11) ||
        info.IsCollidedWithLineSegment(4) || info.IsCollidedWithSpriteLineSegment(4)) {
        DestroyObject();
    }
}

}  // namespace Quorrin
