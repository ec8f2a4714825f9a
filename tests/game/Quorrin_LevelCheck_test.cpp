// The content check: every playable level loaded through the real level factory in the running
// game (MyGame headless, every game class registered as the program registers them, the level
// reached by the game's own level switch), and what it built held against the table of what the
// game's classes look up (game/QuorrinLevelNeeds.h): each required object by name and class, its
// animations, its collision object with its actor, the user ids of its segments, its collision
// group and its rigid body; the sounds the level object makes; the camera of viewport 0; the
// static floor and danger shapes. A fault names the level and the object.
//
// The test runs beside a Resources folder of its own: every shipped folder is a link, but Scripts
// is a folder of links, so that the test can write changed copies of a level script and of the
// factory script next to them and show that the check names what the copy lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_SpriteAnimation.h"
#include "game/QuorrinLevelNeeds.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_Classes.h"
#include "game/Quorrin_ContactRules.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_Scripting.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_MassProperties.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Quorrin {
namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterGameClasses(), true);

using namespace LevelNeeds;
using Tavrin::testing::GameRunner;

// Where the shipped levels and the table disagree today. The check still finds and prints each
// of them on every run; a listed line that no longer shows fails the test, so that the list only
// ever shrinks as the levels (or the table) are mended.
const char* const kKnownDisagreements[] = {
    // The girl's level has no second hit zone, which the contact rules of index 5 name against
    // the player, the girl and "hitbox": no class of the level looks one up or moves one, so
    // those rules never apply.
    "level 5 Level2: \"hitbox1\", which its contact rules name, is missing",
};

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsOneOf(const Tavrin::GameObject& object, const std::vector<std::string>& classes) {
    for (const std::string& c : classes)
        if (c == object.GetClassName()) return true;
    return false;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// What one object carries, read from the objects themselves.
struct Carried {
    int animations = 0;
    int firstFrames = 0;
    bool loops = true;
    bool collision = false;
    int group = -1;
    bool body = false;
    std::set<std::int32_t> segmentIds;
    bool hotSpotEverywhere = false;
    std::vector<std::string> actorFaults;   // how the collision actor fails the sprite
};

Carried Read(const MyGame& game, Tavrin::GameObject& object) {
    Carried c;
    auto* sprite = dynamic_cast<Tavrin::Sprite*>(&object);
    const Engine::Sprite* node = sprite ? sprite->GetAnimationNode().Get() : nullptr;
    if (node) {
        c.animations = node->GetAnimationCount();
        if (c.animations > 0 && node->GetAnimation(0)) c.firstFrames = node->GetAnimation(0)->GetFrameCount();
        c.loops = node->GetLoop();
    }
    Physics2D::MassProperties mass;
    c.body = object.GetMassProperties(mass);
    Collision2D::DynamicObject* dynamic = object.GetCollisionObjectValue();
    if (!dynamic) return c;
    c.collision = true;
    c.group = dynamic->GetZCollisionValue();
    Collision2D::CollisionActor* actor = dynamic->GetCollisionActor();
    if (!actor) {
        c.actorFaults.push_back("has a collision object without an actor");
        return c;
    }
    // Every frame the sprite shows has its collision frame, or the object has no shape then.
    for (int a = 0; a < c.animations; ++a) {
        const int frames = node->GetAnimation(a) ? node->GetAnimation(a)->GetFrameCount() : 0;
        const Collision2D::CollisionAnimation* shapes = actor->GetAnimation(a);
        if (!shapes || shapes->GetFrameCount() < frames) {
            c.actorFaults.push_back("has no collision frames for animation " + std::to_string(a));
            break;
        }
    }
    // The sprite names its actor by its place in the game's list, which saved games bind again.
    const auto& assets = game.GetCollisionAssetsValue();
    const std::int32_t index = sprite ? sprite->GetCollisionActorIndexValue() : -1;
    // (-1: it names none, and a saved game gives it back no shapes; only a wrong index is a fault.)
    if (index >= 0 && (index >= static_cast<std::int32_t>(assets.size()) || assets[index] != actor))
        c.actorFaults.push_back("names collision actor " + std::to_string(index) +
                                ", which is not its actor in the game's list");
    c.hotSpotEverywhere = actor->GetAnimationCount() > 0;
    for (int a = 0; a < actor->GetAnimationCount(); ++a) {
        const Collision2D::CollisionAnimation* shapes = actor->GetAnimation(a);
        for (int f = 0; shapes && f < shapes->GetFrameCount(); ++f) {
            const Collision2D::CollisionFrame* frame = shapes->GetFrame(f);
            if (!frame) continue;
            c.hotSpotEverywhere = c.hotSpotEverywhere && frame->GetHotSpotCount() > 0;
            for (int s = 0; s < frame->GetLineSegmentCount(); ++s)
                c.segmentIds.insert(frame->GetLineSegment(s)->GetUserIdValue());
        }
    }
    return c;
}

// One level of the factory's list and what it must hold.
struct Target {
    std::uint32_t index;
    std::string label;        // "level <index> <name>", how faults name the level
    std::string levelClass;
    std::string camera;       // the class of viewport 0's camera; empty: any
    std::vector<Need> needs;
    std::vector<std::vector<std::string>> families;
    std::vector<StaticNeed> statics;
    std::vector<std::string> sounds;   // in layer 1
    std::vector<std::string> contactNames;   // the objects the level's own contact rules name
};

// The names the contact rules of a level's index decide contacts for: the rules are chosen by
// index, so these objects are expected in the level that stands there.
std::vector<std::string> ContactNamesOf(std::uint32_t index) {
    std::vector<std::string> names;
    std::uint32_t count = 0;
    const ContactRule* rules = GetContactRules(index, count);
    std::uint32_t defaults = 0;
    if (rules == GetContactRules(0, defaults)) return names;   // the shared list names no level's objects
    for (std::uint32_t r = 0; r < count; ++r) {
        for (const char* list : {rules[r].first, rules[r].second}) {
            if (!list) continue;
            std::istringstream parts(list);
            for (std::string name; std::getline(parts, name, '|');)
                if (!Contains(names, name)) names.push_back(name);
        }
    }
    return names;
}

Target TargetOf(const PlayableLevel& level) {
    return {level.index, "level " + std::to_string(level.index) + " " + level.script, level.levelClass, level.camera,
            NeedsOf(level.player), FamiliesOf(level.player), StaticsOf(level.player), SoundsOf(level.levelClass),
            ContactNamesOf(level.index)};
}

Target TargetOf(const ScreenLevel& screen) {
    return {screen.index, "level " + std::to_string(screen.index) + " " + screen.name, screen.levelClass, "",
            screen.needs, screen.families, {}, {}, {}};
}

std::vector<Target> AllTargets() {
    std::vector<Target> targets;
    for (const ScreenLevel& screen : Screens()) targets.push_back(TargetOf(screen));
    for (const PlayableLevel& level : PlayableLevels()) targets.push_back(TargetOf(level));
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.index < b.index; });
    return targets;
}

// The faults of the current level against the table, one line each, naming the level and the object.
std::vector<std::string> CheckLevel(const MyGame& game, const Target& target) {
    const std::string& level = target.label;
    std::vector<std::string> faults;
    Tavrin::Level* current = game.GetCurrentLevelValue();
    if (!current || game.GetCurrentLevelIndexValue() != target.index) {
        faults.push_back(level + ": was not reached");
        return faults;
    }
    if (std::string(current->GetClassName()) != target.levelClass)
        faults.push_back(level + ": is a " + current->GetClassName() + ", needs " + target.levelClass);
    std::vector<Tavrin::GameObject*> objects;
    current->GetAllObjectsValue(objects);

    auto checkCarried = [&](const std::string& where, const Carried& c, int animations, bool collision, bool body) {
        if (c.animations < animations)
            faults.push_back(where + " has " + std::to_string(c.animations) + " animations, needs " +
                             std::to_string(animations));
        if (collision && !c.collision) faults.push_back(where + " has no collision object");
        if (collision)
            for (const std::string& f : c.actorFaults) faults.push_back(where + " " + f);
        if (body && !c.body) faults.push_back(where + " has no rigid body");
    };

    for (const Need& need : target.needs) {
        const std::string where = level + ": " + Quoted(need.name);
        Tavrin::GameObject* found = nullptr;
        std::string other;
        for (Tavrin::GameObject* object : objects) {
            if (object->GetNameValue() != need.name.c_str()) continue;
            const bool classOk = need.classes.empty() ? dynamic_cast<Tavrin::Sprite*>(object) != nullptr
                                                      : IsOneOf(*object, need.classes);
            if (classOk) {
                found = object;
                break;
            }
            other = object->GetClassName();
        }
        if (!found) {
            const std::string wanted = need.classes.empty() ? "a sprite" : need.classes.front();
            faults.push_back(other.empty() ? where + " is missing" : where + " is a " + other + ", needs " + wanted);
            continue;
        }
        const Carried c = Read(game, *found);
        checkCarried(where, c, need.animations, need.collision, need.body);
        if (need.firstFrames > 0 && c.firstFrames < need.firstFrames)
            faults.push_back(where + "'s first animation has " + std::to_string(c.firstFrames) + " frames, needs " +
                             std::to_string(need.firstFrames));
        if (need.once && c.loops) faults.push_back(where + " loops its animation, which must play once");
        if (need.group >= 0 && c.group != need.group)
            faults.push_back(where + " is in collision group " + std::to_string(c.group) + ", needs " +
                             std::to_string(need.group));
    }

    for (const std::string& name : target.contactNames) {
        bool listed = false;
        for (const Need& need : target.needs) listed = listed || need.name == name;
        if (listed) continue;   // checked above, with its class
        bool any = false;
        for (Tavrin::GameObject* object : objects) any = any || object->GetNameValue() == name.c_str();
        if (!any) faults.push_back(level + ": " + Quoted(name) + ", which its contact rules name, is missing");
    }

    for (const auto& family : target.families) {
        bool any = false;
        for (Tavrin::GameObject* object : objects) any = any || IsOneOf(*object, family);
        if (!any) faults.push_back(level + ": no object of class " + family.front());
    }

    for (const ClassNeed& need : ClassNeeds()) {
        for (Tavrin::GameObject* object : objects) {
            if (!IsOneOf(*object, need.classes)) continue;
            const std::string where =
                level + ": " + Quoted(object->GetNameValue().c_str()) + " (" + object->GetClassName() + ")";
            const Carried c = Read(game, *object);
            checkCarried(where, c, need.animations, need.collision, need.body);
            for (std::int32_t id : need.segmentIds)
                if (c.collision && !c.segmentIds.count(id))
                    faults.push_back(where + " has no segment with user id " + std::to_string(id));
            if (need.hotSpot && c.collision && !c.hotSpotEverywhere)
                faults.push_back(where + " lacks hot spot 0 in some collision frame");
        }
    }

    // The camera the level is seen through.
    Tavrin::Viewport* viewport = current->GetViewportValue(0);
    Tavrin::Camera* camera = viewport ? viewport->GetCameraValue() : nullptr;
    if (!camera)
        faults.push_back(level + ": viewport 0 has no camera");
    else if (!target.camera.empty() && camera->GetClassName() != target.camera)
        faults.push_back(level + ": viewport 0 looks through a " + camera->GetClassName() + ", needs " + target.camera);

    // The world layer: its sounds and its static shapes.
    if (target.sounds.empty() && target.statics.empty()) return faults;
    Tavrin::Layer* world = current->GetLayerValue(1);
    if (!world) {
        faults.push_back(level + ": has no layer 1");
        return faults;
    }
    for (const std::string& name : target.sounds) {
        std::vector<Tavrin::GameObject*> named;
        world->GetObjectsByNameValue(name.c_str(), named);
        bool sound = false;
        for (Tavrin::GameObject* object : named) sound = sound || dynamic_cast<Tavrin::Sound*>(object);
        if (!sound) faults.push_back(level + ": sound " + Quoted(name) + " is not in layer 1");
    }
    const Collision2D::CollisionEngine* engine = game.GetCollisionEngineValue();
    const Collision2D::CollisionLayer* shapes = engine ? engine->GetLayer(world->GetCollisionIdValue()) : nullptr;
    std::set<std::int32_t> segmentIds, circleIds;
    for (std::int32_t slot = 1; shapes && slot < shapes->GetLineSegmentsCount(); ++slot)
        if (const auto* segment = shapes->GetStaticLineSegment(slot)) segmentIds.insert(segment->GetUserIdValue());
    for (std::int32_t slot = 1; shapes && slot < shapes->GetCirclesCount(); ++slot)
        if (const auto* circle = shapes->GetStaticCircle(slot)) circleIds.insert(circle->GetUserIdValue());
    for (const StaticNeed& need : target.statics) {
        if (!(need.circle ? circleIds : segmentIds).count(need.userId))
            faults.push_back(level + ": no static " + (need.circle ? "circle" : "segment") + " with user id " +
                             std::to_string(need.userId));
    }
    return faults;
}

// --- the test's own Resources folder ---

std::string ExecutableFolder() { return PAL::GetExecutableDirectory(); }

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The lines of the block that builds the object named `name` in a level script made by the level
// tool ("o = Class(...)" up to the layer's AddGameObject(o)); false when there is none.
bool FindObjectBlock(const std::vector<std::string>& lines, const std::string& name, std::size_t& first,
                     std::size_t& last) {
    const std::string setName = "o:SetName(\"" + name + "\")";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(setName) == std::string::npos) continue;
        std::size_t start = i;
        while (start > 0 && lines[start].find("o = ") == std::string::npos) --start;
        std::size_t end = i;
        while (end < lines.size() && lines[end].find("AddGameObject(o)") == std::string::npos) ++end;
        if (lines[start].find("o = ") == std::string::npos || end == lines.size()) return false;
        first = start;
        last = end;
        return true;
    }
    return false;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// --- the running game ---

class LevelCheck : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::SetMessageBoxHook([this](const PAL::MessageBoxRequest& request) {
            boxes_.push_back(request.caption + ": " + request.text);
            return 0;
        });
    }
    void TearDown() override {
        runner_.reset();
        PAL::SetMessageBoxHook(nullptr);
    }

    // The game over the factory script at `factoryPath` (under the executable's folder), on its
    // first level.
    void Start(const char* factoryPath = MyLevelFactory::kScriptPath) {
        const std::string path = factoryPath;
        runner_ = std::make_unique<GameRunner>([path](const Engine::ApplicationSettings&) { return testing::MakeShippedGame(path.c_str()); });
        // The levels are checked by their objects, not their pictures: the frames are not drawn.
        runner_->SetDrawing(false);
        runner_->RunFrame();
    }
    MyGame& Game() const { return runner_->GetGameAs<MyGame>(); }

    // Switches to the level as the game does (a request, then the next frame's switch, which runs
    // the level object's start and one update) and checks it.
    std::vector<std::string> Visit(const Target& target) {
        Game().GoToLevelIndexValue(target.index);
        runner_->RunFrame();
        std::vector<std::string> faults = CheckLevel(Game(), target);
        for (const std::string& box : boxes_) faults.push_back(target.label + ": message box " + box);
        boxes_.clear();
        return faults;
    }

    std::unique_ptr<GameRunner> runner_;
    std::vector<std::string> boxes_;
};

TEST_F(LevelCheck, TheFactoryPutsTheScreensAndLevelsWhereTheGameLooksForThem) {
    Start();
    MyLevelFactory& factory = static_cast<MyLevelFactory&>(*Game().GetLevelFactoryValue());
    EXPECT_GE(factory.GetLevelsCount(), 15u);
    const std::pair<const char*, std::uint32_t> named[] = {
        {"Main", 1}, {"loading", 2}, {"credit", 12}, {"tutorial", 13}, {"option", 14}};
    for (const auto& [name, expected] : named) {
        std::uint32_t index = 99;
        EXPECT_TRUE(factory.GetLevelIndexFromName(name, index)) << name;
        EXPECT_EQ(index, expected) << name;
    }
}

TEST_F(LevelCheck, EveryLevelHoldsWhatItsClassesLookUp) {
    Start();
    std::vector<std::string> faults;
    for (const Target& target : AllTargets()) {
        const std::vector<std::string> found = Visit(target);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    std::vector<std::string> known;
    for (const char* line : kKnownDisagreements)
        if (*line) known.push_back(line);
    for (const std::string& fault : faults) {
        if (Contains(known, fault))
            std::printf("known disagreement: %s\n", fault.c_str());
        else
            ADD_FAILURE() << fault;
    }
    for (const std::string& line : known)
        EXPECT_TRUE(Contains(faults, line)) << "no longer found, take it off the list: " << line;
}

// Copies of the first level, each reached through a copy of the factory that names it: one
// without a required object, one with that object of a plain class, one with a wall in another
// collision group. The check names the level and the object, and finds nothing else new.
TEST_F(LevelCheck, ChangedCopiesOfALevelFailNamingLevelAndObject) {
    const PlayableLevel& first = PlayableLevels().front();
    const Target target = TargetOf(first);
    const std::string scripts = ExecutableFolder() + "/Resources/Scripts";
    std::string factoryText, levelText;
    ASSERT_TRUE(ReadText(scripts + "/LevelFactory.Lua", factoryText));
    ASSERT_TRUE(ReadText(scripts + "/" + first.script + ".lua", levelText));
    // The factory names the level's script once; the copy names the changed copy instead.
    const std::string shipped = std::string(first.script) + ".lua";
    const std::string quoted = "\"" + shipped + "\"";
    const std::size_t at = factoryText.find(quoted);
    ASSERT_NE(at, std::string::npos) << "the factory does not name " << quoted;
    ASSERT_EQ(factoryText.find(quoted, at + 1), std::string::npos);
    factoryText.replace(at, quoted.size(), "\"Changed\\\\" + shipped + "\"");
    mkdir((scripts + "/Changed").c_str(), 0755);
    ASSERT_TRUE(WriteText(scripts + "/Changed/LevelFactory.Lua", factoryText));

    std::vector<std::string> lines = Lines(levelText);
    std::size_t from = 0, to = 0;
    ASSERT_TRUE(FindObjectBlock(lines, "switch1", from, to));
    std::vector<std::string> without = lines;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(from), without.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    std::vector<std::string> plain = lines;
    const std::size_t cls = plain[from].find("Switch1Class(");
    ASSERT_NE(cls, std::string::npos);
    plain[from].replace(cls, std::string("Switch1Class").size(), "Sprite");
    // The wall that the first switch opens, in the collision group after its own.
    std::vector<std::string> regrouped = lines;
    ASSERT_TRUE(FindObjectBlock(lines, "wall", from, to));
    bool moved = false;
    for (std::size_t i = from; i <= to && !moved; ++i) {
        const std::size_t group = regrouped[i].find("}, 3, {})");
        if (group == std::string::npos) continue;
        regrouped[i].replace(group, 9, "}, 4, {})");
        moved = true;
    }
    ASSERT_TRUE(moved);

    const std::string& level = target.label;
    Start();
    const std::vector<std::string> baseline = Visit(target);
    runner_.reset();
    const struct {
        std::vector<std::string> script;
        std::string fault;
    } cases[] = {
        {without, level + ": \"switch1\" is missing"},
        {plain, level + ": \"switch1\" is a Tavrin::Sprite, needs Switch1Class"},
        {regrouped, level + ": \"wall\" is in collision group 4, needs 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(WriteText(scripts + "/Changed/" + shipped, Joined(c.script)));
        Start("\\Resources\\Scripts\\Changed\\LevelFactory.Lua");
        std::vector<std::string> faults = Visit(target);
        runner_.reset();
        std::vector<std::string> added;
        for (const std::string& f : faults)
            if (!Contains(baseline, f)) added.push_back(f);
        EXPECT_EQ(added, std::vector<std::string>{c.fault});
    }
}

}  // namespace
}  // namespace Quorrin
