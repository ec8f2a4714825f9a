#pragma once
// The steps the switches are made of. Walls keep their collision: a switch makes a wall
// transparent and lets the passing object through by refusing, on that object's own collision
// object, the collision group the wall belongs to. Every step skips an object the level lacks.
#include <cstdint>

#include "collision/Collision_DynamicObject.h"
#include "game/Quorrin_PlayerCommon.h"   // PlaySound
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin::SwitchSteps {

// This frame's shape contacts of the switch hold a sprite of that name.
inline bool Touches(const Tavrin::Sprite& plate, const char* name) {
    return plate.GetCollisionInfo().IsCollidedWithSprite(name, true);
}

inline void SetOpacity(const char* name, float opacity) {
    if (Tavrin::Sprite* wall = Tavrin::FindObject<Tavrin::Sprite>(name)) wall->SetOpacityValue(opacity);
}
inline void MakeTransparent(const char* name) { SetOpacity(name, 0.0f); }

// The passer is the object of that name of C++ class T and, when given, of class name `className`.
template <class T>
void RefuseGroup(const char* name, std::uint8_t group, const char* className = nullptr) {
    T* passer = Tavrin::FindObject<T>(name, className);
    Collision2D::DynamicObject* collision = passer ? passer->GetCollisionObjectValue() : nullptr;
    if (collision) collision->SetCanCollideFlag(group, 0);
}

// The pressed look: animation 1, started.
inline void ShowPressed(Tavrin::Sprite& plate) {
    plate.SetCurrentAnimationIndexValue(1, false);
    plate.PlayValue(true);
}

}  // namespace Quorrin::SwitchSteps
