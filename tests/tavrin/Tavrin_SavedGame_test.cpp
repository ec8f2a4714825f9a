// Saved games through the frame: what a load restores, the pending switch it carries, and files
// that are cut short or damaged, which must leave the running level playing.
#include "Tavrin_SavedGameSupport.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "core/Core_File.h"
#include "core/Core_Report.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_HUD.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_PhysicsEngine.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "sound/Sound_Engine.h"
#include "engine/Engine_SceneGraph.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Sound.h"

namespace Tavrin::testing {
namespace {

using SavedGames = SavedGameFixture;

// What the reporter was told while it lives; nothing reaches the error stream meanwhile.
struct HeardReports {
    struct Entry {
        Core::Severity severity;
        std::string source;
        std::string message;
    };
    HeardReports() {
        previous = Core::SetReportCapture([this](Core::Severity severity, const std::string& source, const std::string& message) {
            heard.push_back({severity, source, message});
        });
    }
    ~HeardReports() { Core::SetReportCapture(std::move(previous)); }
    std::vector<Entry> heard;
    Core::ReportCapture previous;
};

TEST_F(SavedGames, SaveThenLoadRestoresTheGame) {
    Game& game = GetGame();
    Sprite* a = AddSprite(1, "a", Math::Vector2D(10.0f, 20.0f), false);
    a->SetRotationValue(30.0f);
    Sprite* b = AddSprite(1, "b", Math::Vector2D(100.0f, 0.0f), true);
    AddSprite(0, "c", Math::Vector2D(-50.0f, 5.0f), false);
    runner_->RunFrame();
    const std::int32_t idA = a->GetObjectIdValue(), idB = b->GetObjectIdValue();
    const std::int32_t counter = GameObject::GetObjectIdCounter();
    const std::int32_t bodyB = b->GetPhysicsIdValue();
    ASSERT_NE(bodyB, 0);
    game.SetTitleValue("Before the save");
    ASSERT_TRUE(game.RequestSave("slot"));
    runner_->RunFrame();
    ASSERT_TRUE(std::filesystem::exists(saves_ + "/slot"));

    Level* before = runner_->GetLevel();
    // Told apart by a mark, not by address: the loaded level may take the freed one's memory.
    before->SetNameValue("the level replaced");
    a->SetPositionXYValue(99.0f, 99.0f);
    game.SetTitleValue("After the save");
    for (int i = 0; i < 3; ++i) AddSprite(0, "later", Math::Vector2D(), false);
    runner_->RunFrame();
    ASSERT_TRUE(game.RequestLoad("slot"));
    runner_->RunFrame();

    EXPECT_EQ(game.GetLastLoadResult(), Game::kLoadDone);
    Level* level = runner_->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->GetNameValue(), "the level replaced");
    ASSERT_EQ(level->GetLayerCount(), 2u);
    EXPECT_EQ(level->GetLayerValue(0)->GetNameValue(), "back");
    EXPECT_EQ(level->GetLayerValue(1)->GetNameValue(), "front");
    EXPECT_EQ(level->GetLayerValue(1)->GetIndexValue(), 1u);
    EXPECT_EQ(level->GetNameValue(), "First");
    GameObject* loadedA = Find("a");
    GameObject* loadedB = Find("b");
    ASSERT_NE(loadedA, nullptr);
    ASSERT_NE(loadedB, nullptr);
    EXPECT_EQ(Find("later"), nullptr);
    EXPECT_EQ(loadedA->GetObjectIdValue(), idA);
    EXPECT_EQ(loadedB->GetObjectIdValue(), idB);
    EXPECT_EQ(loadedA->GetPositionValue().x, 10.0f);
    EXPECT_EQ(loadedA->GetPositionValue().y, 20.0f);
    EXPECT_EQ(loadedA->GetRotationValue(), 30.0f);
    EXPECT_EQ(loadedA->GetLayerValue(), level->GetLayerValue(1));
    EXPECT_EQ(GameObject::GetObjectIdCounter(), counter);
    EXPECT_EQ(game.GetTitleValue(), "Before the save");
    // The body of index k is linked to the object whose rigid-body id is k.
    EXPECT_EQ(loadedB->GetPhysicsIdValue(), bodyB);
    Physics2D::RigidBody* body = game.GetPhysicsEngineValue()->FindRigidBody(static_cast<std::uint32_t>(bodyB));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetUserData(), loadedB);
    EXPECT_EQ(game.GetPhysicsEngineValue()->GetContactListUpdateData(), &game);
    // The loaded level plays on.
    runner_->RunFrames(2);
    EXPECT_EQ(runner_->GetLevel(), level);
}

TEST_F(SavedGames, ALoadCarriesThePendingSwitchOfTheSave) {
    Game& game = GetGame();
    game.GoToLastLevelValue();
    ASSERT_TRUE(game.RequestSave("pending"));
    runner_->RunFrame();
    ASSERT_EQ(game.GetCurrentLevelIndexValue(), 2u);
    ASSERT_TRUE(game.RequestLoad("pending"));
    runner_->RunFrame();
    EXPECT_EQ(game.GetLastLoadResult(), Game::kLoadDone);
    // The load put level 0 back with its switch pending, and the switch ran in the same frame.
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), 2u);
    EXPECT_FALSE(game.IsLevelChangePending());
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "Third");
}

TEST_F(SavedGames, EveryTruncationLeavesTheLevelPlaying) {
    AddSprite(1, "a", Math::Vector2D(10.0f, 20.0f), true);
    runner_->RunFrame();
    const std::vector<std::uint8_t> bytes = SaveBytes("whole");
    ASSERT_GT(bytes.size(), 100u);
    Level* level = runner_->GetLevel();
    const std::int32_t counter = GameObject::GetObjectIdCounter();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        WriteSave("cut", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        ASSERT_TRUE(GetGame().RequestLoad("cut"));
        runner_->RunFrame();
        ASSERT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused) << length;
        ASSERT_EQ(runner_->GetLevel(), level) << length;
    }
    EXPECT_EQ(GameObject::GetObjectIdCounter(), counter);
    EXPECT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->GetLayerValue(), level->GetLayerValue(1));
    // The whole file still loads.
    WriteSave("cut", bytes);
    GetGame().RequestLoad("cut");
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
}

TEST_F(SavedGames, DamagedFilesAndBadNamesAreRefused) {
    AddSprite(1, "a", Math::Vector2D(10.0f, 20.0f), true);
    runner_->RunFrame();
    const std::vector<std::uint8_t> bytes = SaveBytes("whole");
    Level* level = runner_->GetLevel();

    // The level's record under another class's name: the reference has the wrong type.
    std::vector<std::uint8_t> wrongClass = bytes;
    const std::string levelName = "Tavrin::Level";
    auto at = std::search(wrongClass.begin(), wrongClass.end(), levelName.begin(), levelName.end());
    ASSERT_NE(at, wrongClass.end());
    const std::string layerName = "Tavrin::Layer";
    std::copy(layerName.begin(), layerName.end(), at);
    // A level index beyond the factory's three levels.
    const std::vector<std::uint8_t> wrongIndex = WithUnknownLevelIndex(bytes);
    ASSERT_FALSE(wrongIndex.empty());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Game::LoadResult result;
    };
    const Case cases[] = {
        {"empty", {}, Game::kLoadRefused},
        {"wrong class", wrongClass, Game::kLoadRefused},
        {"wrong index", wrongIndex, Game::kLoadRefused},
        {"trailing", [&] { auto more = bytes; more.push_back(0); return more; }(), Game::kLoadDone},
    };
    for (const Case& c : cases) {
        WriteSave("damaged", c.bytes);
        ASSERT_TRUE(GetGame().RequestLoad("damaged"));
        runner_->RunFrame();
        EXPECT_EQ(GetGame().GetLastLoadResult(), c.result) << c.name;
        if (c.result == Game::kLoadRefused) {
            EXPECT_EQ(runner_->GetLevel(), level) << c.name;
        }
        level = runner_->GetLevel();
    }
    // A missing file is skipped; names that are not plain file names are never requested.
    ASSERT_TRUE(GetGame().RequestLoad("missing"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadNotOpened);
    EXPECT_EQ(runner_->GetLevel(), level);
    for (const char* name : {"", "..", "../slot", "a/b", "a\\b"}) {
        EXPECT_FALSE(GetGame().RequestSave(name)) << name;
        EXPECT_FALSE(GetGame().RequestLoad(name)) << name;
    }
    EXPECT_EQ(GetGame().GetPendingAction(), Game::kNoAction);
}

// A sound and a jukebox that count how many of them are alive; saved games make them by name, as
// they make the framework's own.
template <class Base>
class Counted : public Base {
public:
    Counted() { ++live; }
    ~Counted() override { --live; }
    static Core::Object* Create() { return TAV_NEW Counted(); }
    const char* GetClassName() const override { return kName; }
    static int live;
    static const char* const kName;
};
template <class Base>
int Counted<Base>::live = 0;
using CountedSound = Counted<Sound>;
using CountedJukeBox = Counted<JukeBox>;
template <>
const char* const CountedSound::kName = "Test::CountedSound";
template <>
const char* const CountedJukeBox::kName = "Test::CountedJukeBox";
const Core::ClassRegistrar kCountedSound(CountedSound::kName, &CountedSound::Create);
const Core::ClassRegistrar kCountedJukeBox(CountedJukeBox::kName, &CountedJukeBox::Create);

// A level that plays a looping sound and music (a jukebox that fades over two seconds, so a voice
// it lets go fades for a while) is saved, and the save refused: cut inside the level record, after
// it, or naming a level the factory does not have. The read that checks the file starts no voice,
// loads no sound and keeps no object it read; the running level's sound and music play on, and
// it is still drawn. The whole save loads with its sound and music playing.
TEST_F(SavedGames, ARefusedSaveStartsNoSoundAndKeepsNothingItRead) {
    // Saved sounds come back from Resources/Sounds beside the executable.
    const std::string sounds = std::string(PAL::GetExecutableDirectory()) + "/Resources/Sounds";
    std::filesystem::create_directories(sounds);
    for (const char* name : {"die_sfx.ogg", "level_bgm.ogg"}) {
        std::filesystem::copy_file(std::string(TAVRIN_TEST_SOURCE_DIR) + "/Resources/Sounds/" + name,
                                   sounds + "/" + name, std::filesystem::copy_options::overwrite_existing);
    }
    Level* level = runner_->GetLevel();
    Core::RefPtr<CountedSound> loop(TAV_NEW CountedSound());
    loop->LoadFile((sounds + "/die_sfx.ogg").c_str(), Sound::kNotPositional, 10.0f, true, 0.0f, false);
    loop->SetNameValue("loop");
    level->GetLayerValue(0)->AddGameObjectValue(loop.Get());
    ASSERT_TRUE(loop->PlayValue(false));
    Core::RefPtr<CountedJukeBox> music(TAV_NEW CountedJukeBox());
    music->Initialize({Core::String((sounds + "/level_bgm.ogg").c_str())});
    music->SetFadeTimeValue(2.0f);
    level->SetJukeBoxValue(music.Get());
    ASSERT_TRUE(music->PlayTrack(0));
    runner_->RunFrame();
    const std::vector<std::uint8_t> bytes = SaveBytes("music");
    ::Sound::SoundEngine& engine = *GetGame().GetSoundEngineValue();
    const std::size_t voices = engine.GetInstanceCount();
    const std::size_t loaded = engine.GetLoadedCount();
    const Engine::SceneGraph& scene = *Engine::SceneGraph::GetCurrent();
    const int layerNodes = scene.GetChildCount();
    ASSERT_EQ(layerNodes, 2);

    // The level's script name follows its jukebox and two flag bytes: cut there, the level's
    // record breaks off with the sound and the jukebox read whole.
    const std::string script = "Level_Saves.lua";
    const auto name = std::search(bytes.begin(), bytes.end(), script.begin(), script.end());
    ASSERT_NE(name, bytes.end());
    const std::size_t afterJukeBox = static_cast<std::size_t>(name - bytes.begin()) - 4 - 2;
    const std::vector<std::uint8_t> wrongIndex = WithUnknownLevelIndex(bytes);
    ASSERT_FALSE(wrongIndex.empty());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"cut inside the level", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(afterJukeBox))},
        {"cut after the level", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 8)},
        {"a level the factory does not have", wrongIndex},
    };
    for (const Case& c : cases) {
        WriteSave("damaged", c.bytes);
        ASSERT_TRUE(GetGame().RequestLoad("damaged"));
        runner_->RunFrame();
        EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused) << c.name;
        EXPECT_EQ(runner_->GetLevel(), level) << c.name;
        EXPECT_EQ(engine.GetInstanceCount(), voices) << c.name;
        EXPECT_EQ(engine.GetLoadedCount(), loaded) << c.name;
        EXPECT_EQ(CountedSound::live, 1) << c.name;
        EXPECT_EQ(CountedJukeBox::live, 1) << c.name;
        EXPECT_TRUE(loop->IsPlayingValue()) << c.name;
        EXPECT_TRUE(music->IsPlayingValue()) << c.name;
        // The running level is still drawn: the read level went without clearing the scene graph.
        EXPECT_EQ(scene.GetChildCount(), layerNodes) << c.name;
    }

    loop.Release();
    music.Release();

    // The level's script block says its script made a managed object, which it never does: the
    // check passes over the block, the read for real (after the teardown) fails on it with the
    // sound and the music read and started, and the level of the saved index starts again. Of
    // the failed read nothing plays and nothing is left.
    const std::size_t block = static_cast<std::size_t>(name - bytes.begin()) + script.size();
    ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(block),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(block + 5)),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));   // present, no managed objects
    std::vector<std::uint8_t> unreadable = bytes;
    unreadable[block + 1] = 1;   // one managed object, whose records take 0 bytes
    unreadable.insert(unreadable.begin() + static_cast<std::ptrdiff_t>(block + 5), 4, 0);
    WriteSave("unreadable", unreadable);
    ASSERT_TRUE(GetGame().RequestLoad("unreadable"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "First");
    EXPECT_EQ(engine.GetInstanceCount(), 0u);
    EXPECT_EQ(engine.GetLoadedCount(), 0u);
    EXPECT_EQ(CountedSound::live, 0);
    EXPECT_EQ(CountedJukeBox::live, 0);

    // The whole save: the loaded level plays its sound and music.
    ASSERT_TRUE(GetGame().RequestLoad("music"));
    runner_->RunFrame();
    ASSERT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    EXPECT_EQ(CountedSound::live, 1);
    EXPECT_EQ(CountedJukeBox::live, 1);
    auto* loadedLoop = dynamic_cast<CountedSound*>(Find("loop"));
    ASSERT_NE(loadedLoop, nullptr);
    EXPECT_TRUE(loadedLoop->IsPlayingValue());
    auto* loadedMusic = dynamic_cast<CountedJukeBox*>(runner_->GetLevel()->GetJukeBoxValue());
    ASSERT_NE(loadedMusic, nullptr);
    EXPECT_TRUE(loadedMusic->IsPlayingValue());
    // The teardown gave back every voice of the level it ended: these two are all that play.
    EXPECT_EQ(engine.GetInstanceCount(), 2u);
}

// The level record ends with every sprite's contacts, each as the object id of the object it
// touches (sprites in layer order, each layer in id order; bounding-rectangle contacts before
// geometry ones; no counts), then the script's block; a load gives each contact its object back.
TEST_F(SavedGames, TheLevelRecordNamesEachSpritesContactsByObjectId) {
    Sprite* lone = AddSprite(0, "lone", Math::Vector2D(-400.0f, 300.0f), false);
    Sprite* a = AddSprite(1, "a", Math::Vector2D(0.0f, 0.0f), false);
    Sprite* b = AddSprite(1, "b", Math::Vector2D(10.0f, 0.0f), false);
    runner_->RunFrames(2);
    // The contacts are the test's: a and b touch by rectangle and by geometry, "lone" nothing.
    Collision2D::CollisionEngine* engine = GetGame().GetCollisionEngineValue();
    for (const auto& [self, other] : {std::pair{a, b}, std::pair{b, a}, std::pair{lone, lone}}) {
        Collision2D::CollisionResults* results = engine->GetDynamicObjectResults(self->GetCollisionIdValue());
        ASSERT_NE(results, nullptr);
        results->Reset();
        if (self == other) continue;
        ASSERT_GT(results->BufferBRECT(), 0);
        ASSERT_GT(results->BufferDGEO(), 0);
        results->brectResults[0].id = other->GetCollisionIdValue();
        results->NextBoundingRectangleResult();
        results->dgeoResults[0].id = other->GetCollisionIdValue();
        results->NextGeometryResult();
    }
    const std::int32_t idA = a->GetObjectIdValue(), idB = b->GetObjectIdValue();
    ASSERT_LT(idA, idB);

    const std::vector<std::uint8_t> bytes = SaveBytes("contacts");
    const std::string script = "Level_Saves.lua";
    const auto at = std::search(bytes.begin(), bytes.end(), script.begin(), script.end());
    ASSERT_NE(at, bytes.end());
    Core::MemoryFile tail(&*(at + static_cast<std::ptrdiff_t>(script.size())),
                          static_cast<std::size_t>(bytes.end() - at) - script.size());
    // "lone" touches nothing; a names b twice, b names a twice.
    for (const std::int32_t expected : {idB, idB, idA, idA}) {
        std::int32_t id = -2;
        ASSERT_TRUE(tail.ReadI32(id));
        EXPECT_EQ(id, expected);
    }
    // The script's block: present (the level script runs), no managed objects.
    std::uint8_t present = 0;
    std::int32_t managed = -1;
    ASSERT_TRUE(tail.ReadU8(present) && tail.ReadI32(managed));
    EXPECT_EQ(present, 1);
    EXPECT_EQ(managed, 0);

    ASSERT_TRUE(GetGame().RequestLoad("contacts"));
    runner_->RunFrame();
    ASSERT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    GameObject* loadedA = Find("a");
    GameObject* loadedB = Find("b");
    ASSERT_NE(loadedA, nullptr);
    ASSERT_NE(loadedB, nullptr);
    // Read straight after the load frame's own collision pass would renew them: the load frame
    // ran that pass already, so the records are checked through a second load without a frame.
    Core::MemoryFile again(bytes.data(), bytes.size());
    GetGame().Load(again);
    loadedA = Find("a");
    loadedB = Find("b");
    ASSERT_NE(loadedA, nullptr);
    ASSERT_NE(loadedB, nullptr);
    for (const auto& [self, other] : {std::pair{loadedA, loadedB}, std::pair{loadedB, loadedA}}) {
        const Collision2D::CollisionResults* results =
            GetGame().GetCollisionEngineValue()->GetDynamicObjectResults(self->GetCollisionIdValue());
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->currentBRECTNumber, 1);
        ASSERT_EQ(results->currentDGEONumber, 1);
        EXPECT_EQ(results->brectResults[0].owner, other) << self->GetNameValue().c_str();
        EXPECT_EQ(results->dgeoResults[0].owner, other) << self->GetNameValue().c_str();
    }
}

TEST_F(SavedGames, TheSavesFolderIsMadeWhenMissing) {
    std::filesystem::remove_all(saves_);
    ASSERT_TRUE(GetGame().RequestSave("fresh"));
    runner_->RunFrame();
    EXPECT_TRUE(std::filesystem::exists(saves_ + "/fresh"));
}

// Saved games whose mounts are forged: a plain game object "root" alone in the back layer is
// saved, and its record is given children, cycles or a parent it never had. A record is the
// marker 1, the class name, the id and the state; new objects take the ids in order, so objects
// put in shift the ids of every object read after them.
class ForgedMounts : public SavedGameFixture {
protected:
    static constexpr char kClass[] = "Tavrin::GameObject";
    // Root's record ends with its name ("root": 8 bytes), scale x and y and opacity (12), colour
    // (16), visible (1), life time, age and z order (12), object, collision and physics ids (12),
    // five flags (5), the empty script name (4), clone pending and script loaded (2) and the
    // absent script block (1): 73 bytes after its layer reference.
    static constexpr std::size_t kTail = 73;
    // The layer reference: 1, the 13 bytes of "Tavrin::Layer" with their length, the id.
    static constexpr std::size_t kLayerReference = 1 + 4 + 13 + 4;

    void SetUp() override {
        SavedGameFixture::SetUp();
        if (HasFatalFailure()) return;
        Core::RefPtr<GameObject> root(TAV_NEW GameObject());
        root->SetNameValue("root");
        runner_->GetLevel()->GetLayerValue(0)->AddGameObjectValue(root.Get());
        runner_->RunFrame();
        bytes_ = SaveBytes("plain");
        const std::vector<std::uint8_t> header = Header(0);
        const auto at = std::search(bytes_.begin(), bytes_.end(), header.begin(), header.end() - 4);
        ASSERT_NE(at, bytes_.end());
        start_ = static_cast<std::size_t>(at - bytes_.begin());
        std::memcpy(&rootId_, &bytes_[start_ + header.size() - 4], 4);
        // Position, centre and rotation, then the child count (0) and the null parent.
        childCountAt_ = start_ + header.size() + 20;
        ASSERT_EQ(bytes_[childCountAt_ + 4], 0);
        tail_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_ + 5 + kLayerReference),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_ + 5 + kLayerReference + kTail));
        ASSERT_EQ(std::vector<std::uint8_t>(tail_.begin(), tail_.begin() + 8),
                  (std::vector<std::uint8_t>{4, 0, 0, 0, 'r', 'o', 'o', 't'}));
        level_ = runner_->GetLevel();
    }

    // Root lists "a" twice and "b" carries "a" too, as mounting twice and mounting elsewhere
    // leave them; the save of that.
    std::vector<std::uint8_t> SaveSharedChild() {
        Layer* layer = level_->GetLayerValue(0);
        GameObject* root = Find("root");
        Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject());
        a->SetNameValue("a");
        b->SetNameValue("b");
        layer->AddGameObjectValue(a.Get());
        layer->AddGameObjectValue(b.Get());
        EXPECT_TRUE(root->MountValue(a.Get()));
        EXPECT_TRUE(root->MountValue(a.Get()));
        EXPECT_TRUE(b->MountValue(a.Get()));
        a.Release();
        b.Release();
        runner_->RunFrame();
        return SaveBytes("shared");
    }

    static void Append(std::vector<std::uint8_t>& out, std::int32_t value) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), p, p + 4);
    }
    // A reference to the game object of `id`: its record's head when new, all of it when not.
    static std::vector<std::uint8_t> Header(std::int32_t id) {
        std::vector<std::uint8_t> out{1};
        Append(out, static_cast<std::int32_t>(sizeof kClass - 1));
        out.insert(out.end(), kClass, kClass + sizeof kClass - 1);
        Append(out, id);
        return out;
    }
    // The root's position, centre and rotation.
    std::vector<std::uint8_t> Pose() const {
        return std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_ - 20),
                                         bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_));
    }
    // Each new object after the root of `chain` nested as the child of the one before, the last
    // with `innermost` (a reference, or nothing for no child); each names the one before as its
    // parent and is in no layer. Answers what goes after root's child count.
    std::vector<std::uint8_t> Chain(int count, const std::vector<std::uint8_t>& innermost) const {
        std::vector<std::uint8_t> out;
        const std::vector<std::uint8_t> pose = Pose();
        for (int k = 1; k <= count; ++k) {
            const std::vector<std::uint8_t> head = Header(rootId_ + k);
            out.insert(out.end(), head.begin(), head.end());
            out.insert(out.end(), pose.begin(), pose.end());
            Append(out, k < count || !innermost.empty() ? 1 : 0);
        }
        out.insert(out.end(), innermost.begin(), innermost.end());
        for (int k = count; k >= 1; --k) {
            const std::vector<std::uint8_t> parent = Header(rootId_ + k - 1);
            out.insert(out.end(), parent.begin(), parent.end());
            out.push_back(0);   // no layer
            out.insert(out.end(), tail_.begin(), tail_.end());
        }
        return out;
    }
    // The save with `children` put in as root's one child, and `added` new objects before the
    // ones read after root renumbered.
    std::vector<std::uint8_t> WithRootChild(const std::vector<std::uint8_t>& children, int added) const {
        std::vector<std::uint8_t> out(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_));
        Append(out, 1);
        out.insert(out.end(), children.begin(), children.end());
        const std::size_t rest = out.size();
        out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(childCountAt_ + 4), bytes_.end());
        Renumber(out, rest, added);
        return out;
    }
    // Every reference from `from` on to an object read after root takes an id `added` higher.
    void Renumber(std::vector<std::uint8_t>& out, std::size_t from, int added) const {
        for (std::size_t i = from; i + 9 < out.size(); ++i) {
            if (out[i] != 1) continue;
            std::uint32_t length = 0;
            std::memcpy(&length, &out[i + 1], 4);
            if (length < 4 || length > 64 || i + 5 + length + 4 > out.size()) continue;
            const std::string name(out.begin() + static_cast<std::ptrdiff_t>(i + 5),
                                   out.begin() + static_cast<std::ptrdiff_t>(i + 5 + length));
            if (name.find("::") == std::string::npos ||
                name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_:") != std::string::npos) {
                continue;
            }
            std::int32_t id = 0;
            std::memcpy(&id, &out[i + 5 + length], 4);
            if (id > rootId_) id += added;
            std::memcpy(&out[i + 5 + length], &id, 4);
            i += 5 + length + 3;
        }
    }
    Game::LoadResult Load(const std::vector<std::uint8_t>& bytes) {
        WriteSave("forged", bytes);
        EXPECT_TRUE(GetGame().RequestLoad("forged"));
        runner_->RunFrame();
        return GetGame().GetLastLoadResult();
    }
    // The level that ran before goes on, its root unmoved.
    void ExpectTheLevelGoesOn(const char* what) {
        EXPECT_EQ(runner_->GetLevel(), level_) << what;
        runner_->RunFrames(2);
        EXPECT_EQ(runner_->GetLevel(), level_) << what;
        GameObject* root = Find("root");
        ASSERT_NE(root, nullptr) << what;
        EXPECT_EQ(root->GetChildrenCount(), 0) << what;
    }

    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> tail_;
    std::size_t start_ = 0, childCountAt_ = 0;
    std::int32_t rootId_ = 0;
    Level* level_ = nullptr;
};

// Mount trees the game builds: as deep as a loaded mount may go (the root and 63 below it, each
// in the layer) saves and loads whole, and moving the root moves the deepest; one deeper saves
// but is refused, and the level goes on.
TEST_F(ForgedMounts, MountTreesUpToTheBoundLoad) {
    Layer* layer = runner_->GetLevel()->GetLayerValue(0);
    GameObject* deepest = Find("root");
    for (int k = 1; k < GameObject::kMaxLoadedMountDepth; ++k) {
        Core::RefPtr<GameObject> link(TAV_NEW GameObject());
        link->SetNameValue("link");
        layer->AddGameObjectValue(link.Get());
        ASSERT_TRUE(deepest->MountValue(link.Get()));
        deepest = link.Get();
    }
    runner_->RunFrame();
    SaveBytes("deepest");
    Core::RefPtr<GameObject> extra(TAV_NEW GameObject());
    layer->AddGameObjectValue(extra.Get());
    ASSERT_TRUE(deepest->MountValue(extra.Get()));
    runner_->RunFrame();
    SaveBytes("too_deep");

    ASSERT_TRUE(GetGame().RequestLoad("too_deep"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused);
    EXPECT_EQ(runner_->GetLevel(), level_);

    ASSERT_TRUE(GetGame().RequestLoad("deepest"));
    runner_->RunFrame();
    ASSERT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    GameObject* root = Find("root");
    ASSERT_NE(root, nullptr);
    deepest = root;
    for (int k = 1; k < GameObject::kMaxLoadedMountDepth; ++k) {
        ASSERT_EQ(deepest->GetChildrenCount(), 1) << k;
        EXPECT_EQ(deepest->GetChild(0)->GetParentValue(), deepest) << k;
        deepest = deepest->GetChild(0);
    }
    EXPECT_EQ(deepest->GetChildrenCount(), 0);
    const float x = deepest->GetPositionValue().x;
    root->SetPositionXValue(root->GetPositionValue().x + 5.0f);
    EXPECT_EQ(deepest->GetPositionValue().x, x + 5.0f);
    runner_->RunFrames(2);
}

TEST_F(ForgedMounts, NestedOrCyclicMountsAreRefusedAndTheLevelGoesOn) {
    const int deep = 100000;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        // Records nested 100,000 deep, each the child of the one around it.
        {"nested 100,000 deep", WithRootChild(Chain(deep, {}), deep)},
        // A mount tree one deeper than the bound: 64 objects below the root.
        {"one level too deep", WithRootChild(Chain(GameObject::kMaxLoadedMountDepth, {}), GameObject::kMaxLoadedMountDepth)},
        // The root lists itself as its child.
        {"own child", WithRootChild(Header(rootId_), 0)},
        // root carries a, a carries b, b carries root.
        {"cycle of three", WithRootChild(Chain(2, Header(rootId_)), 2)},
        // The root's child names itself as its parent.
        {"own parent", [&] {
             std::vector<std::uint8_t> chain = Chain(1, {});
             const std::vector<std::uint8_t> self = Header(rootId_ + 1);
             const std::vector<std::uint8_t> root = Header(rootId_);
             const auto at = std::search(chain.begin() + 1, chain.end(), root.begin(), root.end());
             std::copy(self.begin(), self.end(), at);
             return WithRootChild(chain, 1);
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes), Game::kLoadRefused) << c.name;
        ExpectTheLevelGoesOn(c.name);
    }
}

// A saved parent must list the object: a second plain object that names the root as its parent,
// which the root never carried, would keep a pointer the root's end does not clear.
TEST_F(ForgedMounts, AParentThatDoesNotCarryTheObjectIsRefused) {
    // The root names itself as its parent.
    std::vector<std::uint8_t> bytes = bytes_;
    const std::vector<std::uint8_t> self = Header(rootId_);
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(childCountAt_ + 4));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(childCountAt_ + 4), self.begin(), self.end());
    EXPECT_EQ(Load(bytes), Game::kLoadRefused);
    ExpectTheLevelGoesOn("own parent");
    // A child whose saved parent is the root's child, not the root that lists it.
    std::vector<std::uint8_t> chain = Chain(2, {});
    const std::vector<std::uint8_t> parentOfSecond = Header(rootId_ + 1);
    const std::vector<std::uint8_t> parentOfFirst = Header(rootId_);
    // Both children name the root: the second is not listed by it.
    const auto at = std::search(chain.begin() + 1, chain.end(), parentOfSecond.begin(), parentOfSecond.end());
    ASSERT_NE(at, chain.end());
    std::copy(parentOfFirst.begin(), parentOfFirst.end(), at);
    EXPECT_EQ(Load(WithRootChild(chain, 2)), Game::kLoadRefused);
    ExpectTheLevelGoesOn("parent that does not list it");
}

// Mounts are not counted: a child the root carries that is in no layer would be held by nothing
// once the read ends, and outlive every level (the leak checker reports it at exit). Whether it
// carries a child of its own or not, the save is refused and the level goes on.
TEST_F(ForgedMounts, AMountedObjectInNoLayerIsRefused) {
    EXPECT_EQ(Load(WithRootChild(Chain(1, {}), 1)), Game::kLoadRefused);
    ExpectTheLevelGoesOn("child in no layer");
    EXPECT_EQ(Load(WithRootChild(Chain(2, {}), 2)), Game::kLoadRefused);
    ExpectTheLevelGoesOn("child and grandchild in no layer");
}

// Mounting a child twice lists it twice, and an object mounted again elsewhere stays listed by its
// first parent: the game writes both. Here root lists "a" twice, and "b" carries "a" too; "a"
// comes first in the layer's name index, so its record (with that of "b", its parent, inside) is
// read whole and held by the layer before root's record lists it, twice, by reference. The save
// loads as it was written, and every walk of the mounts afterwards (moves, an unmount, the ends
// of the child, of its parents and of the level) reads only live objects.
TEST_F(ForgedMounts, AChildListedTwiceAndCarriedElsewhereLoadsAsSaved) {
    const std::vector<std::uint8_t> bytes = SaveSharedChild();
    if (HasFatalFailure()) return;
    GameObject* root = Find("root");
    // Root's record lists two children, both references to one object read before it.
    bool found = false;
    const std::vector<std::uint8_t> head = Header(0);
    for (auto at = bytes.begin(); !found; ++at) {
        at = std::search(at, bytes.end(), head.begin(), head.end() - 4);
        ASSERT_NE(at, bytes.end());
        const std::size_t record = static_cast<std::size_t>(at - bytes.begin()) + head.size();
        std::int32_t id = 0, count = 0, first = 0, second = 0;
        std::memcpy(&id, &bytes[record - 4], 4);
        std::memcpy(&count, &bytes[record + 20], 4);
        if (count != 2) continue;
        std::memcpy(&first, &bytes[record + 24 + head.size() - 4], 4);
        std::memcpy(&second, &bytes[record + 24 + 2 * head.size() - 4], 4);
        EXPECT_EQ(first, second);
        EXPECT_LT(first, id);
        found = true;
    }

    EXPECT_EQ(Load(bytes), Game::kLoadDone);
    root = Find("root");
    GameObject* loadedA = Find("a");
    GameObject* loadedB = Find("b");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(loadedA, nullptr);
    ASSERT_NE(loadedB, nullptr);
    ASSERT_EQ(root->GetChildrenCount(), 2);
    EXPECT_EQ(root->GetChild(0), loadedA);
    EXPECT_EQ(root->GetChild(1), loadedA);
    ASSERT_EQ(loadedB->GetChildrenCount(), 1);
    EXPECT_EQ(loadedB->GetChild(0), loadedA);
    EXPECT_EQ(loadedA->GetParentValue(), loadedB);
    // Listed twice, "a" moves twice with root: root 5 to the right takes it 10.
    const float x = loadedA->GetPositionValue().x;
    root->SetPositionXValue(root->GetPositionValue().x + 5.0f);
    EXPECT_EQ(loadedA->GetPositionValue().x, x + 10.0f);
    loadedB->SetPositionXValue(loadedB->GetPositionValue().x + 1.0f);
    EXPECT_EQ(loadedA->GetPositionValue().x, x + 11.0f);
    EXPECT_TRUE(root->UnMountValue(loadedA));
    EXPECT_EQ(root->GetChildrenCount(), 1);
    loadedA->DestroyObject();
    runner_->RunFrames(2);
    EXPECT_EQ(root->GetChildrenCount(), 0);
    EXPECT_EQ(loadedB->GetChildrenCount(), 0);
    root->SetRotationValue(30.0f);
    loadedB->DestroyObject();
    root->DestroyObject();
    runner_->RunFrames(2);
    GetGame().GoToLevelIndexValue(1);
    runner_->RunFrames(2);
    EXPECT_EQ(GetGame().GetCurrentLevelIndexValue(), 1u);
}

// The same save, every reference to a game object read before pointed in turn at each other one:
// children, parents and the layer's own lists rewired every way the ids allow. Each file is
// loaded or refused; a loaded one then has every object moved, turned and ended, and the level
// left, walking whatever mounts it took, and no walk reaches a freed object.
TEST_F(ForgedMounts, EveryRewiringOfAGameObjectReferenceLoadsOrIsRefused) {
    const std::vector<std::uint8_t> bytes = SaveSharedChild();
    if (HasFatalFailure()) return;
    // Every game-object reference, in file order: where its id lies, and whether the id was read before.
    const std::vector<std::uint8_t> head = Header(0);
    std::vector<std::int32_t> ids;
    std::vector<std::size_t> backReferences;
    for (auto at = bytes.begin();; ++at) {
        at = std::search(at, bytes.end(), head.begin(), head.end() - 4);
        if (at == bytes.end()) break;
        const std::size_t idAt = static_cast<std::size_t>(at - bytes.begin()) + head.size() - 4;
        std::int32_t id = 0;
        std::memcpy(&id, &bytes[idAt], 4);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        else backReferences.push_back(idAt);
    }
    ASSERT_EQ(ids.size(), 3u);   // root, a, b
    ASSERT_EQ(backReferences.size(), 7u);
    int loaded = 0, refused = 0;
    for (const std::size_t idAt : backReferences) {
        for (const std::int32_t id : ids) {
            std::vector<std::uint8_t> forged = bytes;
            std::memcpy(&forged[idAt], &id, 4);
            if (forged == bytes) continue;
            const Game::LoadResult result = Load(forged);
            ASSERT_TRUE(result == Game::kLoadDone || result == Game::kLoadRefused) << idAt << " -> " << id;
            ASSERT_NE(runner_->GetLevel(), nullptr);
            (result == Game::kLoadDone ? loaded : refused) += 1;
            std::vector<GameObject*> objects;
            runner_->GetLevel()->GetAllObjectsValue(objects);
            for (GameObject* object : objects) {
                object->SetPositionXValue(object->GetPositionValue().x + 1.0f);
                object->SetRotationValue(object->GetRotationValue() + 10.0f);
            }
            runner_->RunFrame();
            for (GameObject* object : objects) object->DestroyObject();
            runner_->RunFrames(2);
        }
    }
    // Of the 14 files, some keep every mount one the game could make and load; the rest do not.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    GetGame().GoToLevelIndexValue(1);
    runner_->RunFrames(2);
    EXPECT_EQ(GetGame().GetCurrentLevelIndexValue(), 1u);
}

// A game object's record ends with its script's block: the records of the objects its script
// made, read (once "Constructor" has made them again) after the object's own mounts are settled;
// the check before the teardown passes over the block. A record there that names the object as
// its parent, which never lists it, would keep that pointer past the object's end: the read for
// real refuses the save, and the level of the saved index starts again. As written, it loads.
TEST_F(ForgedMounts, AnObjectOfAScriptsBlockNamingItsOwnerAsParentIsRefused) {
    WriteScript("Owner.lua", "function Constructor() self:AddManagedObject(GameObject(), 'helper') end\n");
    Core::RefPtr<GameObject> owner(TAV_NEW GameObject());
    owner->SetNameValue("owner");
    owner->SetScriptEnabledValue(true);
    owner->SetScriptNameValue("Owner.lua");
    ASSERT_TRUE(owner->LoadScript(false));
    ASSERT_EQ(owner->GetManagedObjectCount(), 1);
    level_->GetLayerValue(0)->AddGameObjectValue(owner.Get());
    owner.Release();
    runner_->RunFrame();
    const std::vector<std::uint8_t> bytes = SaveBytes("owned");
    // The owner's record: its head, pose (20 bytes), no children (4), no parent (1), its layer
    // (kLayerReference), its name; at its end the script's name, clone pending and script loaded,
    // then the block: present, one object, the length of its records, and the helper's record,
    // which begins with its pose, no children and no parent.
    // The name first heads the layer's name-index entry, then lies in the record.
    const std::vector<std::uint8_t> name{5, 0, 0, 0, 'o', 'w', 'n', 'e', 'r'};
    const auto keyAt = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(keyAt, bytes.end());
    const auto nameAt = std::search(keyAt + 1, bytes.end(), name.begin(), name.end());
    ASSERT_NE(nameAt, bytes.end());
    const std::size_t ownerAt = static_cast<std::size_t>(nameAt - bytes.begin()) - kLayerReference - 1 - 4 - 20 - Header(0).size();
    const std::vector<std::uint8_t> ownerReference(bytes.begin() + static_cast<std::ptrdiff_t>(ownerAt),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(ownerAt + Header(0).size()));
    ASSERT_TRUE(std::equal(ownerReference.begin(), ownerReference.end() - 4, Header(0).begin()));
    const std::string script = "Owner.lua";
    const auto scriptAt = std::search(nameAt, bytes.end(), script.begin(), script.end());
    ASSERT_NE(scriptAt, bytes.end());
    const std::size_t block = static_cast<std::size_t>(scriptAt - bytes.begin()) + script.size() + 2;
    ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(block),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(block + 5)),
              (std::vector<std::uint8_t>{1, 1, 0, 0, 0}));
    const std::size_t parentAt = block + 9 + 20 + 4;
    ASSERT_EQ(bytes[parentAt], 0);
    std::vector<std::uint8_t> forged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(parentAt));
    forged.insert(forged.end(), ownerReference.begin(), ownerReference.end());
    forged.insert(forged.end(), bytes.begin() + static_cast<std::ptrdiff_t>(parentAt + 1), bytes.end());
    std::uint32_t length = 0;
    std::memcpy(&length, &forged[block + 5], 4);
    length += static_cast<std::uint32_t>(ownerReference.size() - 1);
    std::memcpy(&forged[block + 5], &length, 4);

    EXPECT_EQ(Load(forged), Game::kLoadRefused);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "First");
    EXPECT_EQ(Find("owner"), nullptr);
    runner_->RunFrames(2);
    EXPECT_EQ(Load(bytes), Game::kLoadDone);
    GameObject* loaded = Find("owner");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetManagedObjectCount(), 1);
    auto* helper = dynamic_cast<GameObject*>(loaded->GetManagedObject(0));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetParentValue(), nullptr);
}

// A save that fails half-way (the system refuses its bytes beyond half the file) leaves the save
// it was to replace whole, and no temporary that a listing or a later load could take for a save.
TEST_F(SavedGames, ASaveCutShortKeepsThePreviousSaveWhole) {
    AddSprite(1, "a", Math::Vector2D(10.0f, 20.0f), true);
    runner_->RunFrame();
    const std::vector<std::uint8_t> previous = SaveBytes("slot");
    ASSERT_GT(previous.size(), 1000u);
    const std::vector<std::string> names = FolderNames(saves_);
    for (int i = 0; i < 5; ++i) AddSprite(0, "later", Math::Vector2D(), false);
    Find("a")->SetPositionXYValue(-40.0f, 7.0f);
    runner_->RunFrame();
    {
        FileSizeLimit limit(previous.size() / 2);
        HeardReports reports;
        ASSERT_TRUE(GetGame().RequestSave("slot"));
        runner_->RunFrame();
        // The failure is told, once, as the failed save's.
        ASSERT_EQ(reports.heard.size(), 1u);
        EXPECT_EQ(reports.heard[0].severity, Core::Severity::kError);
        EXPECT_EQ(reports.heard[0].source, "saved game");
        EXPECT_NE(reports.heard[0].message.find("failed; the previous save is kept."), std::string::npos)
            << reports.heard[0].message;
    }
    EXPECT_EQ(ReadSave("slot"), previous);
    EXPECT_EQ(FolderNames(saves_), names);
    lua_State* L = GetMainLuaState();
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local saved = game:GetSavedGames()
        assert(#saved == 1 and saved[1] == "slot", "saves: " .. table.concat(saved, ", "))
    )"),
              "");
    // The slot loads as it was saved, and the game that failed to save plays on meanwhile.
    ASSERT_TRUE(GetGame().RequestLoad("slot"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    EXPECT_EQ(Find("later"), nullptr);
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->GetPositionValue().x, 10.0f);
    // With room again the next save replaces the slot, and leaves nothing else behind.
    for (int i = 0; i < 5; ++i) AddSprite(0, "later", Math::Vector2D(), false);
    runner_->RunFrame();
    const std::vector<std::uint8_t> replaced = SaveBytes("slot");
    EXPECT_GT(replaced.size(), previous.size());
    EXPECT_EQ(FolderNames(saves_), names);
}

// A temporary left by a save that was killed half-way is neither listed nor in the way of the
// next save of the slot.
TEST_F(SavedGames, ATemporaryLeftByAKilledSaveIsNotASave) {
    ASSERT_FALSE(SaveBytes("slot").empty());
    const std::string partial = Core::DiskFile::PartialWritePath(saves_ + "/slot");
    WriteSave(std::filesystem::path(partial).filename().string(), {1, 2, 3});
    lua_State* L = GetMainLuaState();
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local saved = game:GetSavedGames()
        assert(#saved == 1 and saved[1] == "slot", "saves: " .. table.concat(saved, ", "))
    )"),
              "");
    ASSERT_GT(SaveBytes("slot").size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(partial));
    ASSERT_TRUE(GetGame().RequestLoad("slot"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
}

// A saved game's GUI is read into a HUD set aside for it: a load brings the saved form once, and a
// refused load, whose check read the saved GUI before the file broke off, leaves the running
// form, the same control, alone on the HUD.
TEST_F(SavedGames, TheHudHoldsTheSavedFormOnceAndARefusedLoadLeavesTheRunningOne) {
    GUI::HUD* hud = GUI::HUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    const auto formNames = [hud] {
        std::vector<std::string> names;
        for (const Core::RefPtr<GUI::Control>& form : hud->GetForms()) names.push_back(form->GetName().ToStd());
        return names;
    };
    {
        Core::RefPtr<GUI::Control> saved(TAV_NEW GUI::Form());
        saved->SetNameValue(Core::String("saved"));
        hud->AddForm(saved);
    }
    const std::vector<std::uint8_t> bytes = SaveBytes("slot");
    ASSERT_EQ(formNames(), std::vector<std::string>{"saved"});
    hud->Reset();
    Core::RefPtr<GUI::Control> running(TAV_NEW GUI::Form());
    running->SetNameValue(Core::String("running"));
    hud->AddForm(running);
    runner_->RunFrame();

    // Cut inside the physics engine's record, which follows the GUI's.
    WriteSave("damaged", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 8));
    ASSERT_TRUE(GetGame().RequestLoad("damaged"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused);
    ASSERT_EQ(hud->GetForms().size(), 1u);
    EXPECT_EQ(hud->GetForms()[0].Get(), running.Get());
    EXPECT_TRUE(running->IsRegistered());

    ASSERT_TRUE(GetGame().RequestLoad("slot"));
    runner_->RunFrame();
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadDone);
    EXPECT_EQ(formNames(), std::vector<std::string>{"saved"});
    EXPECT_FALSE(running->IsRegistered());
}

}  // namespace
}  // namespace Tavrin::testing
