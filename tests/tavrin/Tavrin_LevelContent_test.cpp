// The shipped levels (made by tools/make_levels.py from tools/levels/): their static-collision
// files and tile maps read back through the engine's own readers, and their level scripts run in a
// Lua state where every class the game and the framework register is a recording stand-in, so
// that a script that names an unknown class, method or global fails, and what it builds can be
// checked against what the game's classes look up by name.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "collision/Collision_TileMap.h"
#include "game/QuorrinLevelNeeds.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_TileMap.h"

namespace {

// The environment variable takes precedence over the path compiled in as TAVRIN_TEST_SOURCE_DIR,
// so a test binary can read its levels from another tree without a rebuild. The callers add their
// own "/", so neither value needs one at its end.
std::string SourceDir() {
    if (const char* dir = std::getenv("TAVRIN_SOURCE_DIR")) return dir;
    return TAVRIN_TEST_SOURCE_DIR;
}

// Gives back the file's bytes unchanged: binary mode stops newline translation, so the size handed
// to the parsers is the size on disk. It returns false only when the file can't be opened, and
// then leaves `out` as it was. An empty file counts as read and gives an empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// "Resources\\Levels\\X\\y" as the scripts write it, as a path in the source tree.
std::string SourcePath(std::string resourcePath) {
    // The scripts write Windows separators, which opendir and ifstream on a POSIX system would
    // take as part of a file name. For example, Resources\Animations\Strips\a.png becomes
    // Resources/Animations/Strips/a.png below the source folder.
    for (char& c : resourcePath)
        if (c == '\\') c = '/';
    return SourceDir() + "/" + resourcePath;
}

using Level = Quorrin::LevelNeeds::PlayableLevel;
using Quorrin::LevelNeeds::PlayableLevels;

// --- the files, through the engine's readers ---

std::vector<std::string> FilesOf(const std::string& folder, const std::string& ending) {
    // A folder that can't be opened gives an empty list, not an error, so a caller that needs
    // files has to count them, as the tile map test does with `maps`. The order is whatever
    // readdir gives, and nothing may depend on it.
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return files;
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        // The strict size comparison does two jobs: it keeps the subtraction from wrapping below
        // zero for names shorter than the ending, and it leaves out a file called just ".tmap",
        // which has no stem. For "vines.tmap" and ".tmap" the comparison starts at 10 - 5 = 5.
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            files.push_back(folder + "/" + name);
    }
    // Reached on each path where opendir succeeded, since the loop has no early return. The names
    // were copied into strings first, because the dirent data belongs to the directory stream.
    closedir(dir);
    return files;
}

TEST(LevelContent, StaticCollisionFilesReadBackWithFloorsAndKnownIds) {
    // The segment ids accepted in level files. A level that brings in a new id fails below until
    // the id is added here, which makes the addition a deliberate step. Id 0 is the floor, and
    // each level needs at least one segment of it.
    const std::set<std::int32_t> known = {0, 1, 2, 4, 11};
    for (const Level& level : PlayableLevels()) {
        SCOPED_TRACE(level.script);
        std::string text;
        // The reads are ASSERTs because the checks that follow would only report noise on empty
        // text. An ASSERT leaves the whole test, so the levels after a failing one are not looked
        // at in that run; the SCOPED_TRACE above tells which level it was.
        ASSERT_TRUE(ReadFile(SourceDir() + "/Resources/Levels/" + level.script + "/static.txt", text));
        Tavrin::StaticCollisionText shapes;
        ASSERT_TRUE(Tavrin::ParseStaticCollisionText(text.data(), text.size(), shapes));
        // The count on the file's second line is what was read: nothing was cut short.
        std::istringstream lines(text);
        std::string header;
        // If the second line does not start with a number, the extraction leaves 0 here, and the
        // comparison then fails for any file from which segments were read. The header line is
        // skipped without being checked, as the parser has already accepted the file.
        std::size_t count = 0;
        std::getline(lines, header);
        lines >> count;
        EXPECT_EQ(shapes.segments.size(), count);
        bool floor = false;
        for (const auto& segment : shapes.segments) {
            EXPECT_TRUE(known.count(segment.id)) << "segment id " << segment.id;
            floor = floor || segment.id == 0;
            // Both coordinates are compared exactly, with no tolerance: only a segment whose two
            // ends are the same point is refused. A very short one, or one that is purely
            // horizontal or vertical, passes.
            EXPECT_FALSE(segment.a.x == segment.b.x && segment.a.y == segment.b.y) << "a segment of no length";
        }
        EXPECT_TRUE(floor) << "no floor (id 0)";
        for (const auto& circle : shapes.circles) EXPECT_GT(circle.radius, 0.0f);
    }
}

// Each climbing or danger map's drawn cells (.tmap) and collision cells (.cmap) describe the same cells, the
// collision cell referring to tile Row x 16 + Column of the drawn one, with a tile value the
// classes test: 2 ladder, 3 vine, 4 danger.
TEST(LevelContent, TileMapsReadBackAndAgreeCellForCell) {
    // Counts the drawn maps of all levels, the terrain maps included, because it goes up before
    // those are skipped. Without the count, an empty or misplaced level folder would give no
    // files, run no checks and pass.
    int maps = 0;
    for (const Level& level : PlayableLevels()) {
        for (const std::string& drawnPath : FilesOf(SourceDir() + "/Resources/Levels/" + level.script, ".tmap")) {
            SCOPED_TRACE(drawnPath);
            ++maps;
            std::string drawn, cells;
            ASSERT_TRUE(ReadFile(drawnPath, drawn));
            Tavrin::TileMapText text;
            ASSERT_TRUE(Tavrin::ParseTileMapText(drawn.data(), drawn.size(), text));
            ASSERT_FALSE(text.cells.empty());
            // The drawn ground has no collision cells of its own: its floors are static segments.
            if (drawnPath.find("/terrain") != std::string::npos) continue;
            // The collision file sits beside the drawn one under the same stem. Dropping the last
            // 5 characters removes ".tmap", so a path ending in "ladders.tmap" leads to
            // "ladders.cmap". A drawn map without its partner fails here.
            ASSERT_TRUE(ReadFile(drawnPath.substr(0, drawnPath.size() - 5) + ".cmap", cells));
            Collision2D::TileMap collision;
            ASSERT_TRUE(collision.ReadText(cells.data(), cells.size()));
            ASSERT_FALSE(text.cells.empty());
            EXPECT_EQ(collision.GetDimension(), 32);
            std::size_t used = 0;
            // Counts the occupied cells of the whole collision grid. The loop further down only
            // goes from drawn cells to collision cells, so it can't notice a collision cell where
            // nothing is drawn; such an invisible ladder or hazard shows up as a count that is too
            // high.
            for (std::int32_t c = 0; c < collision.GetColumns(); ++c)
                for (std::int32_t r = 0; r < collision.GetRows(); ++r) used += collision.IsCellUsed(c, r) ? 1 : 0;
            EXPECT_EQ(used, text.cells.size());
            for (const auto& cell : text.cells) {
                // The bounds check must come before GetCellAt, and both it and the null check are
                // ASSERTs because the lines after them read through `at`.
                ASSERT_TRUE(collision.IsCellInside(cell.column, cell.row)) << cell.column << "," << cell.row;
                const Collision2D::Cell* at = collision.GetCellAt(cell.column, cell.row);
                ASSERT_NE(at, nullptr);
                // The tile bank is 16 tiles wide and its tiles are numbered row by row from 0. A
                // drawn cell with tileRow 2 and tileColumn 3 must therefore have the collision
                // index 2 * 16 + 3 = 35.
                EXPECT_EQ(at->myTileIndex, cell.tileRow * 16 + cell.tileColumn);
                const std::uint8_t value = at->GetCurrentId();
                EXPECT_TRUE(value == 2 || value == 3 || value == 4) << "tile value " << int(value);
            }
        }
    }
    // A lower bound on the total, 15 maps, which stands for three in each of five levels. It does
    // not look at the levels one by one: one level with two maps still passes if another has four.
    EXPECT_GE(maps, 5 * 3);
}

// --- the scripts, run against recording stand-ins ---

// Every class a level script may name: the game's and the framework's script classes.
const char* const kClasses =
    "Arrow2Class Arrow3Class ArrowClass backclass backMenuclass bg2Class bg3Class bg4Class bgClass boulder2Class "
    "boulder3Class boulder4Class boulderClass Check2Class Check3Class Check4Class CheckClass Control1_Class "
    "Control2_Class Control3_Class copy1enemy1Class copy1Story_Class CreditClass CursorClass diagonalBulletClass "
    "diagonalShooterClass Door2Class DoorClass enemy1Class enemyPatrol ExitClass fogClass Friend_Class FullClass "
    "GoMainClass GoToMain Hazard2Class Hazard2ShooterClass Hazard2VisClass Hazard2VisShooterClass Hazard3VisClass "
    "Hazard3VisShooterClass Hazard4VisClass Hazard4VisShooterClass HazardClass HazardShooterClass HazardVisClass "
    "HazardVisShooterClass Hidden2Class HiddenClass hit2Class hit3Class hitClass HUD2class HUD3class HUDclass "
    "LevelClass LoadClass LoadingClass LogoClass LoverClass MuteClass OptionClass OptionGamClass PauseClass "
    "Player2Class Player3Class Player4Class Player5Class PlayerClass QuitClass QuoteClass RestartClass ResumeClass "
    "Shooter2Class Shooter3Class ShooterClass SpikeClass StartClass Story10_Class Story12_Class Story13_Class "
    "Story2_Class Story3_Class Story4_Class Story5_Class Story6_Class Story7_Class Story8_Class Story9_Class "
    "Story_Class Switch1Class Switch21Class Switch2Class Switch3Class SwitchClass TransitionClass TutorialClass "
    "ClickAnyKey inquoteClass inquote1Class inquote2Class inquote3Class inquote4Class inquote5Class inquote6Class "
    "inquote7Class inquote8Class myFps timerClass CameraClass Camera2Class Camera3Class Camera4Class Camera5Class "
    "LadderClass RopeClass Rope1Class Rope3Class "
    "Sprite TileMap Text Camera Layer Viewport SpriteAnimation TileBank CollisionActor CollisionAnimation "
    "CollisionFrame DynamicObject CollisionTileMap TavRect MassProperties GravityForce";

// The stand-ins. A method that no engine or game class has, a global the engine does not set
// and a method called with '.' in place of ':' raise an error.
const char* const kStandIns = R"lua(
local methods = {}
for m in ([[SetName SetClearBackBuffer SetClearColor SetScale AddLayer SetCollisionProperties
  ReadInformation_StaticCollision AddGameObject SetPosition SetZOrder MakeActiveListener SetCamera
  AddViewport SetHUDObject SetLoop SetFlipHorizontal SetOpacity SetVisible AddCollision
  AddPhysicalProperties AddForce AddCollisionData SetBoundingRectangle AddCollisionFrame
  AddCollisionAnimation SetCollisionType SetZCollision SetCanCollid GetCollisionId
  ReadInformation SetCollisionActorIndex SetUpdateOnIdle SetCollisionThickness GetLayersCount]]):gmatch("%S+") do methods[m] = true end

Placed = {}       -- every object added to a layer, in order
Layers = {}
Viewports = {}
Animations = {}   -- every SpriteAnimation made
Files = {}        -- every file a script names

local handlers = {}
function handlers.SetName(t, name) t.name = name end
function handlers.SetPosition(t, p) t.x, t.y = p.X, p.Y end
function handlers.SetZCollision(t, z) t.z = z end
function handlers.SetCanCollid(t, g, flag) t.can[g] = flag end
function handlers.SetCollisionType(t, geometry) t.geometry = geometry end
function handlers.SetVisible(t, v) t.visible = v end
function handlers.SetLoop(t, v) t.loop = v end
function handlers.SetHUDObject(t, v) t.hud = v end
function handlers.AddCollisionData(t, actor) t.actor = actor end
function handlers.AddCollision(t, c) t.collision = c end
function handlers.AddPhysicalProperties(t, m) t.body = m end
function handlers.AddLayer(level, layer) layer.index = #Layers; Layers[#Layers + 1] = layer end
function handlers.AddViewport(level, v) Viewports[#Viewports + 1] = v end
function handlers.GetLayersCount(level) return #Layers end
function handlers.SetCamera(v, c) v.camera = c end
function handlers.GetCollisionId(layer) return layer.index end
function handlers.ReadInformation_StaticCollision(layer, path) Files[#Files + 1] = path end
function handlers.ReadInformation(map, path) Files[#Files + 1] = path end
function handlers.AddGameObject(layer, o)
  assert(rawget(o, "layer") == nil, "an object added twice: " .. tostring(rawget(o, "name")))
  o.layer = layer.index
  Placed[#Placed + 1] = o
end

local function Object(class, args)
  local t = {class = class, args = args, can = {}, visible = true, loop = true}
  return setmetatable(t, {__index = function(_, k)
    if not methods[k] then error("no method " .. tostring(k) .. " on " .. class, 2) end
    return function(self, ...)
      if self ~= t then error(k .. " called without ':' on " .. class, 2) end
      local h = handlers[k]
      if h then return h(t, ...) end
    end
  end})
end

for class in (CLASSES):gmatch("%S+") do
  local ctor = function(...) return Object(class, {...}) end
  _G[class] = setmetatable({new = ctor}, {__call = function(cls, ...) return cls.new(...) end})
end
SpriteAnimation.new = function(path, columns, rows, ...)
  local a = Object("SpriteAnimation", {})
  a.path, a.columns, a.rows, a.delays = path, columns, rows, select("#", ...)
  Animations[#Animations + 1] = a
  return a
end
local tilemap = function(class)
  return function(columns, rows, bank, file)
    local m = Object(class, {})
    m.columns, m.rows = columns, rows
    if file then Files[#Files + 1] = file end
    return m
  end
end
for _, c in ipairs({"LadderClass", "RopeClass", "Rope1Class", "Rope3Class", "TileMap"}) do
  _G[c].new = tilemap(c)
end
self = Object("Level", {})
Random = {SetSeed = function(seed) Seed = seed end}
CLASSES = nil
setmetatable(_G, {__index = function(_, k) error("unknown global " .. tostring(k), 2) end})
)lua";

// A C++ copy of one object that a script added to a layer, so that the checks need no Lua stack.
// `anims` and `frames` run in parallel: frames[i] is the frame count of anims[i], in the order the
// animations were passed to the constructor. `group` is the z value of the collision object, and
// -1 means that there is no collision object or that its z was not set.
struct Placed {
    std::string name, cls;
    int layer = -1;
    std::vector<std::string> anims;
    std::vector<int> frames;
    bool collision = false, body = false, visible = true, loop = true, hud = false;
    int group = -1;
};

// What the animation manifest says, keyed by animation name. If a name is listed twice, the later
// line replaces the earlier one.
struct Manifest {
    std::map<std::string, int> frames;
    std::map<std::string, bool> loops;
};

// Reads one animation per line. A line must yield all eleven fields to count, so a short or
// malformed one is skipped quietly, and a missing file gives an empty manifest. Either shows up
// later as an animation name that is not in the manifest. As an example, "walk walk.png 64 64 8 2
// 0 0 12 0.1 loop" stores 12 frames and a loop flag of true for "walk".
Manifest ReadManifest() {
    Manifest manifest;
    std::ifstream in(SourceDir() + "/Resources/Animations/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, file, loop;
        int cw, ch, cols, rows, row, first, frames;
        double time;
        if (fields >> name >> file >> cw >> ch >> cols >> rows >> row >> first >> frames >> time >> loop) {
            manifest.frames[name] = frames;
            // Only the exact word "loop" counts as looping; any other word in the last field is
            // stored as false.
            manifest.loops[name] = loop == "loop";
        }
    }
    return manifest;
}

// Fields of the recorded objects are read raw: their metatables answer unknown keys with an error.
void RawField(lua_State* L, int index, const char* field) {
    // Pushes the field's value, or nil, and the caller has to pop it. `index` must be an absolute
    // stack position: the key is pushed before lua_rawget looks at the table, so -1 would then
    // mean the key and not the table. That is why callers pass lua_gettop(L).
    lua_pushstring(L, field);
    lua_rawget(L, index);
}

// Leaves the stack as it found it and gives an empty string for a field that is absent or not a
// string. A number also passes lua_isstring and comes back as its text. The value is copied before
// the pop, since Lua may free the string once nothing refers to it.
std::string StringField(lua_State* L, int index, const char* field) {
    RawField(L, index, field);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

// Gives each level a Lua state of its own, so that globals and recorded objects from one script
// can't reach the next. A test first calls Run, then reads the record through Objects and
// StringsOf, which copy what they find into C++ values.
class LevelScript : public ::testing::TestWithParam<Level> {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushstring(L, kClasses);
        lua_setglobal(L, "CLASSES");
        ASSERT_EQ(luaL_dostring(L, kStandIns), 0) << lua_tostring(L, -1);
    }
    // Closing the state frees every recorded table, which is harmless to the results because
    // Objects and StringsOf return copies.
    void TearDown() override { lua_close(L); }

    // Runs the level's script and its Constructor; empty on success, else the error.
    std::string Run(const std::string& source) {
        // The load puts either the compiled chunk or an error message on the stack, and the call
        // is made only in the first case. Whichever step fails, exactly one message is on top, so
        // one branch serves both. The script's name is passed as the chunk name and so turns up in
        // the messages.
        if (luaL_loadbuffer(L, source.data(), source.size(), GetParam().script) != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        lua_getglobal(L, "Constructor");
        if (lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return {};
    }

    // Turns the Lua list `Placed` into C++ values in the order in which the script added the
    // objects. Each turn of the loop pops all that it pushed, so that -1 means the list again when
    // the next element is fetched.
    std::vector<Placed> Objects() {
        std::vector<Placed> out;
        lua_getglobal(L, "Placed");
        const int count = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            // Kept as an absolute position, because the reads below pile values on top of the
            // object and a relative index would move with each of them.
            const int t = lua_gettop(L);
            Placed p;
            p.name = StringField(L, t, "name");
            p.cls = StringField(L, t, "class");
            RawField(L, t, "layer");
            p.layer = static_cast<int>(lua_tointeger(L, -1));
            RawField(L, t, "collision");
            if (lua_istable(L, -1)) {
                p.collision = true;
                RawField(L, lua_gettop(L), "z");
                // The z comes from SetZCollision on the collision object, not from the game object
                // itself. A collision object for which it was not called keeps -1, which no need
                // that asks for a group accepts.
                p.group = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : -1;
                lua_pop(L, 1);
            }
            // Removes the collision value and the layer below it; the z was popped inside the
            // branch, so the count is the same with or without a collision object.
            lua_pop(L, 2);
            RawField(L, t, "body");
            p.body = !lua_isnil(L, -1);
            RawField(L, t, "visible");
            p.visible = lua_toboolean(L, -1) != 0;
            RawField(L, t, "loop");
            p.loop = lua_toboolean(L, -1) != 0;
            RawField(L, t, "hud");
            p.hud = lua_toboolean(L, -1) != 0;
            lua_pop(L, 4);
            RawField(L, t, "args");
            const int args = static_cast<int>(lua_objlen(L, -1));
            for (int a = 1; a <= args; ++a) {
                lua_rawgeti(L, -1, a);
                // Constructor arguments may be numbers, strings or tables, and only animations
                // matter here. The table test has to come first, as a raw read is valid only on
                // tables; a plain table without a class gives an empty string and is passed over.
                if (lua_istable(L, -1) && StringField(L, lua_gettop(L), "class") == "SpriteAnimation") {
                    p.anims.push_back(StringField(L, lua_gettop(L), "name"));
                    // The number of arguments after path, columns and rows, one delay per frame. A
                    // SpriteAnimation made with 12 delays is recorded as having 12 frames,
                    // whatever its grid could hold.
                    RawField(L, lua_gettop(L), "delays");
                    p.frames.push_back(static_cast<int>(lua_tointeger(L, -1)));
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 2);
            out.push_back(p);
        }
        lua_pop(L, 1);
        return out;
    }

    // Reads one string from each element of a global list. With a field name the elements are
    // recorded objects and the field is taken from each; with a null field the elements are the
    // strings themselves, as in `Files`.
    std::vector<std::string> StringsOf(const char* global, const char* field) {
        std::vector<std::string> out;
        lua_getglobal(L, global);
        const int count = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(field ? StringField(L, lua_gettop(L), field) : lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }

    lua_State* L = nullptr;
};

// What is wrong with a level's objects, one line per fault naming the level and the object.
std::vector<std::string> ContentFaults(const std::string& level, const std::string& player,
                                       const std::vector<Placed>& objects) {
    using namespace Quorrin::LevelNeeds;
    std::vector<std::string> faults;
    // Looks for the first object that has both the needed name and a fitting class. An object with
    // the right name but the wrong class doesn't end the search, so a later one may still meet the
    // need; if none does, the need is reported as missing.
    for (const Need& need : NeedsOf(player)) {
        const Placed* found = nullptr;
        for (const Placed& p : objects) {
            if (p.name != need.name) continue;
            // A need without classes accepts any object of that name that has at least one
            // animation. With classes listed the start value is false, and one match is enough.
            bool classOk = need.classes.empty() ? !p.anims.empty() : false;
            for (const std::string& c : need.classes) classOk = classOk || p.cls == c;
            if (classOk) {
                found = &p;
                break;
            }
        }
        const std::string where = level + ": \"" + need.name + "\"";
        if (!found) {
            faults.push_back(where + " is missing");
            // Each check below reads through `found`, so a missing object yields this one fault
            // and no others. An object that was found can yield several, one for each property
            // that falls short.
            continue;
        }
        // The cast keeps the comparison signed, as the needed number is an int.
        if (static_cast<int>(found->anims.size()) < need.animations)
            faults.push_back(where + " has " + std::to_string(found->anims.size()) + " animations, needs " +
                             std::to_string(need.animations));
        // Only the first animation is held to a frame count. The test for an empty list guards
        // frames[0], since a need can match by class an object that has no animation at all.
        if (need.firstFrames > 0 && (found->frames.empty() || found->frames[0] < need.firstFrames))
            faults.push_back(where + "'s first animation has fewer than " + std::to_string(need.firstFrames) +
                             " frames");
        if (need.once && found->loop) faults.push_back(where + " loops its animation");
        if (need.collision && !found->collision) faults.push_back(where + " has no collision object");
        if (need.body && !found->body) faults.push_back(where + " has no rigid body");
        // A negative group in the need means that any group will do, including none.
        if (need.group >= 0 && found->group != need.group)
            faults.push_back(where + " is in collision group " + std::to_string(found->group) + ", needs " +
                             std::to_string(need.group));
    }
    // Each family is a set of interchangeable classes, of which the level must hold at least one
    // object. The message names the first class as the family's representative, so a family must
    // not be empty.
    for (const auto& family : FamiliesOf(player)) {
        bool any = false;
        for (const Placed& p : objects)
            for (const std::string& c : family) any = any || p.cls == c;
        if (!any) faults.push_back(level + ": no object of class " + family.front());
    }
    // These needs go by class alone, whatever the object's name and whichever player the level
    // has. They apply to each object of the class, so three faulty ones give three lines, while a
    // level with none of them gives no fault here.
    for (const ClassNeed& need : ClassNeeds()) {
        for (const Placed& p : objects) {
            bool member = false;
            for (const std::string& c : need.classes) member = member || p.cls == c;
            if (!member) continue;
            const std::string where = level + ": \"" + p.name + "\" (" + p.cls + ")";
            if (static_cast<int>(p.anims.size()) < need.animations)
                faults.push_back(where + " has " + std::to_string(p.anims.size()) + " animations, needs " +
                                 std::to_string(need.animations));
            if (need.collision && !p.collision) faults.push_back(where + " has no collision object");
            if (need.body && !p.body) faults.push_back(where + " has no rigid body");
        }
    }
    // The player's sounds go to layer 1, and the level's camera is seen through viewport 0.
    bool layerOne = false;
    for (const Placed& p : objects) layerOne = layerOne || p.layer == 1;
    if (!layerOne) faults.push_back(level + ": nothing in layer 1");
    return faults;
}

TEST_P(LevelScript, RunsAgainstTheRegisteredClassesAndHoldsWhatItsClassesLookUp) {
    const Level level = GetParam();
    std::string source;
    ASSERT_TRUE(ReadFile(SourceDir() + "/Resources/Scripts/" + level.script + ".lua", source));
    // Run must come before any of the reads below, which look at the lists the script fills.
    // Comparing with an empty string makes the Lua error message part of the test's output.
    ASSERT_EQ(Run(source), "");

    // Animations: each is a strip of the manifest with the manifest's frame count.
    const Manifest manifest = ReadManifest();
    // Both calls walk the same `Animations` list in the same order, so names[i] and paths[i]
    // belong to one animation.
    const std::vector<std::string> names = StringsOf("Animations", "name");
    const std::vector<std::string> paths = StringsOf("Animations", "path");
    ASSERT_FALSE(names.empty());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An ASSERT, because the frame comparison further down uses `at`, which throws for a name
        // the manifest lacks. Since the list holds each animation the script made, passing here
        // covers the ones that objects carry too.
        ASSERT_TRUE(manifest.frames.count(names[i])) << names[i] << " is not in the manifest";
        EXPECT_EQ(paths[i], "Resources\\Animations\\Strips\\" + names[i] + ".png");
        std::ifstream strip(SourcePath(paths[i]));
        EXPECT_TRUE(strip.good()) << paths[i];
    }
    const std::vector<Placed> objects = Objects();
    for (const Placed& p : objects)
        for (std::size_t a = 0; a < p.anims.size(); ++a)
            EXPECT_EQ(p.frames[a], manifest.frames.at(p.anims[a])) << p.name << " " << p.anims[a];

    // Every file the script names exists.
    for (const std::string& file : StringsOf("Files", nullptr)) {
        // The list holds the static-collision files, those given to ReadInformation and those
        // passed to a tile map's constructor. SourcePath turns the script's backslashes into a
        // path that can be opened here.
        std::ifstream in(SourcePath(file));
        EXPECT_TRUE(in.good()) << file;
    }

    // Reports each fault as a failure of its own without stopping, so that one run shows
    // everything that has to be corrected in a level.
    for (const std::string& fault : ContentFaults(level.script, level.player, objects)) ADD_FAILURE() << fault;

    // A door's opening plays once, so that its end starts the wipe.
    for (const Placed& p : objects) {
        if (p.cls == "DoorClass" || p.cls == "Door2Class") {
            EXPECT_FALSE(p.loop) << p.name;
        }
    }
    // The menu and the cursor are screen-space objects, as the cursor measures the mouse.
    for (const Placed& p : objects) {
        if (p.name == "cursor" || p.name == "menu" || p.name == "resume") {
            EXPECT_TRUE(p.hud) << p.name;
        }
    }
}

// Makes one test per playable level and uses the script's name as its suffix. GoogleTest wants
// these names to be unique and made of letters, digits and underscores, so a script name has to
// keep to that too.
INSTANTIATE_TEST_SUITE_P(Levels, LevelScript, ::testing::ValuesIn(PlayableLevels()),
                         [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.script); });

// The check names the level and the object it lacks.
TEST(LevelContent, AMissingObjectIsNamedWithItsLevel) {
    // With no objects at all, each named need of PlayerClass is reported as missing, which lets
    // the exact wording be checked without running a script. The text is compared whole, quotation
    // marks included, so a change to the message in ContentFaults has to be made here as well.
    std::vector<Placed> objects;
    const std::vector<std::string> faults = ContentFaults("Level1", "PlayerClass", objects);
    bool named = false;
    for (const std::string& f : faults) named = named || f == "Level1: \"switch1\" is missing";
    EXPECT_TRUE(named);
}

}  // namespace
