/*
 * Binds the script method names of GameObject and Layer to C++ functions and registers both
 * classes in a Lua state. A script call goes from the class name to its record table, from the
 * method's string to the function pointer beside it, and so into the static functions of the
 * class's script face. The tables hold constant data and keep no state of their own. The
 * GameObject table has a second use: classes derived from it build their tables on its records,
 * minus the names in one of the two lists below, so a change to a record here reaches them too.
 */
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptFaces.h"

using Tavrin::GameObject;
using Tavrin::Layer;

// These definitions stand outside namespace Tavrin because LuaBinding is a global template, and a
// specialisation has to be written in a namespace that encloses its template. A full
// specialisation of a static member is an ordinary variable rather than a template, so it is
// defined once in a source file, while the header declares it. Without that declaration another
// file could instantiate the general member before it meets this one.
template <>
const char* const LuaBinding<GameObject>::className = "GameObject";


// "GetCollidedTileMap" answers nothing.
template <>
const MethodRecord<GameObject> LuaBinding<GameObject>::methods[] = {
    {"ObjectFunction", &Tavrin::GameObjectScript::LuaObjectFunction},
    {"AddManagedObject", &Tavrin::GameObjectScript::LuaAddManagedObject},
    {"Mount", &Tavrin::GameObjectScript::LuaMount},
    {"GetMount", &Tavrin::GameObjectScript::LuaGetMount},
    {"UnMount", &Tavrin::GameObjectScript::LuaUnMount},
    {"GetMountsCount", &Tavrin::GameObjectScript::LuaGetMountsCount},
    {"IsMounted", &Tavrin::GameObjectScript::LuaIsMounted},
    {"GetMountSupport", &Tavrin::GameObjectScript::LuaGetMountSupport},
    {"GetLayer", &Tavrin::GameObjectScript::LuaGetLayer},
    {"SetName", &Tavrin::GameObjectScript::LuaSetName},
    {"GetName", &Tavrin::GameObjectScript::LuaGetName},
    {"GetID", &Tavrin::GameObjectScript::LuaGetID},
    {"SetLifeTime", &Tavrin::GameObjectScript::LuaSetLifeTime},
    {"GetLifeTime", &Tavrin::GameObjectScript::LuaGetLifeTime},
    {"GetAge", &Tavrin::GameObjectScript::LuaGetAge},
    {"ResetAge", &Tavrin::GameObjectScript::LuaResetAge},
    {"SetVisible", &Tavrin::GameObjectScript::LuaSetVisible},
    {"GetVisible", &Tavrin::GameObjectScript::LuaGetVisible},
    {"Destroy", &Tavrin::GameObjectScript::LuaDestroy},
    {"IsDestroyed", &Tavrin::GameObjectScript::LuaIsDestroyed},
    {"SetPosition", &Tavrin::GameObjectScript::LuaSetPosition},
    {"SetPositionX", &Tavrin::GameObjectScript::LuaSetPositionX},
    {"SetPositionY", &Tavrin::GameObjectScript::LuaSetPositionY},
    {"GetPosition", &Tavrin::GameObjectScript::LuaGetPosition},
    {"GetPositionX", &Tavrin::GameObjectScript::LuaGetPositionX},
    {"GetPositionY", &Tavrin::GameObjectScript::LuaGetPositionY},
    {"SetOldPosition", &Tavrin::GameObjectScript::LuaSetOldPosition},
    {"SetZOrder", &Tavrin::GameObjectScript::LuaSetZOrder},
    {"GetZOrder", &Tavrin::GameObjectScript::LuaGetZOrder},
    {"SetRotationAngle", &Tavrin::GameObjectScript::LuaSetRotationAngle},
    {"SetOldRotationAngle", &Tavrin::GameObjectScript::LuaSetOldRotationAngle},
    {"GetRotationAngle", &Tavrin::GameObjectScript::LuaGetRotationAngle},
    {"SetDirection", &Tavrin::GameObjectScript::LuaSetDirection},
    {"SetDirectionX", &Tavrin::GameObjectScript::LuaSetDirectionX},
    {"SetDirectionY", &Tavrin::GameObjectScript::LuaSetDirectionY},
    {"GetDirection", &Tavrin::GameObjectScript::LuaGetDirection},
    {"GetDirectionX", &Tavrin::GameObjectScript::LuaGetDirectionX},
    {"GetDirectionY", &Tavrin::GameObjectScript::LuaGetDirectionY},
    {"SetScale", &Tavrin::GameObjectScript::LuaSetScale},
    {"SetScaleX", &Tavrin::GameObjectScript::LuaSetScaleX},
    {"SetScaleY", &Tavrin::GameObjectScript::LuaSetScaleY},
    {"GetScale", &Tavrin::GameObjectScript::LuaGetScale},
    {"GetScaleX", &Tavrin::GameObjectScript::LuaGetScaleX},
    {"GetScaleY", &Tavrin::GameObjectScript::LuaGetScaleY},
    {"SetCenter", &Tavrin::GameObjectScript::LuaSetCenter},
    {"SetCenterX", &Tavrin::GameObjectScript::LuaSetCenterX},
    {"SetCenterY", &Tavrin::GameObjectScript::LuaSetCenterY},
    {"GetCenter", &Tavrin::GameObjectScript::LuaGetCenter},
    {"GetCenterX", &Tavrin::GameObjectScript::LuaGetCenterX},
    {"GetCenterY", &Tavrin::GameObjectScript::LuaGetCenterY},
    {"SetModulationColor", &Tavrin::GameObjectScript::LuaSetModulationColor},
    {"SetModulationR", &Tavrin::GameObjectScript::LuaSetModulationR},
    {"SetModulationG", &Tavrin::GameObjectScript::LuaSetModulationG},
    {"SetModulationB", &Tavrin::GameObjectScript::LuaSetModulationB},
    {"GetModulationColor", &Tavrin::GameObjectScript::LuaGetModulationColor},
    {"GetModulationR", &Tavrin::GameObjectScript::LuaGetModulationR},
    {"GetModulationG", &Tavrin::GameObjectScript::LuaGetModulationG},
    {"GetModulationB", &Tavrin::GameObjectScript::LuaGetModulationB},
    {"SetOpacity", &Tavrin::GameObjectScript::LuaSetOpacity},
    {"GetOpacity", &Tavrin::GameObjectScript::LuaGetOpacity},
    {"AddCollision", &Tavrin::GameObjectScript::LuaAddCollision},
    {"RemoveCollision", &Tavrin::GameObjectScript::LuaRemoveCollision},
    {"ObjectInCollision", &Tavrin::GameObjectScript::LuaObjectInCollision},
    {"GetCollisionId", &Tavrin::GameObjectScript::LuaGetCollisionId},
    {"GetCollisionObject", &Tavrin::GameObjectScript::LuaGetCollisionObject},
    {"GetTileMapCollisionObject", &Tavrin::GameObjectScript::LuaGetTileMapCollisionObject},
    {"AddPhysicalProperties", &Tavrin::GameObjectScript::LuaAddPhysicalProperties},
    {"RemovePhysicalProperties", &Tavrin::GameObjectScript::LuaRemovePhysicalProperties},
    {"SetMassProperties", &Tavrin::GameObjectScript::LuaSetMassProperties},
    {"GetMassProperties", &Tavrin::GameObjectScript::LuaGetMassProperties},
    {"GetCenterOfMass", &Tavrin::GameObjectScript::LuaGetCenterOfMass},
    {"SetVelocity", &Tavrin::GameObjectScript::LuaSetVelocity},
    {"GetVelocity", &Tavrin::GameObjectScript::LuaGetVelocity},
    {"SetAngularVelocity", &Tavrin::GameObjectScript::LuaSetAngularVelocity},
    {"GetAngularVelocity", &Tavrin::GameObjectScript::LuaGetAngularVelocity},
    {"SetSpeed", &Tavrin::GameObjectScript::LuaSetSpeed},
    {"GetSpeed", &Tavrin::GameObjectScript::LuaGetSpeed},
    {"SetVelocityDirection", &Tavrin::GameObjectScript::LuaSetVelocityDirection},
    {"GetVelocityDirection", &Tavrin::GameObjectScript::LuaGetVelocityDirection},
    {"AddForce", &Tavrin::GameObjectScript::LuaAddForce},
    {"RemoveForce", &Tavrin::GameObjectScript::LuaRemoveForce},
    {"RemoveAllForces", &Tavrin::GameObjectScript::LuaRemoveAllForces},
    {"GetPhysicsId", &Tavrin::GameObjectScript::LuaGetPhysicsId},
    {"GetNetworkKeyboard", &Tavrin::GameObjectScript::LuaGetNetworkKeyboard},
    {"GetNetworkMouse", &Tavrin::GameObjectScript::LuaGetNetworkMouse},
    {"GetNetworkOwner", &Tavrin::GameObjectScript::LuaGetNetworkOwner},
    {"ChangeNetworkOwner", &Tavrin::GameObjectScript::LuaChangeNetworkOwner},
    {"GetNumberOfCollidedSprites", &Tavrin::GameObjectScript::LuaGetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &Tavrin::GameObjectScript::LuaGetNumberOfCollidedCircles},
    {"GetNumberOfCollidedLineSegments", &Tavrin::GameObjectScript::LuaGetNumberOfCollidedLineSegments},
    {"GetNumberOfCollidedTileMaps", &Tavrin::GameObjectScript::LuaGetNumberOfCollidedTileMaps},
    {"GetCollidedSprite", &Tavrin::GameObjectScript::LuaGetCollidedSprite},
    {"GetCollidedTileMap", &Tavrin::GameObjectScript::LuaDoNothing},
    {"IsCollidedWithSprite", &Tavrin::GameObjectScript::LuaIsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &Tavrin::GameObjectScript::LuaIsCollidedWithSpriteLineSegment},
    {"IsCollidedWithSpriteCircle", &Tavrin::GameObjectScript::LuaIsCollidedWithSpriteCircle},
    {"IsCollidedWithLineSegment", &Tavrin::GameObjectScript::LuaIsCollidedWithLineSegment},
    {"IsCollidedWithCircle", &Tavrin::GameObjectScript::LuaIsCollidedWithCircle},
    {"IsCollidedWithTileMap", &Tavrin::GameObjectScript::LuaIsCollidedWithTileMap},
    {"IsMyLineSegmentCollided", &Tavrin::GameObjectScript::LuaIsMyLineSegmentCollided},
    {"IsMyCircleCollided", &Tavrin::GameObjectScript::LuaIsMyCircleCollided},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &Tavrin::GameObjectScript::LuaGetTileMapNewEntriesUsingBoundingRectangle},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &Tavrin::GameObjectScript::LuaGetTileMapStaticEntriesUsingBoundingRectangle},
    {"GetTileMapNewEntries_UsingHotSpot", &Tavrin::GameObjectScript::LuaGetTileMapNewEntriesUsingHotSpot},
    {"GetTileMapStaticEntries_UsingHotSpot", &Tavrin::GameObjectScript::LuaGetTileMapStaticEntriesUsingHotSpot},
    {"GetCollidedCircleData", &Tavrin::GameObjectScript::LuaGetCollidedCircleData},
    {"GetCollidedLineSegmentData", &Tavrin::GameObjectScript::LuaGetCollidedLineSegmentData},
    {"GetCollidedTileMapData", &Tavrin::GameObjectScript::LuaGetCollidedTileMapData},
    {"GetCollidedSpriteData", &Tavrin::GameObjectScript::LuaGetCollidedSpriteData},
    {"SetScript", &Tavrin::GameObjectScript::LuaSetScript},
    {"RunScript", &Tavrin::GameObjectScript::LuaRunScript},
    {nullptr, nullptr},
};


namespace Tavrin {

// The entries are matched with the table by their text, so a method renamed in the GameObject
// table has to be renamed here as well, or derived classes would start to inherit it. The header
// declares the array without a size, which leaves the closing null pointer as the mark of its end.
// That declaration also gives the array external linkage, since a constant at namespace scope
// would otherwise be private to this file.
const char* const kGameObjectOwnerMethods[] = {"ChangeNetworkOwner", nullptr};
// ChangeNetworkOwner is repeated here because a derived table names a single list of what it
// leaves out. The GameObject table has 111 records before its closing null pair: a class that uses
// the shorter list inherits 110 of them, and a class that uses this one, with its five names,
// inherits 106. A name added to the shorter list for the sake of every derived class therefore has
// to be added to this list too.
const char* const kGameObjectOwnerAndCollidedDataMethods[] = {
    "ChangeNetworkOwner",         "GetCollidedCircleData", "GetCollidedLineSegmentData",
    "GetCollidedTileMapData",     "GetCollidedSpriteData", nullptr};

}  // namespace Tavrin

// The Layer table is complete in itself and is not built on another one. It has 27 records for 24
// functions, because three of the partition names point at functions that already stand under a
// collision data name. The string given here is what scripts and error messages know the class by,
// so changing it breaks scripts that create or look up the class by name.
template <>
const char* const LuaBinding<Layer>::className = "Layer";


// "SetVisibleLayerPartition" and "GetVisibleLayerPartition" are the collision display under a
// second name; "GetLayerPartitionColor" answers the collision data colour.
template <>
const MethodRecord<Layer> LuaBinding<Layer>::methods[] = {
    {"SetName", &Tavrin::LayerScript::LuaSetName},
    {"GetName", &Tavrin::LayerScript::LuaGetName},
    {"SetZOrder", &Tavrin::LayerScript::LuaSetZOrder},
    {"GetZOrder", &Tavrin::LayerScript::LuaGetZOrder},
    {"SetScale", &Tavrin::LayerScript::LuaSetScale},
    {"GetScale", &Tavrin::LayerScript::LuaGetScale},
    {"SetRotation", &Tavrin::LayerScript::LuaSetRotation},
    {"GetRotation", &Tavrin::LayerScript::LuaGetRotation},
    {"GetIndex", &Tavrin::LayerScript::LuaGetIndex},
    {"GetLayerCollision", &Tavrin::LayerScript::LuaGetLayerCollision},
    {"AddGameObject", &Tavrin::LayerScript::LuaAddGameObject},
    {"AddNetworkGameObject", &Tavrin::LayerScript::LuaAddNetworkGameObject},
    {"RemoveGameObject", &Tavrin::LayerScript::LuaRemoveGameObject},
    {"AddCollisionData", &Tavrin::LayerScript::LuaAddCollisionData},
    {"ReadInformation_StaticCollision", &Tavrin::LayerScript::LuaReadInformationStaticCollision},
    {"SetCollisionProperties", &Tavrin::LayerScript::LuaSetCollisionProperties},
    {"GetCollisionId", &Tavrin::LayerScript::LuaGetCollisionId},
    {"GetGameObjects", &Tavrin::LayerScript::LuaGetGameObjects},
    {"GetGameObjectsCount", &Tavrin::LayerScript::LuaGetGameObjectsCount},
    {"SetVisibleCollisionData", &Tavrin::LayerScript::LuaSetVisibleCollisionData},
    {"GetVisibleCollisionData", &Tavrin::LayerScript::LuaGetVisibleCollisionData},
    {"SetCollisionDataColor", &Tavrin::LayerScript::LuaSetCollisionDataColor},
    {"GetCollisionDataColor", &Tavrin::LayerScript::LuaGetCollisionDataColor},
    {"SetVisibleLayerPartition", &Tavrin::LayerScript::LuaSetVisibleCollisionData},
    {"GetVisibleLayerPartition", &Tavrin::LayerScript::LuaGetVisibleCollisionData},
    {"SetLayerPartitionColor", &Tavrin::LayerScript::LuaSetLayerPartitionColor},
    {"GetLayerPartitionColor", &Tavrin::LayerScript::LuaGetCollisionDataColor},
    {nullptr, nullptr},
};


namespace Tavrin {

// Registration belongs to one Lua state, so a second independent state needs its own call. It has
// to come before the first script in that state that uses either class, because until then the
// names mean nothing there.
void RegisterFrameworkScriptClasses(lua_State* L) {
    // Register is a static function of the binding, so no Layer object needs to exist yet; it
    // works from the class name and the record table defined above.
    LuaBinding<Layer>::Register(L);
    // This covers GameObject itself and not the classes derived from it. A receiver's class is
    // checked exactly, so a Sprite finds its methods in the table of Sprite, which needs a
    // registration of its own.
    LuaBinding<GameObject>::Register(L);
}

}  // namespace Tavrin
