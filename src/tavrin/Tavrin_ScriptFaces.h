/*
 * Declares one struct of static functions for each framework class that scripts can call. The
 * functions share one shape, the object and the calling Lua state in and a count of results out,
 * which lets a class table store them as plain function pointers. The structs have no data
 * members, so whatever outlives a call is kept in the object or in the Lua state. Control runs
 * from a script's method name through the class table to a function here, and from there into the
 * private parts of the class that befriends the struct.
 */
#pragma once
// The script methods of the framework's classes. A class's script methods are not members of the
// class: they are the static functions of its script face, a friend of the class, which the binding
// calls with the object already checked to be of the class. Their records are in the class's script
// table. Each reads its own arguments from stack index 1 and answers the number of values it pushed.

struct lua_State;

namespace Tavrin {

// The classes are only named, because a reference parameter needs no complete type. This keeps the
// header free of the Lua headers and of the class headers, so a class can include it to befriend
// its script face without a circular include. A source file that defines one of the functions
// needs the full class. The names also say nothing about base classes, so this header alone does
// not let a Sprite& convert to a GameObject&.
class Camera;
class Game;
class GameObject;
class JukeBox;
class Layer;
class Level;
class ParticleEmitter;
class ParticleSystem;
class ParticleSystemBase;
class Sound;
class Sprite;
class SpriteAnimation;
class TavBroadcast;
class TavGroup;
class TavNet;
class TavPlayer;
class Text;
class TileBank;
class TileMap;
class Viewport;

// Some structs give their functions a Lua prefix and others, like this one, do not. The prefix
// plays no part in the binding: scripts see the string in the class table, and the pointer beside
// it can have another name.
struct CameraScript {
    static int SetFOV(Camera& self, lua_State* L);
    static int GetFOV(Camera& self, lua_State* L);
    static int UpdateFromKeyboard(Camera& self, lua_State* L);
    static int MakeActiveListener(Camera& self, lua_State* L);
    static int IsActiveListener(Camera& self, lua_State* L);
};

// The game's table, which a derived game's class table is built on; the network methods among them.
struct GameScript {
    // These functions take a Game&, while the records of a derived game's table take the derived
    // type. The two function pointer types do not convert into each other, so a derived table
    // needs an adapter in between, as LuaBaseFunction is for the classes derived from GameObject.
    static int LuaNetworkStart(Game& self, lua_State* L);
    static int LuaNetworkShutdown(Game& self, lua_State* L);
    static int LuaHostNetworkGame(Game& self, lua_State* L);
    static int LuaJoinNetworkGame(Game& self, lua_State* L);
    static int LuaIsNetworkGame(Game& self, lua_State* L);
    static int LuaIsServer(Game& self, lua_State* L);
    static int LuaGetOnlineSessionsCount(Game& self, lua_State* L);
    static int LuaGetOnlineSession(Game& self, lua_State* L);
    static int LuaGetNetworkEngine(Game& self, lua_State* L);
    static int LuaSetTitle(Game& self, lua_State* L);
    static int LuaGetTitle(Game& self, lua_State* L);
    static int LuaGetIcon(Game& self, lua_State* L);
    static int LuaSetIcon(Game& self, lua_State* L);
    static int LuaGetDirectory(Game& self, lua_State* L);
    static int LuaGetExecutableName(Game& self, lua_State* L);
    static int LuaGetExecutableNameNoExtension(Game& self, lua_State* L);
    static int LuaGetCurrentLevel(Game& self, lua_State* L);
    static int LuaGetCurrentLevelIndex(Game& self, lua_State* L);
    static int LuaGetLevelsCount(Game& self, lua_State* L);
    static int LuaGoToLevel(Game& self, lua_State* L);
    static int LuaGoToNextLevel(Game& self, lua_State* L);
    static int LuaGoToPreviousLevel(Game& self, lua_State* L);
    static int LuaGoToLastLevel(Game& self, lua_State* L);
    static int LuaGoToFirstLevel(Game& self, lua_State* L);
    static int LuaGoToStartingLevel(Game& self, lua_State* L);
    static int LuaRestartLevel(Game& self, lua_State* L);
    static int LuaSave(Game& self, lua_State* L);
    // A saved game is checked before the running level is torn down, and no script code runs
    // during that check. The records of script-managed objects are then passed over by their
    // stored length, so a damaged length can be found while the old level still stands.
    static int LuaLoad(Game& self, lua_State* L);
    static int LuaGetCollisionEngine(Game& self, lua_State* L);
    static int LuaGetPhysicsEngine(Game& self, lua_State* L);
    static int LuaNothing(Game& self, lua_State* L);
    static int LuaSetMasterVolume(Game& self, lua_State* L);
    static int LuaGetMasterVolume(Game& self, lua_State* L);
    static int LuaGetResolutionWidth(Game& self, lua_State* L);
    static int LuaGetResolutionHeight(Game& self, lua_State* L);
    static int LuaAddCollisionAssets(Game& self, lua_State* L);
    static int LuaGetCollisionAssets(Game& self, lua_State* L);
    static int LuaReplayRecordingStart(Game& self, lua_State* L);
    static int LuaReplayRecordingStop(Game& self, lua_State* L);
    static int LuaReplayStart(Game& self, lua_State* L);
    static int LuaReplayStop(Game& self, lua_State* L);
    static int LuaGetSavedGames(Game& self, lua_State* L);
    static int LuaGetReplayFiles(Game& self, lua_State* L);
    static int LuaSetDesiredFrameRate(Game& self, lua_State* L);
    static int LuaGetDesiredFrameRate(Game& self, lua_State* L);
    static int LuaGetCurrentFrameRate(Game& self, lua_State* L);
    static int LuaLockFrameRate(Game& self, lua_State* L);
    static int LuaIsFrameRateLocked(Game& self, lua_State* L);
    static int LuaIsVSync(Game& self, lua_State* L);
    static int LuaIsFullScreen(Game& self, lua_State* L);
    static int LuaSetVSync(Game& self, lua_State* L);
    static int LuaToggleFullScreen(Game& self, lua_State* L);
    static int LuaAutoToggleFullScreen(Game& self, lua_State* L);
    static int LuaGetKeyboard(Game& self, lua_State* L);
    static int LuaGetMouse(Game& self, lua_State* L);
    static int LuaExit(Game& self, lua_State* L);
    static int LuaSetOneWayCollision(Game& self, lua_State* L);
    static int LuaAddManagedObject(Game& self, lua_State* L);
};

// The "GameObject" class table and the tables built on it. The script value record (derived
// classes' tables only): values written into, and read back from, the network stream while a
// network hook runs; nothing outside the hooks.
struct GameObjectScript {
    static int LuaObjectFunction(GameObject& self, lua_State* L);
    // Managed objects are the ones counted in the saved block of the object's script. On loading,
    // the objects that the script's "Constructor" made read the records back, and together they
    // must consume exactly the stored length. A script that manages different objects when it
    // loads than when it saved can therefore make the load fail.
    static int LuaAddManagedObject(GameObject& self, lua_State* L);
    // The order of declarations in this struct is free. LuaSetScript and LuaRunScript stand near
    // the top here but last in the GameObject table, and it is the order of the table that derived
    // classes take over.
    static int LuaSetScript(GameObject& self, lua_State* L);
    static int LuaRunScript(GameObject& self, lua_State* L);
    static int LuaMount(GameObject& self, lua_State* L);
    static int LuaUnMount(GameObject& self, lua_State* L);
    static int LuaGetMount(GameObject& self, lua_State* L);
    static int LuaGetMountsCount(GameObject& self, lua_State* L);
    static int LuaIsMounted(GameObject& self, lua_State* L);
    static int LuaGetMountSupport(GameObject& self, lua_State* L);
    static int LuaGetLayer(GameObject& self, lua_State* L);
    static int LuaSetName(GameObject& self, lua_State* L);
    static int LuaGetName(GameObject& self, lua_State* L);
    static int LuaGetID(GameObject& self, lua_State* L);
    static int LuaSetLifeTime(GameObject& self, lua_State* L);
    static int LuaGetLifeTime(GameObject& self, lua_State* L);
    static int LuaGetAge(GameObject& self, lua_State* L);
    static int LuaResetAge(GameObject& self, lua_State* L);
    // A flag read with ScriptFlag follows Lua's own rule that nil and false are false and other
    // values are true. SetVisible(0) therefore shows the object, since 0 counts as true in Lua. A
    // missing argument reads as false, so SetVisible() hides it.
    static int LuaSetVisible(GameObject& self, lua_State* L);
    static int LuaGetVisible(GameObject& self, lua_State* L);
    static int LuaDestroy(GameObject& self, lua_State* L);
    // A call gets here only while the object still exists, because a script value whose object is
    // gone raises a Lua error before the function runs. The answer can therefore tell a script
    // about an object that is marked but not yet freed; it cannot be used to test whether an old
    // value still refers to something.
    static int LuaIsDestroyed(GameObject& self, lua_State* L);
    static int LuaSetPosition(GameObject& self, lua_State* L);
    static int LuaSetPositionX(GameObject& self, lua_State* L);
    static int LuaSetPositionY(GameObject& self, lua_State* L);
    static int LuaGetPosition(GameObject& self, lua_State* L);
    static int LuaGetPositionX(GameObject& self, lua_State* L);
    static int LuaGetPositionY(GameObject& self, lua_State* L);
    static int LuaSetOldPosition(GameObject& self, lua_State* L);
    static int LuaSetZOrder(GameObject& self, lua_State* L);
    static int LuaGetZOrder(GameObject& self, lua_State* L);
    static int LuaSetRotationAngle(GameObject& self, lua_State* L);
    static int LuaSetOldRotationAngle(GameObject& self, lua_State* L);
    static int LuaGetRotationAngle(GameObject& self, lua_State* L);
    static int LuaSetDirection(GameObject& self, lua_State* L);
    static int LuaSetDirectionX(GameObject& self, lua_State* L);
    static int LuaSetDirectionY(GameObject& self, lua_State* L);
    static int LuaGetDirection(GameObject& self, lua_State* L);
    static int LuaGetDirectionX(GameObject& self, lua_State* L);
    static int LuaGetDirectionY(GameObject& self, lua_State* L);
    static int LuaSetScale(GameObject& self, lua_State* L);
    static int LuaSetScaleX(GameObject& self, lua_State* L);
    static int LuaSetScaleY(GameObject& self, lua_State* L);
    static int LuaGetScale(GameObject& self, lua_State* L);
    static int LuaGetScaleX(GameObject& self, lua_State* L);
    static int LuaGetScaleY(GameObject& self, lua_State* L);
    static int LuaSetCenter(GameObject& self, lua_State* L);
    static int LuaSetCenterX(GameObject& self, lua_State* L);
    static int LuaSetCenterY(GameObject& self, lua_State* L);
    static int LuaGetCenter(GameObject& self, lua_State* L);
    static int LuaGetCenterX(GameObject& self, lua_State* L);
    static int LuaGetCenterY(GameObject& self, lua_State* L);
    // A colour read with CheckScriptColor is one table argument with the four fields R, G, B and
    // A. {R=1, G=0, B=0} raises an error at A, and the object keeps its old colour because the
    // fields are gathered before anything is stored. Strings that look like numbers pass, so
    // R="0.5" is read as 0.5.
    static int LuaSetModulationColor(GameObject& self, lua_State* L);
    static int LuaSetModulationR(GameObject& self, lua_State* L);
    static int LuaSetModulationG(GameObject& self, lua_State* L);
    static int LuaSetModulationB(GameObject& self, lua_State* L);
    static int LuaGetModulationColor(GameObject& self, lua_State* L);
    static int LuaGetModulationR(GameObject& self, lua_State* L);
    static int LuaGetModulationG(GameObject& self, lua_State* L);
    static int LuaGetModulationB(GameObject& self, lua_State* L);
    static int LuaSetOpacity(GameObject& self, lua_State* L);
    static int LuaGetOpacity(GameObject& self, lua_State* L);
    static int LuaAddCollision(GameObject& self, lua_State* L);
    static int LuaRemoveCollision(GameObject& self, lua_State* L);
    static int LuaObjectInCollision(GameObject& self, lua_State* L);
    static int LuaGetCollisionId(GameObject& self, lua_State* L);
    static int LuaGetCollisionObject(GameObject& self, lua_State* L);
    static int LuaGetTileMapCollisionObject(GameObject& self, lua_State* L);
    static int LuaGetNumberOfCollidedSprites(GameObject& self, lua_State* L);
    static int LuaGetNumberOfCollidedCircles(GameObject& self, lua_State* L);
    static int LuaGetNumberOfCollidedLineSegments(GameObject& self, lua_State* L);
    static int LuaGetNumberOfCollidedTileMaps(GameObject& self, lua_State* L);
    static int LuaGetCollidedSprite(GameObject& self, lua_State* L);
    // Stands in the GameObject table under "GetCollidedTileMap". With the record in place a script
    // that calls this name reaches a real function; without it the lookup would give nil and the
    // call would stop the script with an error.
    static int LuaDoNothing(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithSprite(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithSpriteLineSegment(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithSpriteCircle(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithLineSegment(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithCircle(GameObject& self, lua_State* L);
    static int LuaIsCollidedWithTileMap(GameObject& self, lua_State* L);
    static int LuaIsMyLineSegmentCollided(GameObject& self, lua_State* L);
    static int LuaIsMyCircleCollided(GameObject& self, lua_State* L);
    // The script names of this function and the next three contain an underscore, as in
    // "GetTileMapNewEntries_UsingBoundingRectangle", which the C++ names drop. Scripts depend on
    // the spelling in the table, so the C++ name can change freely and the string cannot.
    static int LuaGetTileMapNewEntriesUsingBoundingRectangle(GameObject& self, lua_State* L);
    static int LuaGetTileMapStaticEntriesUsingBoundingRectangle(GameObject& self, lua_State* L);
    static int LuaGetTileMapNewEntriesUsingHotSpot(GameObject& self, lua_State* L);
    static int LuaGetTileMapStaticEntriesUsingHotSpot(GameObject& self, lua_State* L);
    // This function and the next three are in the GameObject table, but the longer leave-out list
    // removes them from derived tables. Sprite uses the shorter list and keeps them, so the same
    // call that works on a Sprite finds no inherited method on a Text or a TileMap.
    static int LuaGetCollidedCircleData(GameObject& self, lua_State* L);
    static int LuaGetCollidedLineSegmentData(GameObject& self, lua_State* L);
    static int LuaGetCollidedTileMapData(GameObject& self, lua_State* L);
    static int LuaGetCollidedSpriteData(GameObject& self, lua_State* L);
    static int LuaAddPhysicalProperties(GameObject& self, lua_State* L);
    static int LuaRemovePhysicalProperties(GameObject& self, lua_State* L);
    static int LuaSetMassProperties(GameObject& self, lua_State* L);
    static int LuaGetMassProperties(GameObject& self, lua_State* L);
    static int LuaGetCenterOfMass(GameObject& self, lua_State* L);
    static int LuaSetVelocity(GameObject& self, lua_State* L);
    static int LuaGetVelocity(GameObject& self, lua_State* L);
    static int LuaSetAngularVelocity(GameObject& self, lua_State* L);
    static int LuaGetAngularVelocity(GameObject& self, lua_State* L);
    static int LuaSetSpeed(GameObject& self, lua_State* L);
    static int LuaGetSpeed(GameObject& self, lua_State* L);
    static int LuaSetVelocityDirection(GameObject& self, lua_State* L);
    static int LuaGetVelocityDirection(GameObject& self, lua_State* L);
    static int LuaAddForce(GameObject& self, lua_State* L);
    static int LuaRemoveForce(GameObject& self, lua_State* L);
    static int LuaRemoveAllForces(GameObject& self, lua_State* L);
    static int LuaGetPhysicsId(GameObject& self, lua_State* L);
    static int LuaGetNetworkKeyboard(GameObject& self, lua_State* L);
    static int LuaGetNetworkMouse(GameObject& self, lua_State* L);
    static int LuaGetNetworkOwner(GameObject& self, lua_State* L);
    // Both leave-out lists name this method, so no derived table inherits it. A derived class
    // whose scripts are to change the owner has to add a record of its own.
    static int LuaChangeNetworkOwner(GameObject& self, lua_State* L);
    // This function and LuaLoadNetworkData are missing from the GameObject table on purpose, and
    // derived tables list them first among their own records. They take a GameObject&, so a Sprite
    // record cannot hold their address directly and goes through LuaBaseFunction, which has the
    // signature that the record needs.
    static int LuaSaveNetworkData(GameObject& self, lua_State* L);
    static int LuaLoadNetworkData(GameObject& self, lua_State* L);
};

// A new script method takes three steps: a declaration in the struct, a definition, and a record
// in the class table. The class header stays as it is, because a friend declaration covers the
// whole struct. Without the record the function compiles but no script can reach it by name.
struct JukeBoxScript {
    static int PlayMusic(JukeBox& self, lua_State* L);
    static int SetCurrentPlaylist(JukeBox& self, lua_State* L);
    static int StopMusic(JukeBox& self, lua_State* L);
    static int PauseMusic(JukeBox& self, lua_State* L);
    static int RewindMusic(JukeBox& self, lua_State* L);
    static int IsPlaying(JukeBox& self, lua_State* L);
    static int SetMusicVolume(JukeBox& self, lua_State* L);
    static int GetMusicVolume(JukeBox& self, lua_State* L);
    static int SetRepeat(JukeBox& self, lua_State* L);
    static int GetRepeat(JukeBox& self, lua_State* L);
    static int SetShuffle(JukeBox& self, lua_State* L);
    static int GetShuffle(JukeBox& self, lua_State* L);
    static int SetFadeTime(JukeBox& self, lua_State* L);
    static int GetFadeTime(JukeBox& self, lua_State* L);
    static int GetCurrentTrack(JukeBox& self, lua_State* L);
    static int NextTrack(JukeBox& self, lua_State* L);
    static int PreviousTrack(JukeBox& self, lua_State* L);
};

// The 24 functions here serve 27 names in the Layer table.
struct LayerScript {
    // The receiver is not among the arguments that the function reads. In layer:SetName("back")
    // the string is at stack index 1, although Lua passes the layer itself ahead of it in a call
    // written with a colon.
    static int LuaSetName(Layer& self, lua_State* L);
    static int LuaGetName(Layer& self, lua_State* L);
    static int LuaSetZOrder(Layer& self, lua_State* L);
    static int LuaGetZOrder(Layer& self, lua_State* L);
    static int LuaSetScale(Layer& self, lua_State* L);
    static int LuaGetScale(Layer& self, lua_State* L);
    static int LuaSetRotation(Layer& self, lua_State* L);
    static int LuaGetRotation(Layer& self, lua_State* L);
    static int LuaGetIndex(Layer& self, lua_State* L);
    static int LuaGetLayerCollision(Layer& self, lua_State* L);
    // This is where an object that a script made with new can pass to the layer that holds it.
    // Script values of the object only refer to it from then on: dropping the last one does not
    // destroy the object, and keeping one does not save it when the layer destroys it.
    static int LuaAddGameObject(Layer& self, lua_State* L);
    static int LuaAddNetworkGameObject(Layer& self, lua_State* L);
    static int LuaRemoveGameObject(Layer& self, lua_State* L);
    static int LuaAddCollisionData(Layer& self, lua_State* L);
    static int LuaReadInformationStaticCollision(Layer& self, lua_State* L);
    static int LuaSetCollisionProperties(Layer& self, lua_State* L);
    static int LuaGetCollisionId(Layer& self, lua_State* L);
    static int LuaGetGameObjects(Layer& self, lua_State* L);
    static int LuaGetGameObjectsCount(Layer& self, lua_State* L);
    // Two setter names in the table lead here and two getter names lead to
    // LuaGetVisibleCollisionData. A script that sets the display through
    // "SetVisibleLayerPartition" therefore changes what "GetVisibleCollisionData" answers, and a
    // change to this function affects both names.
    static int LuaSetVisibleCollisionData(Layer& self, lua_State* L);
    static int LuaGetVisibleCollisionData(Layer& self, lua_State* L);
    static int LuaSetCollisionDataColor(Layer& self, lua_State* L);
    static int LuaGetCollisionDataColor(Layer& self, lua_State* L);
    static int LuaSetLayerPartitionColor(Layer& self, lua_State* L);
};

// A level has script, managed object and "ObjectFunction" entries like a game object, but they are
// declared again here because a function that takes a GameObject& cannot receive a Level.
struct LevelScript {
    static int LuaObjectFunction(Level& self, lua_State* L);
    // The managed objects of a level go into the level's own script block, apart from the blocks
    // of its game objects. Each block has its own count and length, so a mismatch is found at the
    // block where it occurs.
    static int LuaAddManagedObject(Level& self, lua_State* L);
    static int LuaSetName(Level& self, lua_State* L);
    static int LuaGetName(Level& self, lua_State* L);
    static int LuaSetScript(Level& self, lua_State* L);
    static int LuaRunScript(Level& self, lua_State* L);
    // Layers that scripts make with new are not owned by their script values, since kLuaOwnsNew is
    // false for Layer. The level that receives a layer holds it, and a value kept after the level
    // has destroyed the layer raises an error when it is used.
    static int LuaAddLayer(Level& self, lua_State* L);
    static int LuaGetLayersCount(Level& self, lua_State* L);
    static int LuaGetLayer(Level& self, lua_State* L);
    static int LuaAddViewport(Level& self, lua_State* L);
    static int LuaRemoveViewport(Level& self, lua_State* L);
    static int LuaGetViewportsCount(Level& self, lua_State* L);
    static int LuaGetViewport(Level& self, lua_State* L);
    static int LuaCreateJukeBox(Level& self, lua_State* L);
    static int LuaGetJukeBox(Level& self, lua_State* L);
    static int LuaSetClearBackBuffer(Level& self, lua_State* L);
    static int LuaGetClearBackBuffer(Level& self, lua_State* L);
    static int LuaSetClearColor(Level& self, lua_State* L);
    static int LuaGetClearColor(Level& self, lua_State* L);
    static int LuaGetGameObjects(Level& self, lua_State* L);
    static int LuaGetGameObjectsByName(Level& self, lua_State* L);
};

// The same six in every emitter class's table.
struct ParticleEmitterScript {
    // The functions of this struct take the base class, so one definition can serve the tables of
    // all emitter classes, each through a record that fits its own type.
    static int LuaObjectFunction(ParticleEmitter& self, lua_State* L);
    static int LuaGetPositionAndDirection(ParticleEmitter& self, lua_State* L);
    static int LuaSetScript(ParticleEmitter& self, lua_State* L);
    static int LuaRunScript(ParticleEmitter& self, lua_State* L);
    static int LuaAddManagedObject(ParticleEmitter& self, lua_State* L);
};

// The "ParticleSystem" table's own, after the game-object methods and the base's.
struct ParticleSystemScript {
    // Three structs serve one ParticleSystem table. A script that positions a system, sets its
    // blend factors and then its gravity goes through GameObjectScript, ParticleSystemBaseScript
    // and this struct in turn, while to the script they look like methods of a single class.
    static int LuaSetEmitter(ParticleSystem& self, lua_State* L);
    static int LuaGetEmitter(ParticleSystem& self, lua_State* L);
    static int LuaSetGravity(ParticleSystem& self, lua_State* L);
    static int LuaGetGravity(ParticleSystem& self, lua_State* L);
    static int LuaSetEmissionRate(ParticleSystem& self, lua_State* L);
    static int LuaGetEmissionRate(ParticleSystem& self, lua_State* L);
    static int LuaSetRecycleParticles(ParticleSystem& self, lua_State* L);
    static int LuaGetRecycleParticles(ParticleSystem& self, lua_State* L);
    static int LuaSetDestroyIfNotRecycling(ParticleSystem& self, lua_State* L);
    static int LuaGetDestroyIfNotRecycling(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleStartingColor(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleStartingColor(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleEndingColor(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleEndingColor(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleLifeTime(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleLifeTime(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleRotationSpeed(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleRotationSpeed(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleSpeed(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleSpeed(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleStartingScale(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleStartingScale(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleEndingScale(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleEndingScale(ParticleSystem& self, lua_State* L);
    static int LuaSetParticleDirection(ParticleSystem& self, lua_State* L);
    static int LuaGetParticleDirection(ParticleSystem& self, lua_State* L);
    static int LuaReset(ParticleSystem& self, lua_State* L);
    static int LuaClone(ParticleSystem& self, lua_State* L);
    static int LuaWarmUp(ParticleSystem& self, lua_State* L);
};

// These functions use nothing beyond ParticleSystemBase in their signatures, so they can be shared
// by the tables of classes derived from it. A method that needs the emitter or the settings of
// single particles belongs in ParticleSystemScript.
struct ParticleSystemBaseScript {
    static int LuaSetSrcBlendFactor(ParticleSystemBase& self, lua_State* L);
    static int LuaGetSrcBlendFactor(ParticleSystemBase& self, lua_State* L);
    static int LuaSetDstBlendFactor(ParticleSystemBase& self, lua_State* L);
    static int LuaGetDstBlendFactor(ParticleSystemBase& self, lua_State* L);
    static int LuaIsInViewport(ParticleSystemBase& self, lua_State* L);
    static int LuaSetHUDObject(ParticleSystemBase& self, lua_State* L);
    static int LuaIsHUDObject(ParticleSystemBase& self, lua_State* L);
    static int LuaSetUseLocalCoordinates(ParticleSystemBase& self, lua_State* L);
    static int LuaGetUseLocalCoordinates(ParticleSystemBase& self, lua_State* L);
};

struct SoundScript {
    static int GetFileName(Sound& self, lua_State* L);
    static int Play(Sound& self, lua_State* L);
    static int Stop(Sound& self, lua_State* L);
    static int Pause(Sound& self, lua_State* L);
    static int Rewind(Sound& self, lua_State* L);
    static int IsPlaying(Sound& self, lua_State* L);
    // A number read with CheckScriptFloat is narrowed from Lua's double to a float. A volume of
    // 0.1 becomes about 0.1000000015, so a script that sets it and compares the value read back
    // with 0.1 finds them different. Something that is not a number raises an error in the calling
    // script.
    static int SetVolume(Sound& self, lua_State* L);
    static int GetVolume(Sound& self, lua_State* L);
    static int SetPitch(Sound& self, lua_State* L);
    static int GetPitch(Sound& self, lua_State* L);
    static int SetIntensity(Sound& self, lua_State* L);
    static int GetIntensity(Sound& self, lua_State* L);
    static int SetLooping(Sound& self, lua_State* L);
    static int GetLooping(Sound& self, lua_State* L);
};

// The "Sprite" table's own (the game-object methods come first in the table). Indices are 0-based;
// counts and indices are pushed unsigned.
struct SpriteScript {
    static int SetFlipHorizontal(Sprite& self, lua_State* L);
    static int GetFlipHorizontal(Sprite& self, lua_State* L);
    static int SetFlipVertical(Sprite& self, lua_State* L);
    static int GetFlipVertical(Sprite& self, lua_State* L);
    static int GetCurrentFrameDelay(Sprite& self, lua_State* L);
    static int GetFrameDelay(Sprite& self, lua_State* L);
    // With 0-based indices the last frame is the count minus one: four frames have the indices 0
    // to 3. Script loops that run from 1 to the count, as is usual in Lua, would miss the first
    // frame and go one past the last.
    static int GetFramesCount(Sprite& self, lua_State* L);
    static int GetFrameWidth(Sprite& self, lua_State* L);
    static int GetFrameHeight(Sprite& self, lua_State* L);
    // An index read with CheckScriptInt32 is cut toward zero, so 2.9 selects frame 2 and -0.5
    // becomes 0. Larger values keep their low 32 bits: 4294967297 turns into 1 and 3000000000 into
    // -1294967296. NaN and infinity become 0.
    static int SetCurrentFrameIndex(Sprite& self, lua_State* L);
    static int GetCurrentFrameIndex(Sprite& self, lua_State* L);
    static int IsEndOfAnimation(Sprite& self, lua_State* L);
    static int SetLoop(Sprite& self, lua_State* L);
    static int GetLoop(Sprite& self, lua_State* L);
    static int GoToFirstFrame(Sprite& self, lua_State* L);
    static int GoToLastFrame(Sprite& self, lua_State* L);
    static int SetAnimationSpeed(Sprite& self, lua_State* L);
    static int GetAnimationSpeed(Sprite& self, lua_State* L);
    static int Play(Sprite& self, lua_State* L);
    static int Stop(Sprite& self, lua_State* L);
    static int IsPlaying(Sprite& self, lua_State* L);
    static int Pause(Sprite& self, lua_State* L);
    static int IsPaused(Sprite& self, lua_State* L);
    static int GetAnimationsCount(Sprite& self, lua_State* L);
    static int SetCurrentAnimationIndex(Sprite& self, lua_State* L);
    static int GetCurrentAnimationIndex(Sprite& self, lua_State* L);
    static int SetCurrentAnimationName(Sprite& self, lua_State* L);
    static int GetCurrentAnimationName(Sprite& self, lua_State* L);
    static int IsInViewport(Sprite& self, lua_State* L);
    static int SetHUDObject(Sprite& self, lua_State* L);
    static int IsHUDObject(Sprite& self, lua_State* L);
    static int SetCollisionActorIndex(Sprite& self, lua_State* L);
    static int SetVisibleCollisionData(Sprite& self, lua_State* L);
    static int GetVisibleCollisionData(Sprite& self, lua_State* L);
    static int SetCollisionDataColor(Sprite& self, lua_State* L);
    static int GetCollisionDataColor(Sprite& self, lua_State* L);
    static int SetVisibleBoundingRectangle(Sprite& self, lua_State* L);
    static int GetVisibleBoundingRectangle(Sprite& self, lua_State* L);
    static int SetBoundingRectangleColor(Sprite& self, lua_State* L);
    static int GetBoundingRectangleColor(Sprite& self, lua_State* L);
    // CloneForScript sets "self" in the copy's own thread before it runs the source's chunk there.
    // In the other order, top-level code that uses "self" would not find the copy. A copy without
    // a script thread skips both steps and is still handed to the caller.
    static int Clone(Sprite& self, lua_State* L);
};

struct SpriteAnimationScript {
    static int SetName(SpriteAnimation& self, lua_State* L);
    static int GetName(SpriteAnimation& self, lua_State* L);
    static int GetFrameWidth(SpriteAnimation& self, lua_State* L);
    static int GetFrameHeight(SpriteAnimation& self, lua_State* L);
    static int GetFramesCount(SpriteAnimation& self, lua_State* L);
    static int GetFrameDelay(SpriteAnimation& self, lua_State* L);
    // The loop range is set by two separate calls, so a script that moves it has a moment with one
    // old and one new end. Going from 0..3 to 5..8 with the start first can pass through 5..3;
    // setting the end first passes through 0..8.
    static int SetLoopStartingFrame(SpriteAnimation& self, lua_State* L);
    static int GetLoopStartingFrame(SpriteAnimation& self, lua_State* L);
    static int SetLoopEndingFrame(SpriteAnimation& self, lua_State* L);
    static int GetLoopEndingFrame(SpriteAnimation& self, lua_State* L);
};

// The struct declares queries and no setters, so scripts can read what a broadcast says about a
// session but have no method here to change it.
struct TavBroadcastScript {
    static int LuaGetHostName(TavBroadcast& self, lua_State* L);
    static int LuaGetNetworkID(TavBroadcast& self, lua_State* L);
    static int LuaGetSessionMaxPlayers(TavBroadcast& self, lua_State* L);
    static int LuaGetSessionPlayersNumber(TavBroadcast& self, lua_State* L);
    static int LuaIsPasswordProtected(TavBroadcast& self, lua_State* L);
};

// A group has entries to query, add and remove players, while creating and destroying a group are
// declared in TavNetScript, since those calls need the network object rather than an existing
// group.
struct TavGroupScript {
    static int LuaGetName(TavGroup& self, lua_State* L);
    static int LuaGetID(TavGroup& self, lua_State* L);
    static int LuaGetSize(TavGroup& self, lua_State* L);
    static int LuaGetOwner(TavGroup& self, lua_State* L);
    static int LuaQueryPlayer(TavGroup& self, lua_State* L);
    static int LuaRemovePlayer(TavGroup& self, lua_State* L);
    static int LuaAddPlayer(TavGroup& self, lua_State* L);
};

struct TavNetScript {
    static int LuaAddBaseNetObject(TavNet& self, lua_State* L);
    static int LuaRemoveNetObjectsControlledBy(TavNet& self, lua_State* L);
    static int LuaCreateGroup(TavNet& self, lua_State* L);
    static int LuaDestroyGroup(TavNet& self, lua_State* L);
    // Sending to one player has a function of its own because a Lua table holds one value for a
    // name. Two C++ overloads could not both be found under "SendTextMessage", so the variants are
    // told apart by name; the data messages follow the same pattern.
    static int LuaSendTextMessage(TavNet& self, lua_State* L);
    static int LuaSendTextMessageToPlayer(TavNet& self, lua_State* L);
    static int LuaSendDataMessage(TavNet& self, lua_State* L);
    static int LuaSendDataMessageToPlayer(TavNet& self, lua_State* L);
    static int LuaQueryPlayer(TavNet& self, lua_State* L);
    static int LuaQueryGroup(TavNet& self, lua_State* L);
    static int LuaGetSessionPlayers(TavNet& self, lua_State* L);
    static int LuaGetSessionPlayersNumber(TavNet& self, lua_State* L);
    static int LuaGetLocalPlayer(TavNet& self, lua_State* L);
    static int LuaGetBroadcastTimeOut(TavNet& self, lua_State* L);
};

// Scripts get queries here and nothing that changes a player. Removing the objects that a player
// controls is a matter for TavNetScript.
struct TavPlayerScript {
    static int LuaGetName(TavPlayer& self, lua_State* L);
    static int LuaIsLocal(TavPlayer& self, lua_State* L);
    static int LuaIsHost(TavPlayer& self, lua_State* L);
    static int LuaGetID(TavPlayer& self, lua_State* L);
    static int LuaGetPingTime(TavPlayer& self, lua_State* L);
};

// The "Text" table's own, with the shared Clone and SetHUDObject (the game-object methods come
// first in the table).
struct TextScript {
    static int SetText(Text& self, lua_State* L);
    static int GetText(Text& self, lua_State* L);
    // The HUD pair is declared for texts, sprites, tile maps and particle systems separately,
    // because GameObjectScript has no such functions. A plain GameObject therefore offers neither
    // name to a script.
    static int SetHUDObject(Text& self, lua_State* L);
    static int IsHUDObject(Text& self, lua_State* L);
    // When the text's own Clone gives null, CloneForScript returns 0, meaning no results, and a
    // script that assigns the call to a variable gets nil. Scripts can test for that before they
    // add the copy to a layer.
    static int Clone(Text& self, lua_State* L);
};

// Tile entry, n, n frame entries, n delays.
struct TileBankScript {
    // The second argument decides where the delays begin. For SetAnimation(7, 3, 10, 11, 12, 1, 1,
    // 2) the tile entry is 7, the frames are at stack indices 3 to 5 and the delays at 6 to 8. In
    // general frame i, counted from 0, is at 3 + i and its delay at 3 + n + i, so n frames take 2
    // + 2n arguments.
    static int SetAnimation(TileBank& self, lua_State* L);
};

// The "TileMap" table's own, with the shared Clone, SetHUDObject and IsHUDObject (the game-object
// methods come first in the table).
struct TileMapScript {
    static int GetColumnsCount(TileMap& self, lua_State* L);
    static int GetRowsCount(TileMap& self, lua_State* L);
    static int GetVisibleTile(TileMap& self, lua_State* L);
    static int SetFlipHorizontal(TileMap& self, lua_State* L);
    static int GetFlipHorizontal(TileMap& self, lua_State* L);
    static int SetFlipVertical(TileMap& self, lua_State* L);
    static int GetFlipVertical(TileMap& self, lua_State* L);
    static int SetTile(TileMap& self, lua_State* L);
    static int GetTile(TileMap& self, lua_State* L);
    static int SetVisibleTile(TileMap& self, lua_State* L);
    static int ShowAllTiles(TileMap& self, lua_State* L);
    static int HideAllTiles(TileMap& self, lua_State* L);
    static int SetHUDObject(TileMap& self, lua_State* L);
    static int IsHUDObject(TileMap& self, lua_State* L);
    // A cloned tile map belongs to its script value until a layer takes it. A script that drops
    // the value before then loses the copy when Lua collects it, so the copy has to be added or
    // kept in a variable.
    static int Clone(TileMap& self, lua_State* L);
};

// Names such as SetClearColor and GetName appear in LevelScript or elsewhere too, apart from the
// prefix. They do not clash, because each struct is a scope of its own in C++ and each class has
// its own table in Lua; the receiver decides which function runs.
struct ViewportScript {
    static int GetWidth(Viewport& self, lua_State* L);
    static int GetHeight(Viewport& self, lua_State* L);
    static int Set(Viewport& self, lua_State* L);
    static int Get(Viewport& self, lua_State* L);
    static int SetWidth(Viewport& self, lua_State* L);
    static int SetHeight(Viewport& self, lua_State* L);
    static int SetPosition(Viewport& self, lua_State* L);
    static int SetPositionX(Viewport& self, lua_State* L);
    static int SetPositionY(Viewport& self, lua_State* L);
    static int GetPosition(Viewport& self, lua_State* L);
    static int GetPositionX(Viewport& self, lua_State* L);
    static int GetPositionY(Viewport& self, lua_State* L);
    static int SetClearColor(Viewport& self, lua_State* L);
    static int GetClearColor(Viewport& self, lua_State* L);
    static int SetCamera(Viewport& self, lua_State* L);
    static int GetCamera(Viewport& self, lua_State* L);
    static int SetName(Viewport& self, lua_State* L);
    static int GetName(Viewport& self, lua_State* L);
    static int SetBackground(Viewport& self, lua_State* L);
    static int GetBackground(Viewport& self, lua_State* L);
};

}  // namespace Tavrin
