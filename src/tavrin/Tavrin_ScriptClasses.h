#pragma once
// The script classes of the gameplay framework: "GameObject" and "Layer".
//
// Game objects and layers are tracked: a level or a layer destroys them on its own schedule, so a
// script value never keeps one alive and raises a Lua error naming the class once its object is
// gone. A game object or layer that a script makes with `new` is handed to a layer or a level,
// which holds it; its values never own it.
//
// The binding checks a receiver's class exactly, so each class derived from GameObject repeats the
// GameObject methods it offers in its own table. The GameObject records come in the segments
// below, in the order scripts have always seen them; a derived class's table splices them in:
//
//   template <>
//   const MethodRecord<Tavrin::Sprite> LuaBinding<Tavrin::Sprite>::methods[] = {
//       TAVRIN_GAME_OBJECT_METHODS(Tavrin::Sprite),
//       TAVRIN_GAME_OBJECT_COLLIDED_DATA_METHODS(Tavrin::Sprite),   // Sprite alone keeps these
//       TAVRIN_GAME_OBJECT_SCRIPT_METHODS(Tavrin::Sprite),
//       TAVRIN_GAME_OBJECT_NETWORK_DATA_METHODS(Tavrin::Sprite),
//       {"SetFlipHorizontal", &LuaMemberMethod<Tavrin::Sprite, &Tavrin::Sprite::LuaSetFlipHorizontal>},
//       ...
//       {nullptr, nullptr},
//   };
//
// TAVRIN_GAME_OBJECT_METHODS is TAVRIN_GAME_OBJECT_BASE_METHODS followed by
// TAVRIN_GAME_OBJECT_COLLISION_METHODS; GameObject's own table puts
// TAVRIN_GAME_OBJECT_CHANGE_OWNER_METHOD between the two (no derived class offers it), then
// TAVRIN_GAME_OBJECT_COLLIDED_DATA_METHODS and TAVRIN_GAME_OBJECT_SCRIPT_METHODS.
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"

template <>
inline constexpr bool kLuaOwnsNew<Tavrin::GameObject> = false;
template <>
inline constexpr bool kLuaOwnsNew<Tavrin::Layer> = false;

template <>
const char* const LuaBinding<Tavrin::GameObject>::className;
template <>
const MethodRecord<Tavrin::GameObject> LuaBinding<Tavrin::GameObject>::methods[];
template <>
const char* const LuaBinding<Tavrin::Layer>::className;
template <>
const MethodRecord<Tavrin::Layer> LuaBinding<Tavrin::Layer>::methods[];

#define TAVRIN_GO_METHOD(Class, name, member) \
    { name, &LuaMemberMethod<Class, &Tavrin::GameObject::member> }

// "ObjectFunction" to "GetNetworkOwner", then the collision queries up to
// "GetTileMapStaticEntries_UsingHotSpot" (104 records; with the two script methods, the 106 that
// every derived class repeats).
#define TAVRIN_GAME_OBJECT_METHODS(Class) TAVRIN_GAME_OBJECT_BASE_METHODS(Class), TAVRIN_GAME_OBJECT_COLLISION_METHODS(Class)

#define TAVRIN_GAME_OBJECT_BASE_METHODS(Class)                                                         \
    TAVRIN_GO_METHOD(Class, "ObjectFunction", LuaObjectFunction),                                      \
        TAVRIN_GO_METHOD(Class, "AddManagedObject", LuaAddManagedObject),                              \
        TAVRIN_GO_METHOD(Class, "Mount", LuaMount), TAVRIN_GO_METHOD(Class, "GetMount", LuaGetMount),  \
        TAVRIN_GO_METHOD(Class, "UnMount", LuaUnMount),                                                \
        TAVRIN_GO_METHOD(Class, "GetMountsCount", LuaGetMountsCount),                                  \
        TAVRIN_GO_METHOD(Class, "IsMounted", LuaIsMounted),                                            \
        TAVRIN_GO_METHOD(Class, "GetMountSupport", LuaGetMountSupport),                                \
        TAVRIN_GO_METHOD(Class, "GetLayer", LuaGetLayer), TAVRIN_GO_METHOD(Class, "SetName", LuaSetName), \
        TAVRIN_GO_METHOD(Class, "GetName", LuaGetName), TAVRIN_GO_METHOD(Class, "GetID", LuaGetID),    \
        TAVRIN_GO_METHOD(Class, "SetLifeTime", LuaSetLifeTime),                                        \
        TAVRIN_GO_METHOD(Class, "GetLifeTime", LuaGetLifeTime), TAVRIN_GO_METHOD(Class, "GetAge", LuaGetAge), \
        TAVRIN_GO_METHOD(Class, "ResetAge", LuaResetAge), TAVRIN_GO_METHOD(Class, "SetVisible", LuaSetVisible), \
        TAVRIN_GO_METHOD(Class, "GetVisible", LuaGetVisible), TAVRIN_GO_METHOD(Class, "Destroy", LuaDestroy), \
        TAVRIN_GO_METHOD(Class, "IsDestroyed", LuaIsDestroyed),                                        \
        TAVRIN_GO_METHOD(Class, "SetPosition", LuaSetPosition),                                        \
        TAVRIN_GO_METHOD(Class, "SetPositionX", LuaSetPositionX),                                      \
        TAVRIN_GO_METHOD(Class, "SetPositionY", LuaSetPositionY),                                      \
        TAVRIN_GO_METHOD(Class, "GetPosition", LuaGetPosition),                                        \
        TAVRIN_GO_METHOD(Class, "GetPositionX", LuaGetPositionX),                                      \
        TAVRIN_GO_METHOD(Class, "GetPositionY", LuaGetPositionY),                                      \
        TAVRIN_GO_METHOD(Class, "SetOldPosition", LuaSetOldPosition),                                  \
        TAVRIN_GO_METHOD(Class, "SetZOrder", LuaSetZOrder), TAVRIN_GO_METHOD(Class, "GetZOrder", LuaGetZOrder), \
        TAVRIN_GO_METHOD(Class, "SetRotationAngle", LuaSetRotationAngle),                              \
        TAVRIN_GO_METHOD(Class, "SetOldRotationAngle", LuaSetOldRotationAngle),                        \
        TAVRIN_GO_METHOD(Class, "GetRotationAngle", LuaGetRotationAngle),                              \
        TAVRIN_GO_METHOD(Class, "SetDirection", LuaSetDirection),                                      \
        TAVRIN_GO_METHOD(Class, "SetDirectionX", LuaSetDirectionX),                                    \
        TAVRIN_GO_METHOD(Class, "SetDirectionY", LuaSetDirectionY),                                    \
        TAVRIN_GO_METHOD(Class, "GetDirection", LuaGetDirection),                                      \
        TAVRIN_GO_METHOD(Class, "GetDirectionX", LuaGetDirectionX),                                    \
        TAVRIN_GO_METHOD(Class, "GetDirectionY", LuaGetDirectionY),                                    \
        TAVRIN_GO_METHOD(Class, "SetScale", LuaSetScale), TAVRIN_GO_METHOD(Class, "SetScaleX", LuaSetScaleX), \
        TAVRIN_GO_METHOD(Class, "SetScaleY", LuaSetScaleY), TAVRIN_GO_METHOD(Class, "GetScale", LuaGetScale), \
        TAVRIN_GO_METHOD(Class, "GetScaleX", LuaGetScaleX), TAVRIN_GO_METHOD(Class, "GetScaleY", LuaGetScaleY), \
        TAVRIN_GO_METHOD(Class, "SetCenter", LuaSetCenter), TAVRIN_GO_METHOD(Class, "SetCenterX", LuaSetCenterX), \
        TAVRIN_GO_METHOD(Class, "SetCenterY", LuaSetCenterY), TAVRIN_GO_METHOD(Class, "GetCenter", LuaGetCenter), \
        TAVRIN_GO_METHOD(Class, "GetCenterX", LuaGetCenterX),                                          \
        TAVRIN_GO_METHOD(Class, "GetCenterY", LuaGetCenterY),                                          \
        TAVRIN_GO_METHOD(Class, "SetModulationColor", LuaSetModulationColor),                          \
        TAVRIN_GO_METHOD(Class, "SetModulationR", LuaSetModulationR),                                  \
        TAVRIN_GO_METHOD(Class, "SetModulationG", LuaSetModulationG),                                  \
        TAVRIN_GO_METHOD(Class, "SetModulationB", LuaSetModulationB),                                  \
        TAVRIN_GO_METHOD(Class, "GetModulationColor", LuaGetModulationColor),                          \
        TAVRIN_GO_METHOD(Class, "GetModulationR", LuaGetModulationR),                                  \
        TAVRIN_GO_METHOD(Class, "GetModulationG", LuaGetModulationG),                                  \
        TAVRIN_GO_METHOD(Class, "GetModulationB", LuaGetModulationB),                                  \
        TAVRIN_GO_METHOD(Class, "SetOpacity", LuaSetOpacity), TAVRIN_GO_METHOD(Class, "GetOpacity", LuaGetOpacity), \
        TAVRIN_GO_METHOD(Class, "AddCollision", LuaAddCollision),                                      \
        TAVRIN_GO_METHOD(Class, "RemoveCollision", LuaRemoveCollision),                                \
        TAVRIN_GO_METHOD(Class, "ObjectInCollision", LuaObjectInCollision),                            \
        TAVRIN_GO_METHOD(Class, "GetCollisionId", LuaGetCollisionId),                                  \
        TAVRIN_GO_METHOD(Class, "GetCollisionObject", LuaGetCollisionObject),                          \
        TAVRIN_GO_METHOD(Class, "GetTileMapCollisionObject", LuaGetTileMapCollisionObject),            \
        TAVRIN_GO_METHOD(Class, "AddPhysicalProperties", LuaAddPhysicalProperties),                    \
        TAVRIN_GO_METHOD(Class, "RemovePhysicalProperties", LuaRemovePhysicalProperties),              \
        TAVRIN_GO_METHOD(Class, "SetMassProperties", LuaSetMassProperties),                            \
        TAVRIN_GO_METHOD(Class, "GetMassProperties", LuaGetMassProperties),                            \
        TAVRIN_GO_METHOD(Class, "GetCenterOfMass", LuaGetCenterOfMass),                                \
        TAVRIN_GO_METHOD(Class, "SetVelocity", LuaSetVelocity),                                        \
        TAVRIN_GO_METHOD(Class, "GetVelocity", LuaGetVelocity),                                        \
        TAVRIN_GO_METHOD(Class, "SetAngularVelocity", LuaSetAngularVelocity),                          \
        TAVRIN_GO_METHOD(Class, "GetAngularVelocity", LuaGetAngularVelocity),                          \
        TAVRIN_GO_METHOD(Class, "SetSpeed", LuaSetSpeed), TAVRIN_GO_METHOD(Class, "GetSpeed", LuaGetSpeed), \
        TAVRIN_GO_METHOD(Class, "SetVelocityDirection", LuaSetVelocityDirection),                      \
        TAVRIN_GO_METHOD(Class, "GetVelocityDirection", LuaGetVelocityDirection),                      \
        TAVRIN_GO_METHOD(Class, "AddForce", LuaAddForce), TAVRIN_GO_METHOD(Class, "RemoveForce", LuaRemoveForce), \
        TAVRIN_GO_METHOD(Class, "RemoveAllForces", LuaRemoveAllForces),                                \
        TAVRIN_GO_METHOD(Class, "GetPhysicsId", LuaGetPhysicsId),                                      \
        TAVRIN_GO_METHOD(Class, "GetNetworkKeyboard", LuaGetNetworkKeyboard),                          \
        TAVRIN_GO_METHOD(Class, "GetNetworkMouse", LuaGetNetworkMouse),                                \
        TAVRIN_GO_METHOD(Class, "GetNetworkOwner", LuaGetNetworkOwner)

#define TAVRIN_GAME_OBJECT_COLLISION_METHODS(Class)                                                    \
    TAVRIN_GO_METHOD(Class, "GetNumberOfCollidedSprites", LuaGetNumberOfCollidedSprites),              \
        TAVRIN_GO_METHOD(Class, "GetNumberOfCollidedCircles", LuaGetNumberOfCollidedCircles),          \
        TAVRIN_GO_METHOD(Class, "GetNumberOfCollidedLineSegments", LuaGetNumberOfCollidedLineSegments), \
        TAVRIN_GO_METHOD(Class, "GetNumberOfCollidedTileMaps", LuaGetNumberOfCollidedTileMaps),        \
        TAVRIN_GO_METHOD(Class, "GetCollidedSprite", LuaGetCollidedSprite),                            \
        TAVRIN_GO_METHOD(Class, "GetCollidedTileMap", LuaDoNothing),                                   \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithSprite", LuaIsCollidedWithSprite),                      \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithSpriteLineSegment", LuaIsCollidedWithSpriteLineSegment), \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithSpriteCircle", LuaIsCollidedWithSpriteCircle),          \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithLineSegment", LuaIsCollidedWithLineSegment),            \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithCircle", LuaIsCollidedWithCircle),                      \
        TAVRIN_GO_METHOD(Class, "IsCollidedWithTileMap", LuaIsCollidedWithTileMap),                    \
        TAVRIN_GO_METHOD(Class, "IsMyLineSegmentCollided", LuaIsMyLineSegmentCollided),                \
        TAVRIN_GO_METHOD(Class, "IsMyCircleCollided", LuaIsMyCircleCollided),                          \
        TAVRIN_GO_METHOD(Class, "GetTileMapNewEntries_UsingBoundingRectangle",                         \
                         LuaGetTileMapNewEntriesUsingBoundingRectangle),                               \
        TAVRIN_GO_METHOD(Class, "GetTileMapStaticEntries_UsingBoundingRectangle",                      \
                         LuaGetTileMapStaticEntriesUsingBoundingRectangle),                            \
        TAVRIN_GO_METHOD(Class, "GetTileMapNewEntries_UsingHotSpot", LuaGetTileMapNewEntriesUsingHotSpot), \
        TAVRIN_GO_METHOD(Class, "GetTileMapStaticEntries_UsingHotSpot", LuaGetTileMapStaticEntriesUsingHotSpot)

// GameObject's own table only; it sits right after "GetNetworkOwner" there.
#define TAVRIN_GAME_OBJECT_CHANGE_OWNER_METHOD(Class) TAVRIN_GO_METHOD(Class, "ChangeNetworkOwner", LuaChangeNetworkOwner)

// GameObject and Sprite only.
#define TAVRIN_GAME_OBJECT_COLLIDED_DATA_METHODS(Class)                                      \
    TAVRIN_GO_METHOD(Class, "GetCollidedCircleData", LuaGetCollidedCircleData),              \
        TAVRIN_GO_METHOD(Class, "GetCollidedLineSegmentData", LuaGetCollidedLineSegmentData), \
        TAVRIN_GO_METHOD(Class, "GetCollidedTileMapData", LuaGetCollidedTileMapData),        \
        TAVRIN_GO_METHOD(Class, "GetCollidedSpriteData", LuaGetCollidedSpriteData)

#define TAVRIN_GAME_OBJECT_SCRIPT_METHODS(Class) \
    TAVRIN_GO_METHOD(Class, "SetScript", LuaSetScript), TAVRIN_GO_METHOD(Class, "RunScript", LuaRunScript)

// The script value record: every derived framework class, not GameObject itself.
#define TAVRIN_GAME_OBJECT_NETWORK_DATA_METHODS(Class)                \
    TAVRIN_GO_METHOD(Class, "SaveNetworkData", LuaSaveNetworkData), \
        TAVRIN_GO_METHOD(Class, "LoadNetworkData", LuaLoadNetworkData)

namespace Tavrin {

// Registers "Layer" and "GameObject" in `L`.
void RegisterFrameworkScriptClasses(lua_State* L);

}  // namespace Tavrin
