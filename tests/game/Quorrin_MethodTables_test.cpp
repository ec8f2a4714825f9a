// The script method tables of the game classes: each holds exactly the game's published list of
// names of its kind, in order; the lists below are written out by hand from the published ones and
// are the only expectation.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/Quorrin_GameClasses.h"
#include "game/Quorrin_Climbables.h"
#include "game/Quorrin_Levels.h"
#include "game/Quorrin_MethodTables.h"
#include "game/Quorrin_MyForm0_FORM.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_LevelProps.h"
#include "game/Quorrin_Screens.h"

namespace {

using Names = std::vector<std::string>;

// Flattens a method table into plain names in table order, so a mismatch prints as readable text.
// Every list comparison below goes through this function for its actual side.
Names TableNames(const LuaMethodTable& table) {
    Names names;
    // Each name is copied into an owned string, so the later comparison is by text and not by the
    // address of a literal. Only the name is taken; what a record calls is checked by a separate
    // test.
    for (const LuaMethodEntry& entry : table) names.emplace_back(entry.name);
    return names;
}

// The table of the game class of that name; empty for a name the game does not register.
Names GameTableNames(const char* name) {
    const LuaNamedClass* scriptClass = Quorrin::FindGameScriptClass(name);
    // An unregistered class gives an empty list instead of a null dereference. Every published
    // list has at least one name, so a class missing from the registry shows up as a plain
    // mismatch in the row that asked for it.
    return scriptClass ? TableNames(scriptClass->Table()) : Names{};
}

// The engine counterpart of GameTableNames: the table is picked by C++ type at compile time, where
// the game's is looked up by name at run time. It is called inside the test body, so the engine
// tables are read when the test runs and not while this file's constants are being built.
template <class T>
Names EngineTableNames() {
    return TableNames(LuaBinding<T>::Table());
}

// Concatenates lists in argument order and keeps duplicates, since the tests compare position as
// well as content. Joining {"A", "B"} and {"C"} gives A, B, C; an empty part adds nothing. The
// result owns its copies and does not depend on the parts afterwards.
Names Join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first 100 records of the five object kinds.
const Names kCommon = {
    "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted", "GetMountSupport", "GetLayer", "SetName",
    "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge", "SetVisible", "GetVisible", "IsDestroyed",
    "SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition",
    "SetZOrder", "GetZOrder", "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle", "SetDirection",
    "SetDirectionX", "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX",
    "SetScaleY", "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY", "GetCenter",
    "GetCenterX", "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG", "SetModulationB",
    "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity", "GetOpacity",
    "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject",
    "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties",
    "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity",
    "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce",
    "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse", "GetNetworkOwner",
    "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles", "GetNumberOfCollidedLineSegments",
    "GetNumberOfCollidedTileMaps", "GetCollidedSprite", "GetCollidedTileMap", "IsCollidedWithSprite",
    "IsCollidedWithSpriteLineSegment", "IsCollidedWithSpriteCircle", "IsCollidedWithLineSegment",
    "IsCollidedWithCircle", "IsCollidedWithTileMap", "IsMyLineSegmentCollided", "IsMyCircleCollided",
    "GetTileMapNewEntries_UsingBoundingRectangle", "GetTileMapStaticEntries_UsingBoundingRectangle",
    "GetTileMapNewEntries_UsingHotSpot", "GetTileMapStaticEntries_UsingHotSpot"};

// The 100 common names come first, then 4 collision data queries and 40 sprite names, 144 in all.
// These constants are built at start-up in the order they are written, so kCommon must stay above
// every list that joins it; moved below, it would be read before it is constructed.
const Names kSprite = Join(
    {kCommon,
    {"GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData", "GetCollidedSpriteData",
     "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical", "GetCurrentFrameDelay",
     "GetFrameDelay", "GetFramesCount", "GetFrameWidth", "GetFrameHeight", "SetCurrentFrameIndex",
     "GetCurrentFrameIndex", "IsEndOfAnimation", "SetLoop", "GetLoop", "GoToFirstFrame", "GoToLastFrame",
     "SetAnimationSpeed", "GetAnimationSpeed", "Play", "Stop", "IsPlaying", "Pause", "IsPaused", "GetAnimationsCount",
     "SetCurrentAnimationIndex", "GetCurrentAnimationIndex", "SetCurrentAnimationName", "GetCurrentAnimationName",
     "IsInViewport", "SetHUDObject", "IsHUDObject", "SetCollisionActorIndex", "SetVisibleCollisionData",
     "GetVisibleCollisionData", "SetCollisionDataColor", "GetCollisionDataColor", "SetVisibleBoundingRectangle",
     "GetVisibleBoundingRectangle", "SetBoundingRectangleColor", "GetBoundingRectangleColor"}});
// 100 common names plus 4 of its own, 104 in all. The four collision data queries belong to the
// sprite list alone, which is why they are not part of kCommon.
const Names kText = Join({kCommon, {"SetText", "GetText", "SetHUDObject", "IsHUDObject"}});
const Names kCamera = Join({kCommon, {"SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener", "IsActiveListener"}});
// 100 common names plus 14 of its own. The flip and HUD names also occur in the sprite list but
// stand at other positions there, so they are spelled out again and not shared.
const Names kTileMap =
    Join({kCommon, {"GetColumnsCount", "GetRowsCount", "SetTile", "GetTile", "SetVisibleTile", "GetVisibleTile",
                   "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical", "ShowAllTiles",
                   "HideAllTiles", "SetHUDObject", "IsHUDObject"}});
const Names kSound = Join({kCommon, {"GetFileName", "Play", "Stop", "Pause", "Rewind", "IsPlaying", "SetVolume",
                                    "GetVolume", "SetPitch", "GetPitch", "SetIntensity", "GetIntensity", "SetLooping",
                                    "GetLooping"}});
// Stands alone and does not join kCommon: a level shares a few names with the objects, such as
// "SetName" and "GetLayer", but has no position, collision or physics records.
const Names kLevel = {"SetName",        "GetName",           "AddLayer",           "GetLayersCount",
                      "GetLayer",       "AddViewport",       "RemoveViewport",     "GetViewportsCount",
                      "GetViewport",    "CreateJukeBox",     "GetJukeBox",         "SetClearBackBuffer",
                      "GetClearBackBuffer", "SetClearColor", "GetClearColor",      "GetGameObjects",
                      "GetGameObjectsByName"};

// The engine's published lists the game's tables are derived from, written out from them as they
// stand (the script-only names included, where the engine's tables hold them).
const Names kEngineGameObjectHead = {"ObjectFunction", "AddManagedObject"};
// Head and tail are kept apart because they enclose the common records, and for sprites the
// collision data queries too. Without those queries the shared block is 2 + 102 + 2 = 106 names;
// with them it is 110.
const Names kEngineGameObjectTail = {"SetScript", "RunScript"};
// The common records with "ResetAge" after "GetAge" and "Destroy" after "GetVisible".
const Names kEngineCommon = {
    "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted", "GetMountSupport", "GetLayer", "SetName",
    "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge", "ResetAge", "SetVisible", "GetVisible", "Destroy",
    "IsDestroyed", "SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY",
    "SetOldPosition", "SetZOrder", "GetZOrder", "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle",
    "SetDirection", "SetDirectionX", "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale",
    "SetScaleX", "SetScaleY", "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY",
    "GetCenter", "GetCenterX", "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG",
    "SetModulationB", "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity",
    "GetOpacity", "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject",
    "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties",
    "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity",
    "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce",
    "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse", "GetNetworkOwner",
    "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles", "GetNumberOfCollidedLineSegments",
    "GetNumberOfCollidedTileMaps", "GetCollidedSprite", "GetCollidedTileMap", "IsCollidedWithSprite",
    "IsCollidedWithSpriteLineSegment", "IsCollidedWithSpriteCircle", "IsCollidedWithLineSegment",
    "IsCollidedWithCircle", "IsCollidedWithTileMap", "IsMyLineSegmentCollided", "IsMyCircleCollided",
    "GetTileMapNewEntries_UsingBoundingRectangle", "GetTileMapStaticEntries_UsingBoundingRectangle",
    "GetTileMapNewEntries_UsingHotSpot", "GetTileMapStaticEntries_UsingHotSpot"};
// A separate part because only the sprite list includes it, between the common records and the
// tail. Folding it into kEngineCommon would add four names to the text, camera, tile map and sound
// lists.
const Names kEngineCollidedData = {"GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                   "GetCollidedSpriteData"};
// Follows the shared block and precedes the kind's own names in all five object lists. The counts
// asserted below include these two among the names of the kind, not in the 106 or 110.
const Names kEngineNetworkData = {"SaveNetworkData", "LoadNetworkData"};
// Closes all five object lists, after the kind's own names, so it cannot be merged with the
// network names above.
const Names kEngineClone = {"Clone"};

// GameObject's records less "ChangeNetworkOwner" (Sprite keeps the collision data queries, the
// others drop them), then each kind's own names.
const Names kEngineSprite = Join({kEngineGameObjectHead, kEngineCommon, kEngineCollidedData, kEngineGameObjectTail,
                                  kEngineNetworkData,
                                  {"SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical",
                                   "GetCurrentFrameDelay", "GetFrameDelay", "GetFramesCount", "GetFrameWidth",
                                   "GetFrameHeight", "SetCurrentFrameIndex", "GetCurrentFrameIndex",
                                   "IsEndOfAnimation", "SetLoop", "GetLoop", "GoToFirstFrame", "GoToLastFrame",
                                   "SetAnimationSpeed", "GetAnimationSpeed", "Play", "Stop", "IsPlaying", "Pause",
                                   "IsPaused", "GetAnimationsCount", "SetCurrentAnimationIndex",
                                   "GetCurrentAnimationIndex", "SetCurrentAnimationName", "GetCurrentAnimationName",
                                   "IsInViewport", "SetHUDObject", "IsHUDObject", "SetCollisionActorIndex",
                                   "SetVisibleCollisionData", "GetVisibleCollisionData", "SetCollisionDataColor",
                                   "GetCollisionDataColor", "SetVisibleBoundingRectangle",
                                   "GetVisibleBoundingRectangle", "SetBoundingRectangleColor",
                                   "GetBoundingRectangleColor"},
                                  kEngineClone});
// 2 + 102 + 2 + 2 + 4 + 1 = 113 names. The order of the parts matters as much as their content,
// because the test compares the lists position by position.
const Names kEngineText = Join({kEngineGameObjectHead, kEngineCommon, kEngineGameObjectTail, kEngineNetworkData,
                                {"SetText", "GetText", "SetHUDObject", "IsHUDObject"}, kEngineClone});
const Names kEngineCamera =
    Join({kEngineGameObjectHead, kEngineCommon, kEngineGameObjectTail, kEngineNetworkData,
          {"SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener", "IsActiveListener"}, kEngineClone});
const Names kEngineTileMap =
    Join({kEngineGameObjectHead, kEngineCommon, kEngineGameObjectTail, kEngineNetworkData,
          {"GetColumnsCount", "GetRowsCount", "SetTile", "GetTile", "SetVisibleTile", "GetVisibleTile",
           "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical", "ShowAllTiles",
           "HideAllTiles", "SetHUDObject", "IsHUDObject"},
          kEngineClone});
const Names kEngineSound =
    Join({kEngineGameObjectHead, kEngineCommon, kEngineGameObjectTail, kEngineNetworkData,
          {"GetFileName", "Play", "Stop", "Pause", "Rewind", "IsPlaying", "SetVolume", "GetVolume", "SetPitch",
           "GetPitch", "SetIntensity", "GetIntensity", "SetLooping", "GetLooping"},
          kEngineClone});
// Opens and closes with the same two names as the object lists, but has no network data names and
// no "Clone". Taking away those four outer names leaves the 17 of kLevel in the same order.
const Names kEngineLevel = {
    "ObjectFunction", "AddManagedObject", "SetName", "GetName", "AddLayer", "GetLayersCount", "GetLayer",
    "AddViewport", "RemoveViewport", "GetViewportsCount", "GetViewport", "CreateJukeBox", "GetJukeBox",
    "SetClearBackBuffer", "GetClearBackBuffer", "SetClearColor", "GetClearColor", "GetGameObjects",
    "GetGameObjectsByName", "SetScript", "RunScript"};

// Each game class holds exactly the published list of its kind, in the published order: a name
// gained, lost or moved in the class's table or in the engine table it follows fails here.
TEST(GameMethodTables, HoldThePublishedListOfTheirKind) {
    struct Row {
        const char* className;
        // A reference is enough, since the lists at namespace scope and kForm below all outlive
        // the rows. A temporary list should not be bound here without checking its lifetime.
        const Names& published;
    };
    // Must be declared before the rows, because one of them refers to it.
    const Names kForm = {"SetName"};
    const Row rows[] = {
        {"ArrowClass", kSprite},
        {"PlayerClass", kSprite},
        {"timerClass", kText},
        {"inquote8Class", kText},
        {"CameraClass", kCamera},
        {"LadderClass", kTileMap},
        {"Rope3Class", kTileMap},
        {"SoundClass", kSound},
        {"Main_Class", kLevel},
        {"MyForm0", kForm},
    };
    // The sizes check the handwritten lists themselves before anything is compared with them. A
    // comma dropped between two names makes C++ join the literals, so "GetAge" "SetVisible" would
    // become the single name "GetAgeSetVisible" and the count would fall by one. ASSERT stops the
    // test there, so a faulty expectation is not reported as a fault of the tables.
    ASSERT_EQ(kSprite.size(), 144u);
    ASSERT_EQ(kText.size(), 104u);
    ASSERT_EQ(kCamera.size(), 105u);
    ASSERT_EQ(kTileMap.size(), 114u);
    ASSERT_EQ(kSound.size(), 114u);
    ASSERT_EQ(kLevel.size(), 17u);
    for (const Row& row : rows) {
        // All rows fail on the same source line, so the trace adds the class name to tell them
        // apart.
        SCOPED_TRACE(row.className);
        // Vector equality needs the same length and the same name at each position, so a swap of
        // two records fails too. EXPECT lets the loop go on, and one run reports all the classes
        // that differ.
        EXPECT_EQ(GameTableNames(row.className), row.published);
    }
    // Checks a sprite class and a sound class against their engine tables directly, using the same
    // rule that the next test examines name by name.
    EXPECT_TRUE(Quorrin::DerivedTableComplete(*Quorrin::FindGameScriptClass("ArrowClass"), LuaBinding<Tavrin::Sprite>::Table(),
                                              Quorrin::TableRule::kObjectMethods));
    EXPECT_TRUE(Quorrin::DerivedTableComplete(*Quorrin::FindGameScriptClass("SoundClass"), LuaBinding<Tavrin::Sound>::Table(),
                                              Quorrin::TableRule::kObjectMethods));
}

// The names only an object with a script of its own can use are left out, whatever the base.
TEST(GameMethodTables, LeaveOutTheScriptOnlyNames) {
    using Quorrin::TableRule;
    // These nine names are the whole difference between an engine object list and the game list of
    // its kind: 153 - 9 = 144 for sprites and 113 - 9 = 104 for text. The level list holds just
    // four of them, hence 21 - 4 = 17. A name added here changes those counts as well.
    for (const char* name : {"ObjectFunction", "ResetAge", "Destroy", "SetScript", "RunScript", "AddManagedObject",
                             "SaveNetworkData", "LoadNetworkData", "Clone"}) {
        EXPECT_FALSE(Quorrin::KeepsMethod(TableRule::kObjectMethods, name)) << name;
    }
    // The opposite case: without it, a rule that rejected every name would pass the loop above.
    // The samples mix common names with names that belong to particular kinds.
    for (const char* name : {"SetName", "GetPosition", "Play", "SetText", "GetLayer"})
        EXPECT_TRUE(Quorrin::KeepsMethod(TableRule::kObjectMethods, name)) << name;
}

TEST(GameMethodTables, RecordsCallTheBaseRecordsMemberFunctions) {
    // A kept record and the engine record of the same name do the same: both set the name here.
    Quorrin::SoundClass sound;
    const LuaMethodEntry* setName = nullptr;
    // Takes the record from the game class's own table, not the engine's, so the call below goes
    // through the derived record. The list test allows "SetName" only once in a sound table, so
    // running on without a break finds the same entry.
    for (const LuaMethodEntry& entry : Quorrin::SoundClass::kScriptClass.Table())
        if (std::string(entry.name) == "SetName") setName = &entry;
    // The entry is dereferenced below, so the test has to end here if it was not found. This
    // happens before the Lua state is opened, and an early return leaves nothing to close.
    ASSERT_NE(setName, nullptr);
    lua_State* L = luaL_newstate();
    // The stack of a new state is empty, so the string becomes argument 1. The object is handed to
    // the call separately and takes no stack slot.
    lua_pushstring(L, "bgm1");
    // The record is passed to its own call along with the object and the state. The result follows
    // Lua's convention of returning the number of values pushed, and a setter pushes none. EXPECT
    // is used so that a wrong result still reaches lua_close.
    EXPECT_EQ(setName->call(*setName, &sound, L), 0);
    lua_close(L);
    // Read after the state is closed, so the name has to be held by the object itself and not by a
    // string that Lua owns.
    EXPECT_STREQ(sound.GetNameValue().c_str(), "bgm1");
}

// The engine's tables hold their published lists: the game's tables are derived from them, so a
// drift of the engine fails here with the engine's name for it, beside the game class it moves.
TEST(GameMethodTables, EngineTablesHoldThePublishedLists) {
    struct Row {
        const char* kind;
        // Held by value, because EngineTableNames builds a new list on each call; the published
        // side can stay a reference to a constant.
        Names engine;
        const Names& published;
    };
    const Row rows[] = {
        {"Sprite", EngineTableNames<Tavrin::Sprite>(), kEngineSprite},
        {"Text", EngineTableNames<Tavrin::Text>(), kEngineText},
        {"Camera", EngineTableNames<Tavrin::Camera>(), kEngineCamera},
        {"TileMap", EngineTableNames<Tavrin::TileMap>(), kEngineTileMap},
        {"Sound", EngineTableNames<Tavrin::Sound>(), kEngineSound},
        {"Level", EngineTableNames<Tavrin::Level>(), kEngineLevel},
    };
    // Each kind's count as published: GameObject's 111 less "ChangeNetworkOwner", less the four
    // collision data queries but for Sprite, plus each kind's own names.
    ASSERT_EQ(kEngineSprite.size(), 153u);  // 110 + 43
    // The first figure is the shared block and the second counts the network names, the kind's own
    // names and "Clone": 2 + 4 + 1 = 7 here, and 2 + 40 + 1 = 43 for sprites.
    ASSERT_EQ(kEngineText.size(), 113u);    // 106 + 7
    ASSERT_EQ(kEngineCamera.size(), 114u);  // 106 + 8
    ASSERT_EQ(kEngineTileMap.size(), 123u); // 106 + 17
    ASSERT_EQ(kEngineSound.size(), 123u);   // 106 + 17
    // The 17 names of the game's level list plus the two at each end.
    ASSERT_EQ(kEngineLevel.size(), 21u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // If this fails together with the game class test, the cause is likely in the engine
        // table; if only the game class test fails, look at the rule or at the class's own table.
        EXPECT_EQ(row.engine, row.published);
    }
}

}  // namespace
