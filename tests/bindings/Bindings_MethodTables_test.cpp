// Every script class's method table against the names scripts are written against: the records in
// table order (a name listed twice counts twice), the class table a Lua state holds after the one
// registration list has run, and the tables that exist but are never registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/Bindings_EngineClasses.h"
#include "bindings/Bindings_Input.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_ScriptBindings.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_CheckBox.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_GroupBox.h"
#include "gui/Gui_Label.h"
#include "gui/Gui_PictureBox.h"
#include "gui/Gui_ProgressBar.h"
#include "gui/Gui_Rectangle.h"
#include "gui/Gui_ScriptClasses.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Shapes2D.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Classes.h"
#include "tavrin/Tavrin_GameMethods.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ParticleEmitterShapes.h"
#include "tavrin/Tavrin_ParticleSystem.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_SpriteAnimation.h"
#include "tavrin/Tavrin_TavBroadcast.h"
#include "tavrin/Tavrin_TavGroup.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavPlayer.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"
#include "tavrin/Tavrin_Viewport.h"

namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterTavrinClasses(), true);

using Names = std::vector<std::string>;

// Concatenates in argument order and keeps duplicates, since most rows are compared position by
// position: Join({base, own}) has to put every base name before the first own name.
Names Join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Drops every occurrence of a listed name and keeps the others in order, so a shortened list can
// still be compared record by record. A dropped name that the list does not hold is ignored
// without notice, and then shows up only as an expected record the class does not have.
Names Without(const Names& names, const std::set<std::string>& dropped) {
    Names kept;
    for (const std::string& name : names)
        if (!dropped.count(name)) kept.push_back(name);
    return kept;
}

// GameObject, in table order.
const Names kGameObject = {
    "ObjectFunction", "AddManagedObject", "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted",
    "GetMountSupport", "GetLayer", "SetName", "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge",
    "ResetAge", "SetVisible", "GetVisible", "Destroy", "IsDestroyed", "SetPosition", "SetPositionX",
    "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition", "SetZOrder", "GetZOrder",
    "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle", "SetDirection", "SetDirectionX",
    "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX", "SetScaleY",
    "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY", "GetCenter", "GetCenterX",
    "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG", "SetModulationB",
    "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity", "GetOpacity",
    "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject",
    "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties",
    "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity",
    "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce",
    "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse",
    "GetNetworkOwner", "ChangeNetworkOwner", "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles",
    "GetNumberOfCollidedLineSegments", "GetNumberOfCollidedTileMaps", "GetCollidedSprite", "GetCollidedTileMap",
    "IsCollidedWithSprite", "IsCollidedWithSpriteLineSegment", "IsCollidedWithSpriteCircle",
    "IsCollidedWithLineSegment", "IsCollidedWithCircle", "IsCollidedWithTileMap", "IsMyLineSegmentCollided",
    "IsMyCircleCollided", "GetTileMapNewEntries_UsingBoundingRectangle",
    "GetTileMapStaticEntries_UsingBoundingRectangle", "GetTileMapNewEntries_UsingHotSpot",
    "GetTileMapStaticEntries_UsingHotSpot", "GetCollidedCircleData", "GetCollidedLineSegmentData",
    "GetCollidedTileMapData", "GetCollidedSpriteData", "SetScript", "RunScript",
};

// The four collision data queries: GameObject and Sprite alone keep them.
const Names kCollidedData = {
    "GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData", "GetCollidedSpriteData",
};

// Sprite's own records. GameObjectDerived puts them after the inherited names, so the sprite's
// table has to end with "Clone", and a new sprite method belongs here at the position it has in
// the binding table.
const Names kOwnSprite = {
    "SaveNetworkData", "LoadNetworkData", "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical",
    "GetFlipVertical", "GetCurrentFrameDelay", "GetFrameDelay", "GetFramesCount", "GetFrameWidth",
    "GetFrameHeight", "SetCurrentFrameIndex", "GetCurrentFrameIndex", "IsEndOfAnimation", "SetLoop", "GetLoop",
    "GoToFirstFrame", "GoToLastFrame", "SetAnimationSpeed", "GetAnimationSpeed", "Play", "Stop", "IsPlaying",
    "Pause", "IsPaused", "GetAnimationsCount", "SetCurrentAnimationIndex", "GetCurrentAnimationIndex",
    "SetCurrentAnimationName", "GetCurrentAnimationName", "IsInViewport", "SetHUDObject", "IsHUDObject",
    "SetCollisionActorIndex", "SetVisibleCollisionData", "GetVisibleCollisionData", "SetCollisionDataColor",
    "GetCollisionDataColor", "SetVisibleBoundingRectangle", "GetVisibleBoundingRectangle",
    "SetBoundingRectangleColor", "GetBoundingRectangleColor", "Clone",
};

// Text repeats the network and HUD names that other game objects also have. They are not shared in
// a common list, because their position among the own records differs from class to class.
const Names kOwnText = {
    "SaveNetworkData", "LoadNetworkData", "SetText", "GetText", "SetHUDObject", "IsHUDObject", "Clone",
};

// The camera has no "SetHUDObject" or "IsHUDObject", unlike the text, sprite, tile map and
// particle system lists.
const Names kOwnCamera = {
    "SaveNetworkData", "LoadNetworkData", "SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener",
    "IsActiveListener", "Clone",
};

// This is the drawn tile map of the "TileMap" row. The collision side has a class of the same C++
// name, listed separately as kCollisionTileMap and seen by scripts as "CollisionTileMap".
const Names kOwnTileMap = {
    "SaveNetworkData", "LoadNetworkData", "GetColumnsCount", "GetRowsCount", "SetTile", "GetTile",
    "SetVisibleTile", "GetVisibleTile", "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical",
    "GetFlipVertical", "ShowAllTiles", "HideAllTiles", "SetHUDObject", "IsHUDObject", "Clone",
};

// "Stop" and "Rewind" are separate records, and the looping pair is spelled "SetLooping" and
// "GetLooping" here, while sprites use "SetLoop" and "GetLoop". Scripts depend on each spelling.
const Names kOwnSound = {
    "SaveNetworkData", "LoadNetworkData", "GetFileName", "Play", "Stop", "Pause", "Rewind", "IsPlaying",
    "SetVolume", "GetVolume", "SetPitch", "GetPitch", "SetIntensity", "GetIntensity", "SetLooping",
    "GetLooping", "Clone",
};

// "WarmUp" follows "Clone" here, whereas "Clone" closes the other own lists. The comparison is by
// position, so swapping the two fails the test even though the set of names stays the same.
const Names kOwnParticleSystem = {
    "SaveNetworkData", "LoadNetworkData", "SetSrcBlendFactor", "GetSrcBlendFactor", "SetDstBlendFactor",
    "GetDstBlendFactor", "IsInViewport", "SetHUDObject", "IsHUDObject", "SetUseLocalCoordinates",
    "GetUseLocalCoordinates", "SetEmitter", "GetEmitter", "SetGravity", "GetGravity", "SetEmissionRate",
    "GetEmissionRate", "SetRecycleParticles", "GetRecycleParticles", "SetDestroyIfNotRecycling",
    "GetDestroyIfNotRecycling", "SetParticleStartingColor", "GetParticleStartingColor",
    "SetParticleEndingColor", "GetParticleEndingColor", "SetParticleLifeTime", "GetParticleLifeTime",
    "SetParticleRotationSpeed", "GetParticleRotationSpeed", "SetParticleSpeed", "GetParticleSpeed",
    "SetParticleStartingScale", "GetParticleStartingScale", "SetParticleEndingScale", "GetParticleEndingScale",
    "SetParticleDirection", "GetParticleDirection", "Reset", "Clone", "WarmUp",
};

// A level has "ObjectFunction", "SetScript" and "RunScript" like a game object, but its table is a
// list of its own and takes nothing from kGameObject.
const Names kLevel = {
    "ObjectFunction", "AddManagedObject", "SetName", "GetName", "AddLayer", "GetLayersCount", "GetLayer",
    "AddViewport", "RemoveViewport", "GetViewportsCount", "GetViewport", "CreateJukeBox", "GetJukeBox",
    "SetClearBackBuffer", "GetClearBackBuffer", "SetClearColor", "GetClearColor", "GetGameObjects",
    "GetGameObjectsByName", "SetScript", "RunScript",
};

// Layers name their angle "SetRotation" and "GetRotation", not "SetRotationAngle" as game objects
// do. The list is written out in full because nothing is joined to it.
const Names kLayer = {
    "SetName", "GetName", "SetZOrder", "GetZOrder", "SetScale", "GetScale", "SetRotation", "GetRotation",
    "GetIndex", "GetLayerCollision", "AddGameObject", "AddNetworkGameObject", "RemoveGameObject",
    "AddCollisionData", "ReadInformation_StaticCollision", "SetCollisionProperties", "GetCollisionId",
    "GetGameObjects", "GetGameObjectsCount", "SetVisibleCollisionData", "GetVisibleCollisionData",
    "SetCollisionDataColor", "GetCollisionDataColor", "SetVisibleLayerPartition", "GetVisibleLayerPartition",
    "SetLayerPartitionColor", "GetLayerPartitionColor",
};

// The bare "Set" and "Get" are records beside the single setters and getters. In the class table
// they are ordinary keys, separate from the "new" that the binding adds.
const Names kViewport = {
    "GetWidth", "GetHeight", "Set", "Get", "SetWidth", "SetHeight", "SetPosition", "SetPositionX",
    "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetClearColor", "GetClearColor",
    "SetCamera", "GetCamera", "SetName", "GetName", "SetBackground", "GetBackground",
};

// The music methods carry the suffix "Music" except "IsPlaying", the repeat, shuffle and fade
// settings and the track methods. A sound's list uses the short "Play" and "Stop" instead.
const Names kJukeBox = {
    "PlayMusic", "SetCurrentPlaylist", "StopMusic", "PauseMusic", "RewindMusic", "IsPlaying", "SetMusicVolume",
    "GetMusicVolume", "SetRepeat", "GetRepeat", "SetShuffle", "GetShuffle", "SetFadeTime", "GetFadeTime",
    "GetCurrentTrack", "NextTrack", "PreviousTrack",
};

// SetName twice: the same method under one name.
const Names kSpriteAnimation = {
    "SetName", "SetName", "GetName", "GetFrameWidth", "GetFrameHeight", "GetFramesCount", "GetFrameDelay",
    "SetLoopStartingFrame", "GetLoopStartingFrame", "SetLoopEndingFrame", "GetLoopEndingFrame",
};

// Five records that only read: the list has no setter, so a script cannot change a player through
// this table.
const Names kTavPlayer = {
    "GetName", "IsLocal", "IsHost", "GetID", "GetPingTime",
};

// "AddPlayer" and "RemovePlayer" change a group; the other five records read from it or query it.
const Names kTavGroup = {
    "GetName", "GetID", "GetOwner", "AddPlayer", "RemovePlayer", "QueryPlayer", "GetSize",
};

// Like the player's list, this one has no setter. The number of records is compared as well, so a
// setter added to the binding fails the row until it is listed here.
const Names kTavBroadcast = {
    "GetNetworkID", "GetHostName", "GetSessionMaxPlayers", "GetSessionPlayersNumber", "IsPasswordProtected",
};

// Each sending method comes in two forms, a plain one and one ending in "ToPlayer", and both are
// records of their own. "GetSessionPlayersNumber" is also a record of TavBroadcast, and each class
// needs its own entry for it.
const Names kTavNet = {
    "AddBaseNetObject", "RemoveNetObjectsControlledBy", "CreateGroup", "DestroyGroup", "SendTextMessage",
    "SendTextMessageToPlayer", "SendDataMessage", "SendDataMessageToPlayer", "QueryPlayer", "QueryGroup",
    "GetSessionPlayers", "GetSessionPlayersNumber", "GetLocalPlayer", "GetBroadcastTimeOut",
};

// One list serves seven rows, from ParticleEmitter to FilledRectangleEmitter, so all of them must
// hold the same records in the same order. A method added to a single shape needs a list of its
// own, or the other six rows fail.
const Names kEmitter = {
    "ObjectFunction", "GetPositionAndDirection", "Clone", "SetScript", "RunScript", "AddManagedObject",
};

// Only the binding's records. The class table in a Lua state also holds "Get", put there by a
// library, and the class table test adds that name itself.
const Names kHUD = {
    "ShowCursor", "IsCursorVisible", "AddForm", "GetForm", "IsLoading",
};

// An item is a name with data, and the list box and combo box methods in kItemMethods are what
// scripts use to add and find items.
const Names kListItem = {
    "GetName", "SetName", "GetData", "SetData",
};

// The base of all control rows. The "Control" row itself is compared in this exact order; rows of
// derived controls compare sorted lists, so for them only the set of names and their number count.
// "UpdatePosition" is taken out again for the form.
const Names kControl = {
    "SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetWidth",
    "GetWidth", "SetHeight", "GetHeight", "SetControlSize", "GetControlSize", "SetSkin", "GetSkin", "SetText",
    "GetText", "SetVisible", "GetVisible", "SetFont", "GetFont", "SetModulationColor", "GetModulationColor",
    "SetTextModulationColor", "GetTextModulationColor", "SetOpacity", "GetOpacity", "SetEnabled", "GetEnabled",
    "SetName", "GetName", "SetTabStop", "GetTabStop", "SetTabIndex", "GetTabIndex", "Destroy", "GetRectangle",
    "GetClientRectangle", "GetFocused", "SetUserData", "GetUserData", "AddControl", "GetControl", "GetParent",
    "GetControlsCount", "UpdatePosition",
};

// The item methods of list boxes and combo boxes.
const Names kItemMethods = {
    "AddItem", "RemoveItem", "ClearItems", "GetItem", "GetItemsCount", "GetSelectedString", "GetSelectedData",
    "GetSelectedIndex",
};

// Circles are classified against circles and line segments only; the three line classes below also
// have "Tangent" and the angle queries.
const Names kCircle2D = {
    "GetCenter", "SetCenter", "GetRadius", "SetRadius", "ClassifyToCircle", "ClassifyToLineSegment",
};

// Lines, segments and rays have similar names in different orders, each starting its queries with
// the classification against its own kind. That is why the three lists are written out and not
// built from a common part.
const Names kLine2D = {
    "GetPoint", "SetPoint", "GetDirection", "SetDirection", "ClassifyToLine", "Perpendicular", "Parallel",
    "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay", "ClassifyToLineSegment",
};

// "Alligned" is the key that scripts have to use. Correcting the spelling here would fail the row,
// and correcting it in the binding would break scripts that call it. Neither the line nor the ray
// has this record.
const Names kLineSegment2D = {
    "GetPointA", "SetPointA", "GetPointB", "SetPointB", "ClassifyToLineSegment", "Perpendicular", "Parallel",
    "Alligned", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay", "ClassifyToLine",
};

// A ray has an origin and a direction where a line has a point and a direction, so the first four
// names differ from kLine2D only in the point pair.
const Names kRay2D = {
    "GetOrigin", "SetOrigin", "GetDirection", "SetDirection", "ClassifyToRay", "Perpendicular", "Parallel",
    "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToLineSegment", "ClassifyToLine",
};

// The adding and setting records come first and the reading ones after them. "SetCanCollid" and
// "GetCanCollid" are the registered spellings, so they have to stay as they are in scripts and
// here.
const Names kDynamicObject = {
    "SetZCollision", "SetPosition", "SetOldPosition", "SetOrientation", "SetOldOrientation", "SetUpdateOnIdle",
    "AddCollisionData", "SetBoundingRectangle", "SetCollisionType", "SetCanCollid", "SetCollisionActor",
    "SetCurrentCollisionFrame", "SetCollisionThickness", "SetBoundingRectangleCheckingTileMap",
    "GetCurrentHotSpot", "GetBoundingRectangle", "GetBoundingRectangleCheckingTileMap", "GetCanCollid",
    "GetCircles", "GetCurrentBoundingRectangle", "GetCurrentCircles", "GetCurrentHotSpots",
    "GetCurrentLineSegments", "GetHotSpots", "GetLineSegments",
};

// "Dimension", "Width" and "Height" have no "Get" prefix, unlike the bounding rectangle and cell
// queries beside them; a script has to follow each name literally.
const Names kCollisionTileMap = {
    "ReadInformation", "SetPosition", "SetZCollision", "Dimension", "Width", "Height", "NumberOfRows",
    "NumberOfColumns", "SetBoundingRectangle", "GetBoundingRectangle", "GetCell", "GetCellUsed",
    "GetCollidedCellId", "GetCollidedCellsIDWithBoundingRectangle", "GetCollidedCellsIDWithHotSpots",
    "GetCurrentBoundingRectangle",
};

// One getter and one setter for each of the four flip states. Circles and line segments offer the
// same four states as properties instead, which their rows check through Properties.
const Names kDynamicCollisionHotSpot = {
    "GetHotSpotNoFlip", "GetHotSpotHVFlip", "GetHotSpotHFlip", "GetHotSpotVFlip", "SetHotSpotNoFlip",
    "SetHotSpotHVFlip", "SetHotSpotHFlip", "SetHotSpotVFlip",
};

// The getter is "GetZ_Collision" although the setter is "SetZCollision". The circle itself can be
// reached both by "SetCircle" and "GetCircle" and by the property "circle", which the row lists
// separately because properties are not method records.
const Names kStaticCollisionCircle = {
    "SetZCollision", "SetCircle", "GetCircle", "GetId", "SetUserId", "GetUserId", "GetZ_Collision",
};

// Differs from the circle's list in the second and third names only. Both classes keep the odd
// "GetZ_Collision".
const Names kStaticCollisionLineSegment = {
    "SetZCollision", "SetLineSegment", "GetLineSegment", "GetId", "SetUserId", "GetUserId", "GetZ_Collision",
};

// Methods for one object carry "Object" or "DynamicObject" in their names, since here they are
// called on the engine. DynamicObject has records of its own for similar settings, in
// kDynamicObject.
const Names kCollisionEngine = {
    "SetMaximumInterpolationValue", "GetMaximumInterpolationValue", "ObjectInCollision", "SetObjectZCollision",
    "GetObjectZCollision", "SetDynamicObjectCanCollid", "GetDynamicObjectCanCollid",
    "SetDynamicObjectCollisionType", "GetDynamicObjectCollisionType", "SetDynamicObjectUpdateOnIdle",
    "GetDynamicObjectUpdateOnIdle", "SetDynamicObjectCollisionThickness", "GetDynamicObjectCollisionThickness",
    "SetDynamicObjectBoundingRectangleCheckingTileMap", "GetDynamicObjectBoundingRectangleCheckingTileMap",
    "GetStaticLineSegments", "GetStaticCircles", "GetStaticLineSegmentsNumber", "GetStaticCirclesNumber",
    "GetDynamicObjectLineSegments", "GetDynamicObjectCircles", "GetDynamicObjectHotSpots",
    "GetCurrentDynamicObjectLineSegments", "GetCurrentDynamicObjectCircles", "GetCurrentDynamicObjectHotSpots",
    "SetObjectBoundingRectangle", "GetObjectBoundingRectangle", "GetCurrentObjectBoundingRectangle",
};

// The inverse values have getters but no setters. The last test in the file shows the link for
// mass: after SetMass(4) the inverse reads 1/4 = 0.25.
const Names kMassProperties = {
    "SetMass", "GetMass", "GetInverseMass", "SetInertia", "GetInertia", "GetInverseInertia", "SetCenterOfMass",
    "GetCenterOfMass",
};

// Rigid bodies are handled through the engine here, as their own class is not registered under its
// name. Most body methods therefore repeat "RigidBody" in the name, where kRigidBody has the short
// form.
const Names kPhysicsEngine = {
    "AddRigidBody", "CloneRigidBody", "RemoveRigidBody", "AddJoint", "RemoveJoint", "AddContact",
    "RemoveContact", "GetRigidBody", "GetRigidBodyList", "SetMassProperties", "GetMassProperties",
    "SetRigidBodyOrientation", "GetRigidBodyOrientation", "SetRigidBodyVelocity", "GetRigidBodyVelocity",
    "SetRigidBodyAngularVelocity", "GetRigidBodyAngularVelocity", "GetRigidBodyCenterOfMass",
    "AddRigidBodyForce", "RemoveRigidBodyForce", "RemoveAllRigidBodyForces", "Update", "PostCollisionUpdate",
    "SetContactListUpdate", "SetContactListUpdateData", "GetContactListUpdateData", "Reset", "GetPlusInfinity",
    "GetMinusInfinity", "GetSimulationStep", "GetSimulationInverseStep", "SetMaximumSimulationStep",
    "GetMaximumSimulationStep", "SetAccuracy", "GetAccuracy", "SetScale", "GetScale", "GetEpsilon",
    "GetStaticBody",
};

// The behaviour of these eight methods is tested in Bindings_Input_test.cpp; here only their names
// and order count.
const Names kKeyboardImp = {
    "IsPressed", "IsTriggered", "IsDown", "IsUp", "AnyKey", "GetPressed", "GetTriggered", "GetKeyAsChar",
};

// The four button queries share their names with the keyboard's, but each class has its own
// records, and an object of one class is not accepted by the methods of the other.
const Names kMouseImp = {
    "GetPosition", "GetPositionX", "GetPositionY", "IsInWindow", "IsMoved", "IsPressed", "IsTriggered",
    "IsDown", "IsUp", "IsCursorVisible",
};

// The game class has a full table but no class table in Lua, so this list is checked against the
// binding records only. Its row stands in UnregisteredTables, and a later test proves that the
// global "Game" is not a class table.
const Names kGame = {
    "ObjectFunction", "SetTitle", "GetTitle", "SetIcon", "GetIcon", "GetDirectory", "GetExecutableName",
    "GetExecutableNameNoExtension", "GetCurrentLevel", "GetCurrentLevelIndex", "GetLevelsCount", "GoToLevel",
    "GoToNextLevel", "GoToPreviousLevel", "GoToLastLevel", "GoToFirstLevel", "GoToStartingLevel",
    "RestartLevel", "Save", "Load", "GetCollisionEngine", "GetPhysicsEngine", "GetSoundEngine",
    "GetNetworkEngine", "GetSceneGraph", "SetMasterVolume", "GetMasterVolume", "GetResolutionWidth",
    "GetResolutionHeight", "AddCollisionAssets", "GetCollisionAssets", "NetworkStart", "NetworkShutdown",
    "HostNetworkGame", "JoinNetworkGame", "IsNetworkGame", "IsServer", "GetOnlineSessionsCount",
    "GetOnlineSession", "ReplayRecordingStart", "ReplayRecordingStop", "ReplayStart", "ReplayStop",
    "SetDesiredFrameRate", "LockFrameRate", "IsFrameRateLocked", "GetDesiredFrameRate", "GetCurrentFrameRate",
    "GetKeyboard", "GetMouse", "SetVSync", "IsVSync", "ToggleFullScreen", "IsFullScreen",
    "AutoToggleFullScreen", "Exit", "GetReplayFiles", "GetSavedGames", "SetOneWayCollision", "AddManagedObject",
};

// These records belong to the base class alone. GravityForce, ConstantForce and DragForce are
// registered with empty tables and do not repeat them.
const Names kForce = {
    "Initialize", "Evaluate", "Update", "SetPosition", "GetPosition", "GetVector", "GetBody", "GetTime",
    "SetTimeToLive", "GetTimeToLive", "GetEvaluatedForce", "GetEvaluatedTorque",
};

// The list keeps the force methods in one place, and "UpdateForces" is its last record. Like
// Force, it has a table without being registered.
const Names kForces = {
    "SetBody", "GetBody", "AddForce", "RemoveForce", "RemoveAllForces", "UpdateForces",
};

// The registered joint classes have empty tables and do not take over these names: a script that
// creates a JointNail finds nil under "SetActive", which the last test asserts.
const Names kJoint = {
    "SetActive", "IsActive", "IsLimit", "GetBody1", "GetBody2",
};

// The short names here match operations that kPhysicsEngine offers with "RigidBody" in the name,
// for example "SetVelocity" beside "SetRigidBodyVelocity".
const Names kRigidBody = {
    "SetMassProperties", "GetMassProperties", "SetVelocity", "GetVelocity", "SetAngularVelocity",
    "GetAngularVelocity", "SetPosition", "GetPosition", "SetOrientation", "GetOrientation", "GetMatrix",
    "GetRotationMatrix", "GetInverseMatrix", "GetCenterOfMass", "SetData", "GetData", "AddForce", "RemoveForce",
    "RemoveAllForces",
};

// Each query comes with a counting partner that ends in "Number". The collision engine has the
// same four for static shapes, under longer names.
const Names kCollisionLayer = {
    "GetLineSegments", "GetCircles", "GetLineSegmentsNumber", "GetCirclesNumber",
};

// Listed with the unregistered tables because the engine's registration list leaves it out, yet a
// Lua state does hold its class table. NeverRegisteredTables therefore removes the row again.
const Names kNRectangle = {
    "LuaZeroize", "SetPosition", "GetPosition", "SetSize", "GetSize", "SetLeft", "GetLeft", "SetBottom",
    "GetBottom", "SetWidth", "GetWidth", "SetHeight", "GetHeight", "GetRight", "GetTop", "IsInside", "IsValid",
    "Translate", "Intersect",
};

// The form adds these to the control methods (less "UpdatePosition").
const Names kOwnForm = {
    "Close", "SetModal", "GetModal", "SetShowOnlyControls", "GetShowOnlyControls", "SetPicture", "GetPicture",
    "SetInactiveModulationColor", "GetInactiveModulationColor", "SetCloseButtonVisible",
    "GetCloseButtonVisible", "SetCaptionHeight", "GetCaptionHeight", "SetBottomBorderHeight",
    "GetBottomBorderHeight", "SetLeftBorderWidth", "GetLeftBorderWidth", "SetRightBorderWidth",
    "GetRightBorderWidth",
};

// Expected records of a class that repeats GameObject's methods: the base names in their order,
// then the class's own. "ChangeNetworkOwner" is left out for every such class. The four collision
// data names are left out unless collidedData is true, as it is for Sprite; Text, for example,
// goes straight from "GetTileMapStaticEntries_UsingHotSpot" to "SetScript".
Names GameObjectDerived(bool collidedData, const Names& own) {
    Names base = Without(kGameObject, {"ChangeNetworkOwner"});
    if (!collidedData) base = Without(base, std::set<std::string>(kCollidedData.begin(), kCollidedData.end()));
    return Join({base, own});
}

// The own names go to the end only for convenience, since the rows built with this set anyOrder
// and are compared after sorting.
Names ControlWith(const Names& own) { return Join({kControl, own}); }

// Reads the names straight from the static binding table, so no Lua state is needed and a
// duplicate record is still visible; in a class table two equal keys would become one. The names
// are copied into strings so that comparisons go by content and not by pointer.
template <class T>
Names Records() {
    Names names;
    for (const LuaMethodEntry& entry : LuaBinding<T>::Table()) names.push_back(entry.name);
    return names;
}

// The property array has no length: it ends at a record whose name is null. A table without that
// last record would send this loop past its end.
template <class T>
Names Properties() {
    Names names;
    for (const PropertyRecord* record = LuaBinding<T>::properties; record->name; ++record) names.push_back(record->name);
    return names;
}

// One row describes one class and serves several test suites. Fields with defaults may be left out
// of a row, but a row that sets a later field has to fill in the earlier ones, which is why many
// rows spell out the false for anyOrder.
struct TableCase {
    const char* scriptName;
    Names methods;
    // A plain function pointer hides the class: each row stores its own instance of the Records
    // template, and rows for unrelated classes fit into one vector. The table is read when the
    // test runs, not when the row is built.
    Names (*records)();      // the class's binding records
    bool anyOrder = false;   // controls keep the control methods in an order of their own
    Names properties = {};
    // Must be given whenever properties lists names; a null pointer means that the row makes no
    // statement about property records.
    Names (*propertyRecords)() = nullptr;
};

// Found by gtest through the type's namespace, so it has to stay beside TableCase. Failure
// messages then name the class; without it gtest would print the bytes of the struct.
void PrintTo(const TableCase& row, std::ostream* out) { *out << row.scriptName; }

// Makes the script name the last part of the test's name, so a single class can be picked with a
// filter. The names within one instantiation must be unique and may hold only letters, digits and
// underscores.
std::string RowName(const ::testing::TestParamInfo<TableCase>& info) { return info.param.scriptName; }

// The 71 registered engine classes, in the order the registration list registers them.
std::vector<TableCase> RegisteredTables() {
    using namespace Collision2D;
    using namespace Physics2D;
    using namespace GUI;
    // A row gives the script name, the expected methods and the function that reads the real ones.
    // An empty list is a statement too: the class must have no records, as with the forces, the
    // joints and Contact. The third value is true for the controls built on Control, whose records
    // are compared without their order.
    return {
        {"Object", {}, &Records<Core::Object>},
        {"Circle2D", kCircle2D, &Records<Math::Circle2D>},
        {"Line2D", kLine2D, &Records<Math::Line2D>},
        {"LineSegment2D", kLineSegment2D, &Records<Math::LineSegment2D>},
        {"Ray2D", kRay2D, &Records<Math::Ray2D>},
        {"TavRect", {}, &Records<TavRect>, false, {"top", "left", "right", "bottom"}, &Properties<TavRect>},
        {"CollisionFrame", {"AddCollisionData", "SetBoundingRectangle"}, &Records<CollisionFrame>},
        {"CollisionAnimation", {"AddCollisionFrame"}, &Records<CollisionAnimation>},
        {"CollisionActor", {"AddCollisionAnimation"}, &Records<CollisionActor>},
        {"DynamicObject", kDynamicObject, &Records<DynamicObject>},
        {"CollisionTileMap", kCollisionTileMap, &Records<Collision2D::TileMap>},
        {"DynamicCollisionCircle", {"SetUserId", "GetUserId"}, &Records<DynamicCollisionCircle>, false,
         {"circleNoFlip", "circleHVFlip", "circleHFlip", "circleVFlip"}, &Properties<DynamicCollisionCircle>},
        {"DynamicCollisionLineSegment", {"SetUserId", "GetUserId"}, &Records<DynamicCollisionLineSegment>, false,
         {"lineSegmentNoFlip", "lineSegmentHVFlip", "lineSegmentHFlip", "lineSegmentVFlip"},
         &Properties<DynamicCollisionLineSegment>},
        {"DynamicCollisionHotSpot", kDynamicCollisionHotSpot, &Records<DynamicCollisionHotSpot>},
        {"StaticCollisionCircle", kStaticCollisionCircle, &Records<StaticCollisionCircle>, false, {"circle"},
         &Properties<StaticCollisionCircle>},
        {"StaticCollisionLineSegment", kStaticCollisionLineSegment, &Records<StaticCollisionLineSegment>, false,
         {"lineSegment"}, &Properties<StaticCollisionLineSegment>},
        {"CollisionEngine", kCollisionEngine, &Records<CollisionEngine>},
        {"MassProperties", kMassProperties, &Records<MassProperties>},
        {"GravityForce", {}, &Records<GravityForce>},
        {"ConstantForce", {}, &Records<ConstantForce>},
        {"DragForce", {}, &Records<DragForce>},
        {"JointNail", {}, &Records<JointNail>},
        {"JointHinge", {}, &Records<JointHinge>},
        {"JointSpring", {}, &Records<JointSpring>},
        {"JointSlider", {}, &Records<JointSlider>},
        {"JointFixed", {}, &Records<JointFixed>},
        {"JointAngularMotor", {}, &Records<JointAngularMotor>},
        {"Contact", {}, &Records<Contact>},
        {"PhysicsEngine", kPhysicsEngine, &Records<PhysicsEngine>},
        {"KeyboardImp", kKeyboardImp, &Records<Input::KeyboardImp>},
        {"MouseImp", kMouseImp, &Records<Input::MouseImp>},
        {"TileBankEntry", {}, &Records<Tavrin::TileBankEntry>, false, {"Column", "Row"},
         &Properties<Tavrin::TileBankEntry>},
        {"TileBank", {"SetAnimation"}, &Records<Tavrin::TileBank>},
        {"TavBroadcast", kTavBroadcast, &Records<Tavrin::TavBroadcast>},
        {"TavPlayer", kTavPlayer, &Records<Tavrin::TavPlayer>},
        {"TavGroup", kTavGroup, &Records<Tavrin::TavGroup>},
        {"TavNet", kTavNet, &Records<Tavrin::TavNet>},
        {"Layer", kLayer, &Records<Tavrin::Layer>},
        {"Viewport", kViewport, &Records<Tavrin::Viewport>},
        {"SpriteAnimation", kSpriteAnimation, &Records<Tavrin::SpriteAnimation>},
        {"ParticleEmitter", kEmitter, &Records<Tavrin::ParticleEmitter>},
        {"PointEmitter", kEmitter, &Records<Tavrin::PointEmitter>},
        {"LineEmitter", kEmitter, &Records<Tavrin::LineEmitter>},
        {"CircleEmitter", kEmitter, &Records<Tavrin::CircleEmitter>},
        {"DiskEmitter", kEmitter, &Records<Tavrin::DiskEmitter>},
        {"RectangleEmitter", kEmitter, &Records<Tavrin::RectangleEmitter>},
        {"FilledRectangleEmitter", kEmitter, &Records<Tavrin::FilledRectangleEmitter>},
        {"JukeBox", kJukeBox, &Records<Tavrin::JukeBox>},
        {"Camera", GameObjectDerived(false, kOwnCamera), &Records<Tavrin::Camera>},
        {"GameObject", kGameObject, &Records<Tavrin::GameObject>},
        {"Text", GameObjectDerived(false, kOwnText), &Records<Tavrin::Text>},
        {"Sprite", GameObjectDerived(true, kOwnSprite), &Records<Tavrin::Sprite>},
        {"TileMap", GameObjectDerived(false, kOwnTileMap), &Records<Tavrin::TileMap>},
        {"Sound", GameObjectDerived(false, kOwnSound), &Records<Tavrin::Sound>},
        {"ParticleSystem", GameObjectDerived(false, kOwnParticleSystem), &Records<Tavrin::ParticleSystem>},
        {"Level", kLevel, &Records<Tavrin::Level>},
        {"HUD", kHUD, &Records<HUD>},
        {"Control", kControl, &Records<Control>},
        {"ListItem", kListItem, &Records<ListItem>},
        {"Button", kControl, &Records<Button>, true},
        {"ListBox", ControlWith(kItemMethods), &Records<ListBox>, true},
        {"ComboBox", ControlWith(kItemMethods), &Records<ComboBox>, true},
        {"TextBox", kControl, &Records<TextBox>, true},
        {"Label", ControlWith({"SetShowOnlyText", "GetShowOnlyText"}), &Records<Label>, true},
        {"PictureBox", ControlWith({"SetPicture", "GetPicture", "SetShowOnlyPicture", "GetShowOnlyPicture"}),
         &Records<PictureBox>, true},
        {"ScrollBar",
         ControlWith({"SetSmallChange", "GetSmallChange", "SetLargeChange", "GetLargeChange", "SetMinimum",
                      "GetMinimum", "SetMaximum", "GetMaximum", "SetValue", "GetValue"}),
         &Records<ScrollBar>, true},
        {"ProgressBar", ControlWith({"SetMinimum", "GetMinimum", "SetMaximum", "GetMaximum", "SetValue", "GetValue"}),
         &Records<ProgressBar>, true},
        {"CheckBox", ControlWith({"SetChecked", "GetChecked"}), &Records<CheckBox>, true},
        {"RadioButton", ControlWith({"SetChecked", "GetChecked"}), &Records<RadioButton>, true},
        {"TextEdit", ControlWith({"SetTextFromFile"}), &Records<TextEdit>, true},
        {"GroupBox", ControlWith({"SetShowOnlyControls", "GetShowOnlyControls"}), &Records<GroupBox>, true},
    };
}

// Tables that exist for classes scripts never see under their own name.
std::vector<TableCase> UnregisteredTables() {
    using namespace Collision2D;
    using namespace Physics2D;
    // The script names here serve as test names and as the globals that must not exist. Form takes
    // kControl without "UpdatePosition", adds its own names and is compared in any order.
    return {
        {"Game", kGame, &Records<Tavrin::Game>},
        {"Form", Join({Without(kControl, {"UpdatePosition"}), kOwnForm}), &Records<GUI::Form>, true},
        {"Force", kForce, &Records<Force>},
        {"Forces", kForces, &Records<Forces>},
        {"Joint", kJoint, &Records<Joint>},
        {"RigidBody", kRigidBody, &Records<RigidBody>},
        {"CollisionLayer", kCollisionLayer, &Records<CollisionLayer>},
        {"Tile", {"CurrentId", "CurrentImage"}, &Records<Tile>, false, {"isActivated"}, &Properties<Tile>},
        {"Cell", {"Id", "MyImage"}, &Records<Cell>, false, {"MyTile", "isUsed", "myTileIndex"}, &Properties<Cell>},
        {"NRectangle", kNRectangle, &Records<GUI::NRectangle>},
    };
}

// Takes its argument by value, so the caller's list keeps its order. Sorting does not remove
// duplicates: a name recorded twice still has to be expected twice.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Where two lists part, for a message that names the record (gtest shows only their heads).
std::string FirstDifference(const Names& actual, const Names& expected) {
    // Stops at the first mismatch or at the end of the shorter list. With a, b as the actual names
    // and a, b, c as the expected ones, i ends at 2 and the text says that the end was found where
    // "c" was expected.
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    // The index may equal the size of either list, so the bounds check comes before the access.
    const auto at = [i](const Names& names) { return i < names.size() ? "\"" + names[i] + "\"" : std::string("the end"); };
    return "record " + std::to_string(i) + ": " + at(actual) + " where " + at(expected) + " was expected";
}

// Compares one row with the binding's records. The two sizes are checked first without stopping,
// so a failure shows both the counts and the first record that differs.
void ExpectRecords(const TableCase& row) {
    // Fatal because the pointer is called on the next line.
    ASSERT_NE(row.records, nullptr) << row.scriptName;
    const Names records = row.records();
    EXPECT_EQ(records.size(), row.methods.size());
    // The streamed text is built only when the comparison fails. Both sides of the message are
    // sorted as well, so the record number it gives is a position in the sorted lists and not in
    // the table.
    if (row.anyOrder) EXPECT_EQ(Sorted(records), Sorted(row.methods)) << FirstDifference(Sorted(records), Sorted(row.methods));
    else EXPECT_EQ(records, row.methods) << FirstDifference(records, row.methods);
    // Property order counts even in rows with anyOrder. The other branch catches a row that lists
    // property names but gives no function to read the real ones.
    if (row.propertyRecords) EXPECT_EQ(row.propertyRecords(), row.properties);
    else EXPECT_TRUE(row.properties.empty());
}

// Needs no Lua state: the binding tables are static data, so these checks are quick and do not
// depend on registration.
class RegisteredTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(RegisteredTable, RecordsAreTheNamesInTableOrder) { ExpectRecords(GetParam()); }

// gtest evaluates the generator when it is initialized, after the static objects of this file
// exist, so the rows can copy from the name lists above.
INSTANTIATE_TEST_SUITE_P(EngineClasses, RegisteredTable, ::testing::ValuesIn(RegisteredTables()), RowName);

// A suite of its own, so that a failure tells at once whether the class is one that scripts can
// reach by name.
class UnregisteredTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(UnregisteredTable, RecordsAreTheNamesInTableOrder) { ExpectRecords(GetParam()); }

// All ten rows are used here, NRectangle included, because its records have to match wherever the
// class is registered.
INSTANTIATE_TEST_SUITE_P(EngineClasses, UnregisteredTable, ::testing::ValuesIn(UnregisteredTables()), RowName);

// A Lua state as the game's start-up leaves it: the library scripts, then every engine class.
class ScriptTables : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // An assertion that fails in the base SetUp returns from that function only; going on
        // would run the library script on a state that may not exist.
        if (HasFatalFailure()) return;
        // Must come before the registration below. A script error ends the set-up here with its
        // message as the difference, and gtest then skips the test body.
        ASSERT_EQ(LuaTest::RunFileInMain(LuaTest::LibraryScript()), "");
        Bindings::RegisterEngineScriptClasses(L);
    }

    // The keys of the global class table `name`; false when there is none.
    bool ClassTableKeys(const char* name, std::set<std::string>* keys) {
        // The stack height is remembered so that every path can restore it, whatever the lookup
        // and the loop have left behind.
        const int top = lua_gettop(L);
        lua_getglobal(L, name);
        const bool found = lua_istable(L, -1);
        if (found) {
            // A nil key makes lua_next start from the first entry. Each round pushes a key and its
            // value, and the call that finds nothing more pops the key.
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // Only the value is removed; the key has to stay on top, as lua_next uses it to
                // find the next entry.
                lua_pop(L, 1);
                // The type is tested before the conversion because lua_tostring turns a number key
                // into a string in place, which would confuse the next lua_next. Keys that are not
                // strings are skipped and so never reach the comparison.
                if (lua_type(L, -1) == LUA_TSTRING) keys->insert(lua_tostring(L, -1));
            }
        }
        lua_settop(L, top);
        return found;
    }
};

// The parameter comes from WithParamInterface, since the fixture already derives from gtest's Test
// through ScriptingTest; TestWithParam would bring in a second copy of that base.
class ClassTable : public ScriptTables, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ClassTable, HoldsItsMethodsBesideTheBindingsOwnEntries) {
    const TableCase& row = GetParam();
    std::set<std::string> keys;
    // Fatal, so a class that was not registered is reported as such and not as a long list of lost
    // keys.
    ASSERT_TRUE(ClassTableKeys(row.scriptName, &keys)) << row.scriptName << " is not registered";
    // A set, like the keys of a Lua table, holds each name once: SpriteAnimation has 11 records
    // but only 10 different names, which makes 13 keys with the three entries added below.
    std::set<std::string> expected(row.methods.begin(), row.methods.end());
    expected.insert({"className", "new", "RegisterFunction"});
    // The "HUD" library, opened after the classes, joins the HUD's class table.
    if (std::string(row.scriptName) == "HUD") expected.insert("Get");
    // Equality works in both directions: a method that never reached the table fails, and so does
    // a key that something else put there. Properties such as TavRect's "top" must therefore not
    // appear as keys of the class table.
    EXPECT_EQ(keys, expected);
    // The keys alone only prove that className exists. This short script checks its value, and
    // hands the value to assert as the message so that a wrong name is shown.
    EXPECT_EQ(LuaTest::RunLua(L, std::string("local c = ") + row.scriptName +
                                     "\nassert(c.className == '" + row.scriptName + "', c.className)"),
              "");
}

// The same rows as in the record test, so a class added to the list is checked both in its binding
// and in a live state.
INSTANTIATE_TEST_SUITE_P(EngineClasses, ClassTable, ::testing::ValuesIn(RegisteredTables()), RowName);

class NeverRegistered : public ScriptTables, public ::testing::WithParamInterface<TableCase> {};

// Runs after the same set-up as ClassTable, so the absence holds for the library scripts and the
// engine registration together. The keys are collected only because the helper asks for a set; the
// result alone decides.
TEST_P(NeverRegistered, HasNoClassTable) {
    std::set<std::string> keys;
    EXPECT_FALSE(ClassTableKeys(GetParam().scriptName, &keys));
}

// The rectangle is the exception: the GUI library registers it, so that the copies the controls'
// GetRectangle and GetClientRectangle hand out carry their methods and are collected.
std::vector<TableCase> NeverRegisteredTables() {
    std::vector<TableCase> rows = UnregisteredTables();
    // remove_if moves the kept rows forward in their order and erase cuts off the rest, leaving
    // nine of the ten. Names are compared as strings because scriptName is a plain pointer.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const TableCase& row) { return std::string(row.scriptName) == "NRectangle"; }),
               rows.end());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EngineClasses, NeverRegistered, ::testing::ValuesIn(NeverRegisteredTables()), RowName);

// The fields backed by members: a rectangle's edges are numbers and refuse anything else, a tile
// entry keeps 8 bits, and a collision circle's field is the member itself, not a copy.
TEST_F(ScriptTables, PropertiesReadAndWriteTheirMembers) {
    // A refused assignment must leave the old value: after "high" is rejected, top is still 3. The
    // entry's Row is then set to check that the neighbouring Column keeps its 44. The last part
    // stores the frame in a global, not a local, because the C++ code below has to find it.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local r = TavRect()
        assert(type(r.top) == "number")
        r.top = 3
        assert(r.top == 3, r.top)
        local ok, message = pcall(function() r.top = "high" end)
        assert(not ok and message:find("number"), message)
        assert(r.top == 3)

        local entry = TileBankEntry()
        entry.Column = 300      -- 300 = 256 + 44
        assert(entry.Column == 44, entry.Column)
        entry.Row = 7
        assert(entry.Row == 7 and entry.Column == 44)

        -- A frame's circle, as a sprite's collision data holds it.
        frame = CollisionFrame()
        local centre = CreatePoint()
        centre.X, centre.Y = 3, 4
        frame:AddCollisionData(centre, 2, 1, true)
    )"),
              "");
    // Frames belong to the engine side, never to their values; this one is the test's.
    lua_getglobal(L, "frame");
    // The test takes ownership before any further assertion, so the frame is deleted even if one
    // of them ends the test early. The Lua value still points to it, which makes it important that
    // no script uses the frame after this scope.
    std::unique_ptr<Collision2D::CollisionFrame> frame(LuaBinding<Collision2D::CollisionFrame>::To(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(frame, nullptr);
    // Fatal, since circle 0 is used on the next line. One AddCollisionData call must have made
    // exactly one circle.
    ASSERT_EQ(frame->GetCircleCount(), 1);
    frame->GetCircle(0)->PushToLua(L);
    // Takes the pushed circle off the stack and gives it the name under which the next script
    // finds it.
    lua_setglobal(L, "shape");
    // The circle starts with radius 2 in its variants. Setting 7 through the value read from
    // circleNoFlip has to show when the field is read again, while circleHFlip stays at 2. Writing
    // the field works the other way: circleVFlip receives a copy with radius 5, and changing the
    // replacement to 6 afterwards must not reach it. Both globals are cleared at the end, before
    // the frame is deleted.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local circle = shape.circleNoFlip
        circle:SetRadius(7)
        assert(shape.circleNoFlip:GetRadius() == 7, shape.circleNoFlip:GetRadius())
        assert(shape.circleHFlip:GetRadius() == 2)
        local replacement = Circle2D()
        replacement:SetRadius(5)
        shape.circleVFlip = replacement
        replacement:SetRadius(6)
        assert(shape.circleVFlip:GetRadius() == 5, "assignment copies")
        shape, frame = nil, nil
    )"),
              "");
    // The same results seen from C++, after the script has dropped its references: the 7 and the 5
    // arrived in the frame's own circle. Exact comparison is fine, as small whole numbers have
    // exact float values.
    EXPECT_EQ(frame->GetCircle(0)->GetVariant(Collision2D::kNoFlip)->radius, 7.0f);
    EXPECT_EQ(frame->GetCircle(0)->GetVariant(Collision2D::kVFlip)->radius, 5.0f);
}

// The exact class check: a control class's own table works on its objects, the base table refuses
// them; the HUD's table holds the library's Get beside its methods.
TEST_F(ScriptTables, EachClassTableTakesItsOwnObjectsOnly) {
    // The button moves to 12, 34 through its own table; the same method taken from Control must
    // raise an error that names Control and leave the position alone. Passing the method to pcall
    // with the button as first argument is what gets past Button's own lookup. The nil checks
    // confirm that missing records stay missing in a live state: the lookup does not fall back to
    // a base class. Mass 4 is chosen because its inverse, 0.25, is exact in binary.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local at = CreatePoint()
        local button = Button(at, { Width = 40, Height = 20 })
        button:SetPosition(12, 34)
        assert(button:GetPositionX() == 12 and button:GetPositionY() == 34)
        local ok, message = pcall(Control.SetPosition, button, 1, 2)
        assert(not ok and message:find("Control"), message)
        assert(button:GetPositionX() == 12)
        assert(Button.SetChecked == nil and CheckBox.SetChecked ~= nil and RadioButton.SetChecked ~= nil)
        assert(Control.UpdatePosition ~= nil and Button.UpdatePosition ~= nil)
        assert(type(HUD.Get) == "function" and HUD.ShowCursor ~= nil)

        local joint = JointNail()
        assert(joint.SetActive == nil)
        assert(GameObject.ChangeNetworkOwner ~= nil and Sprite.ChangeNetworkOwner == nil)
        assert(Sprite.GetCollidedSpriteData ~= nil and Text.GetCollidedSpriteData == nil)
        assert(GameObject.Clone == nil and Camera.Clone ~= nil and Sound.SaveNetworkData ~= nil)

        local mass = MassProperties()
        mass:SetMass(4)
        assert(mass:GetMass() == 4 and mass:GetInverseMass() == 0.25)
    )"),
              "");
}

}  // namespace
