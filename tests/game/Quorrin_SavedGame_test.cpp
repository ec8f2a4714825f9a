// Saved games of the real game (MyGame, its script host started afresh by every load, the level
// factory over a script): a load runs each script once and a refused one none; the level factory
// keeps no script it replaced; every shipped level comes back from a save as it was, and saves name
// their content relative to the game's Resources folder.
//
// The test runs beside a Resources folder of its own, where Scripts is a folder of links, so that
// it can write its counting scripts beside the shipped ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "game/Quorrin_MyForm0_FORM.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_PictureBox.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "sound/Sound_Engine.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

std::string GameFolder() { return PAL::GetExecutableDirectory(); }
std::string ScriptsFolder() { return GameFolder() + "/Resources/Scripts"; }
std::string CountFile() { return GameFolder() + "/script_runs.txt"; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How often each script function ran since the file was last emptied: "level Constructor" -> 1.
std::map<std::string, int> ReadRuns() {
    std::map<std::string, int> runs;
    std::ifstream in(CountFile());
    for (std::string line; std::getline(in, line);) ++runs[line];
    return runs;
}

void ForgetRuns() { std::remove(CountFile().c_str()); }

// Every script writes each run of its functions into the count file: a file survives the fresh
// script host every load of MyGame starts, which a global would not.
std::string CountingPrelude() {
    return "local log = \"" + CountFile() + "\"\n"
           "local function Count(what) local f = io.open(log, 'a'); f:write(what, '\\n'); f:close() end\n";
}

// Two plain levels, each holding one layer with one scripted object; the level's own script is
// CountingLevel.lua.
std::string CountingFactory() {
    return CountingPrelude() + R"(
function GetLevelsCount() return 2 end
function CreateLevel(index)
    local level = Level()
    level:SetName("counting" .. index)
    local layer = Layer(0)
    layer:SetName("world")
    level:AddLayer(layer)
    local object = GameObject()
    object:SetName("counted")
    object:SetScript("CountingObject.lua")
    object:RunScript()
    layer:AddGameObject(object)
    return level, "CountingLevel.lua"
end
function GetLevelIndexFromName(name) return -1 end
function Reset() Count("factory Reset") end
)";
}

std::string CountingScript(const char* who) {
    const std::string w = who;
    // Each keeps a managed object, whose record only its script can read: the check passes over it.
    return CountingPrelude() + "function Constructor() Count('" + w +
           " Constructor'); self:AddManagedObject(GameObject(), 'helper') end\n" +
           "function OnStart() Count('" + w + " OnStart') end\n" + "function Load() Count('" + w + " Load') end\n";
}

constexpr const char* kCountingFactoryPath = "\\Resources\\Scripts\\CountingFactory.lua";

class CountingGame : public ::testing::Test {
protected:
    static Core::RefPtr<Tavrin::Game> Make(const Engine::ApplicationSettings&) {
        WriteText(ScriptsFolder() + "/CountingFactory.lua", CountingFactory());
        WriteText(ScriptsFolder() + "/CountingLevel.lua", CountingScript("level"));
        WriteText(ScriptsFolder() + "/CountingObject.lua", CountingScript("object"));
        return testing::MakeShippedGame(kCountingFactoryPath);
    }

    void SetUp() override {
        ForgetRuns();
        runner_.RunFrames(2);
        ASSERT_NE(runner_.GetLevel(), nullptr);
        ASSERT_EQ(ReadRuns()["level Constructor"], 1);
        ASSERT_EQ(ReadRuns()["level OnStart"], 1);
        ASSERT_EQ(ReadRuns()["object Constructor"], 1);
        ASSERT_EQ(ReadRuns()["object OnStart"], 1);
        ASSERT_TRUE(runner_.GetGame().RequestSave("counting"));
        runner_.RunFrame();
        bytes_ = ReadBytes(runner_.GetGame().GetSavesFolder() + "/counting");
        ASSERT_FALSE(bytes_.empty());
        ForgetRuns();
    }

    void ExpectLoadedOnce(const char* how) {
        std::map<std::string, int> runs = ReadRuns();
        for (const char* who : {"level", "object"}) {
            const std::string w = who;
            EXPECT_EQ(runs[w + " Constructor"], 1) << how << ", " << who;
            EXPECT_EQ(runs[w + " Load"], 1) << how << ", " << who;
            EXPECT_EQ(runs[w + " OnStart"], 0) << how << ", " << who;
        }
        EXPECT_EQ(runs["factory Reset"], 1) << how;
        ASSERT_NE(runner_.GetLevel(), nullptr) << how;
        EXPECT_EQ(runner_.GetLevel()->GetNameValue(), "counting0") << how;
    }

    GameRunner runner_{&Make};
    std::vector<std::uint8_t> bytes_;
};

TEST_F(CountingGame, ALoadThroughTheFrameRunsEachScriptOnce) {
    ASSERT_TRUE(runner_.GetGame().RequestLoad("counting"));
    runner_.RunFrame();
    ASSERT_EQ(runner_.GetGame().GetLastLoadResult(), Tavrin::Game::kLoadDone);
    ExpectLoadedOnce("through the frame");
    // The loaded level is not started, and plays on without running its callbacks again.
    runner_.RunFrames(2);
    EXPECT_EQ(ReadRuns()["level OnStart"], 0);
    EXPECT_EQ(ReadRuns()["level Constructor"], 1);
}

TEST_F(CountingGame, ALoadThroughTheGamesLoadRunsEachScriptOnce) {
    Core::MemoryFile file(bytes_.data(), bytes_.size());
    runner_.GetGame().Load(file);
    ExpectLoadedOnce("through Load");
    runner_.RunFrames(2);
    EXPECT_EQ(ReadRuns()["level OnStart"], 0);
}

TEST_F(CountingGame, ARefusedSaveRunsNoScript) {
    Tavrin::Level* level = runner_.GetLevel();
    // Cut short: the check reads the level (and its scripted object) whole before it fails.
    const std::vector<std::uint8_t> cut(bytes_.begin(), bytes_.end() - 8);
    WriteBytes(runner_.GetGame().GetSavesFolder() + "/cut", cut);
    ASSERT_TRUE(runner_.GetGame().RequestLoad("cut"));
    runner_.RunFrame();
    EXPECT_EQ(runner_.GetGame().GetLastLoadResult(), Tavrin::Game::kLoadRefused);
    Core::MemoryFile file(cut.data(), cut.size());
    runner_.GetGame().Load(file);
    EXPECT_TRUE(ReadRuns().empty());
    EXPECT_EQ(runner_.GetLevel(), level);
}

TEST_F(CountingGame, LevelSwitchesKeepNoReplacedFactoryScript) {
    Tavrin::Game& game = runner_.GetGame();
    game.GoToLevelIndexValue(1);
    runner_.RunFrame();
    const std::size_t live = GetScripts().size();
    for (int i = 0; i < 50; ++i) {
        game.GoToLevelIndexValue(static_cast<std::uint32_t>(i % 2));
        runner_.RunFrame();
        ASSERT_EQ(game.GetCurrentLevelIndexValue(), static_cast<std::uint32_t>(i % 2));
        ASSERT_EQ(GetScripts().size(), live) << "after switch " << i + 1;
    }
}

// A damaged save of the menu, whose music loops: the check that refuses it reads the music and
// starts none of it, so no second copy loops on over the menu, and it loads no sound. The menu's
// own music plays on.
TEST(ShippedGameSave, ARefusedSaveOfTheMenuPlaysNoSecondCopyOfItsMusic) {
    GameRunner runner([](const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); });
    runner.SetDrawing(false);
    testing::StartShippedLevel(runner, 1);
    Tavrin::Game& game = runner.GetGame();
    ASSERT_EQ(game.GetCurrentLevelIndexValue(), 1u);
    const Sound::SoundEngine* engine = game.GetSoundEngineValue();
    ASSERT_NE(engine, nullptr);
    const std::size_t voices = engine->GetInstanceCount();
    const std::size_t loaded = engine->GetLoadedCount();
    ASSERT_GT(voices, 0u);
    Tavrin::Level* menu = runner.GetLevel();
    ASSERT_TRUE(game.RequestSave("menu"));
    runner.RunFrame();
    const std::vector<std::uint8_t> bytes = ReadBytes(game.GetSavesFolder() + "/menu");
    ASSERT_GT(bytes.size(), 8u);
    // The music's record ends with its file's name below Resources, then mode, intro fraction,
    // preload, volume, pitch, intensity, looping and playing (4 + 4 + 1 + 4 + 4 + 4 + 1 + 1 bytes).
    const std::string name = "MyJukeBoxes\\JukeBox0\\Main_music.ogg";
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    const std::size_t afterMusic = static_cast<std::size_t>(at - bytes.begin()) + name.size() + 23;
    ASSERT_EQ(bytes[afterMusic - 1], 1);   // it was playing
    const std::vector<std::pair<const char*, std::size_t>> cuts = {{"cut after the music", afterMusic},
                                                                   {"cut at the end", bytes.size() - 8}};
    for (const auto& [what, length] : cuts) {
        WriteBytes(game.GetSavesFolder() + "/damaged",
                   std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        for (int load = 0; load < 2; ++load) {
            ASSERT_TRUE(game.RequestLoad("damaged"));
            runner.RunFrame();
            EXPECT_EQ(game.GetLastLoadResult(), Tavrin::Game::kLoadRefused) << what;
            EXPECT_EQ(runner.GetLevel(), menu) << what;
            EXPECT_EQ(engine->GetInstanceCount(), voices) << what << ", load " << load + 1;
            EXPECT_EQ(engine->GetLoadedCount(), loaded) << what << ", load " << load + 1;
        }
    }
    runner.RunFrames(5);
    EXPECT_EQ(engine->GetInstanceCount(), voices);
}

// What a level holds, object by object: class, name and layer.
std::multiset<std::string> ObjectsOf(const Tavrin::Level& level) {
    std::multiset<std::string> objects;
    std::vector<Tavrin::GameObject*> all;
    level.GetAllObjectsValue(all);
    for (const Tavrin::GameObject* object : all) {
        const Tavrin::Layer* layer = object->GetLayerValue();
        objects.insert(std::string(object->GetClassName()) + " " + object->GetNameValue().ToStd() + " in " +
                       (layer ? layer->GetNameValue().ToStd() : std::string("none")));
    }
    return objects;
}

// The bytes of a string record (its 32-bit length and its text) that begins with `prefix`: where
// the length sits and how long the record is; 0, 0 when there is none.
std::pair<std::size_t, std::size_t> FindStringRecord(const std::vector<std::uint8_t>& bytes, const std::string& prefix) {
    auto at = std::search(bytes.begin(), bytes.end(), prefix.begin(), prefix.end());
    if (at == bytes.end() || at - bytes.begin() < 4) return {0, 0};
    const std::size_t text = static_cast<std::size_t>(at - bytes.begin());
    const std::uint32_t length = static_cast<std::uint32_t>(bytes[text - 4]) | (bytes[text - 3] << 8) |
                                 (bytes[text - 2] << 16) | (static_cast<std::uint32_t>(bytes[text - 1]) << 24);
    return {text - 4, 4 + length};
}

std::vector<std::uint8_t> ReplaceStringRecord(const std::vector<std::uint8_t>& bytes,
                                              std::pair<std::size_t, std::size_t> record, const std::string& text) {
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(record.first));
    const auto length = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(record.first + record.second), bytes.end());
    return out;
}

Core::RefPtr<Tavrin::Game> ShippedLevelSaveMaker(const Engine::ApplicationSettings&) {
    return testing::MakeShippedGame();
}

class ShippedLevelSave : public ::testing::TestWithParam<std::uint32_t> {
protected:
    // Saves and loads are followed through the game's state: the frames are not drawn.
    ShippedLevelSave() { runner_.SetDrawing(false); }
    std::vector<std::uint8_t> Save(const char* name) {
        EXPECT_TRUE(runner_.GetGame().RequestSave(name));
        runner_.RunFrame();
        return ReadBytes(runner_.GetGame().GetSavesFolder() + "/" + name);
    }
    Tavrin::Game::LoadResult Load(const char* name, const std::vector<std::uint8_t>& bytes) {
        WriteBytes(runner_.GetGame().GetSavesFolder() + "/" + name, bytes);
        EXPECT_TRUE(runner_.GetGame().RequestLoad(name));
        runner_.RunFrame();
        return runner_.GetGame().GetLastLoadResult();
    }

    GameRunner runner_{&ShippedLevelSaveMaker};
};

// A save of a shipped level or screen loads as the same level, and saving it again gives a file of
// the same size: the level script builds only a fresh level, not a second one over what was loaded. The
// save, the load and the second save run back to back, through the game's own Save and Load, so
// no frame changes the game between them; then the level plays on.
TEST_P(ShippedLevelSave, SaveLoadAndSaveAgainKeepTheLevel) {
    // Every picture the loads ask for is one the level itself asked for: a sheet in a subfolder of
    // Animations is read back from there, not missed beside it.
    std::set<std::string> started, loaded;
    std::set<std::string>* faults = &started;
    const Core::ContentFaultListener previous = Core::SetContentFaultListener(
        [&faults](const std::string& path, const std::string&) { faults->insert(path); });
    testing::StartShippedLevel(runner_, GetParam());
    faults = &loaded;
    Tavrin::Game& game = runner_.GetGame();
    ASSERT_EQ(game.GetCurrentLevelIndexValue(), GetParam());
    const std::multiset<std::string> before = ObjectsOf(*runner_.GetLevel());
    Core::MemoryFile first;
    game.Save(first);
    ASSERT_GT(first.GetSize(), 0u);
    Core::MemoryFile reading(first.GetData(), first.GetSize());
    game.Load(reading);
    ASSERT_NE(runner_.GetLevel(), nullptr);
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), GetParam());
    EXPECT_EQ(ObjectsOf(*runner_.GetLevel()), before);
    Core::MemoryFile second;
    game.Save(second);
    EXPECT_EQ(second.GetSize(), first.GetSize());
    // And through the frame, from the Saves folder.
    const std::vector<std::uint8_t> saved = Save("shipped");
    // Its content is named relative to Resources: no path of the game's folder is in the file.
    const std::string folder = GameFolder();
    EXPECT_EQ(std::search(saved.begin(), saved.end(), folder.begin(), folder.end()), saved.end());
    ASSERT_EQ(Load("shipped", saved), Tavrin::Game::kLoadDone);
    EXPECT_EQ(ObjectsOf(*runner_.GetLevel()), before);
    Core::SetContentFaultListener(previous);
    for (const std::string& path : loaded) EXPECT_EQ(started.count(path), 1u) << path;
    runner_.RunFrames(5);
    EXPECT_EQ(game.GetCurrentLevelIndexValue(), GetParam());
}

// The four playing levels and the closing level.
INSTANTIATE_TEST_SUITE_P(PlayableLevels, ShippedLevelSave, ::testing::Values(3u, 5u, 7u, 9u, 11u));
// Every other level the factory makes: the logo, the menu, the loading screen, the four quote
// screens, the credits, the tutorial and the options.
INSTANTIATE_TEST_SUITE_P(Screens, ShippedLevelSave, ::testing::Values(0u, 1u, 2u, 4u, 6u, 8u, 10u, 12u, 13u, 14u));

// A save names no path of the folder it was made in, so a copy of the game elsewhere reads it; an
// older save that named the cursor inside another install's Resources folder still loads, and one
// that names a picture outside any Resources folder is refused.
TEST(ShippedGameSave, SavesNameContentRelativeToResources) {
    GameRunner runner(&ShippedLevelSaveMaker);
    runner.SetDrawing(false);
    testing::StartShippedLevel(runner, 3);
    Tavrin::Game& game = runner.GetGame();
    ASSERT_TRUE(game.RequestSave("here"));
    runner.RunFrame();
    const std::vector<std::uint8_t> bytes = ReadBytes(game.GetSavesFolder() + "/here");
    ASSERT_FALSE(bytes.empty());
    const std::string folder = GameFolder();
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), folder.begin(), folder.end()), bytes.end());
    const std::pair<std::size_t, std::size_t> cursor = FindStringRecord(bytes, "Cursors\\");
    ASSERT_NE(cursor.second, 0u);
    const std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(cursor.first + 4 + 8),
                           bytes.begin() + static_cast<std::ptrdiff_t>(cursor.first + cursor.second));

    struct Case {
        std::string cursorPath;
        Tavrin::Game::LoadResult result;
    };
    const Case cases[] = {
        {"/elsewhere/Quorrin/Resources/Cursors/" + name, Tavrin::Game::kLoadDone},
        {"C:\\Games\\Quorrin\\Resources\\Cursors\\" + name, Tavrin::Game::kLoadDone},
        {"Cursors\\" + name, Tavrin::Game::kLoadDone},
        {"/elsewhere/Quorrin/Cursors/" + name, Tavrin::Game::kLoadRefused},
        {"/elsewhere/Resources/../Cursors/" + name, Tavrin::Game::kLoadRefused},
        {"Skins\\" + name, Tavrin::Game::kLoadRefused},
    };
    for (const Case& c : cases) {
        WriteBytes(game.GetSavesFolder() + "/moved", ReplaceStringRecord(bytes, cursor, c.cursorPath));
        ASSERT_TRUE(game.RequestLoad("moved"));
        runner.RunFrame();
        EXPECT_EQ(game.GetLastLoadResult(), c.result) << c.cursorPath;
        ASSERT_NE(runner.GetLevel(), nullptr) << c.cursorPath;
    }
}

// A real second copy of the game: the program (this test), its Resources and nothing else, copied
// into two folders beside each other. The copy in the first folder saves a level, the save is put
// into the second copy's Saves folder, and the copy there loads it through the game's own load and
// finds the level as saved. Each copy runs as its own process, because a game knows its folder
// from where its program lies. With GUI controls, the game's form (its picture, its skins, its
// buttons) stands on the HUD when the level is saved.
constexpr const char* kCopyStepVariable = "QUORRIN_COPIED_GAME_STEP";
constexpr const char* kCopyGuiVariable = "QUORRIN_COPIED_GAME_GUI";
constexpr std::uint32_t kCopiedLevel = 3;

std::string CopiesFolder() { return GameFolder() + "/copies"; }
std::string CopyObjectsFile(const std::string& folder) { return folder + "/objects.txt"; }

// Hard links where the file system allows them, plain copies elsewhere; links inside the game's
// folder (this test's Resources holds some) are followed, so each copy stands on its own.
bool CopyGameInto(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return false;
    const std::string program = GameFolder() + "/" + PAL::GetExecutableName();
    for (const fs::copy_options how : {fs::copy_options::create_hard_links, fs::copy_options::none}) {
        error.clear();
        fs::remove(folder + "/" + PAL::GetExecutableName(), error);
        fs::remove_all(folder + "/Resources", error);
        error.clear();
        fs::copy(program, folder + "/" + PAL::GetExecutableName(), how, error);
        if (error) continue;
        fs::copy(GameFolder() + "/Resources", folder + "/Resources", how | fs::copy_options::recursive, error);
        if (!error) return true;
    }
    return false;
}

// Runs one step of this test's program in the copy in `folder`; its output goes to step.log there.
int RunCopyStep(const std::string& folder, const char* step, bool gui) {
    const std::string command = "cd '" + folder + "' && " + kCopyStepVariable + "=" + step + " " + kCopyGuiVariable +
                                "=" + (gui ? "1" : "0") + " './" +
                                PAL::GetExecutableName() +
                                "' --gtest_also_run_disabled_tests --gtest_filter=CopiedGame.DISABLED_Step > '" +
                                folder + "/" + step + ".log' 2>&1";
    return std::system(command.c_str());
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A path as the copy names it, its own folder written as "<game>".
std::string InCopy(const Core::String& path) {
    std::string text = path.ToStd();
    const std::string folder = GameFolder();
    if (text.compare(0, folder.size(), folder) == 0) text = "<game>" + text.substr(folder.size());
    return text;
}

// What the copy's level holds, one object a line, after its index; then each form on the HUD with
// its picture, and each of its controls with its skin (and a picture box's picture).
void WriteLevelObjects(GameRunner& runner, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "level " << runner.GetGame().GetCurrentLevelIndexValue() << "\n";
    for (const std::string& object : ObjectsOf(*runner.GetLevel())) out << object << "\n";
    const GUI::HUD* hud = GUI::HUD::GetInstance();
    if (!hud) return;
    for (const Core::RefPtr<GUI::Control>& control : hud->GetForms()) {
        const auto* form = dynamic_cast<const GUI::Form*>(control.Get());
        if (!form) continue;
        out << "form " << form->GetClassName() << " " << InCopy(form->GetPicture()) << "\n";
        for (int i = 0; i < form->GetControlsCount(); ++i) {
            const GUI::Control* child = form->GetControl(i);
            out << "  " << child->GetClassName();
            if (const auto* button = dynamic_cast<const GUI::Button*>(child); button && button->GetSkinImage())
                out << " " << InCopy(button->GetSkinImage()->GetPath()) << " " << button->GetText().ToStd();
            if (const auto* picture = dynamic_cast<const GUI::PictureBox*>(child); picture && picture->GetSkinImage())
                out << " " << InCopy(picture->GetSkinImage()->GetPath()) << " " << InCopy(picture->GetPicturePath());
            out << "\n";
        }
    }
}

// The game's form on the HUD, with a picture box of a skin picture added to its buttons.
void ShowGameForm() {
    GUI::HUD* hud = GUI::HUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    Core::RefPtr<MyForm0> form(TAV_NEW MyForm0());
    Core::RefPtr<GUI::PictureBox> picture(TAV_NEW GUI::PictureBox());
    picture->SetPicture(GUI::GetImagePathFromName(Core::String("Gray.png")));
    form->AddChildControl(Core::RefPtr<GUI::Control>(picture.Get()));
    hud->AddForm(Core::RefPtr<GUI::Control>(form.Get()));
}

// One step inside a copy, run only by RunCopyStep: "save" saves level 3 as "copied"; "load" loads
// "copied" from the start of the game. Each writes what the level then holds.
TEST(CopiedGame, DISABLED_Step) {
    const char* step = std::getenv(kCopyStepVariable);
    ASSERT_NE(step, nullptr) << "run by ShippedGameSave.ASaveMadeInOneCopyLoadsInAnother";
    GameRunner runner(&ShippedLevelSaveMaker);
    Tavrin::Game& game = runner.GetGame();
    if (std::string(step) == "save") {
        testing::StartShippedLevel(runner, kCopiedLevel);
        ASSERT_EQ(game.GetCurrentLevelIndexValue(), kCopiedLevel);
        const char* gui = std::getenv(kCopyGuiVariable);
        if (gui && std::string(gui) == "1") ShowGameForm();
        ASSERT_TRUE(game.RequestSave("copied"));
        runner.RunFrame();
    } else {
        runner.RunFrames(2);
        ASSERT_NE(game.GetCurrentLevelIndexValue(), kCopiedLevel);
        ASSERT_TRUE(game.RequestLoad("copied"));
        runner.RunFrame();
        ASSERT_EQ(game.GetLastLoadResult(), Tavrin::Game::kLoadDone);
    }
    ASSERT_NE(runner.GetLevel(), nullptr);
    WriteLevelObjects(runner, CopyObjectsFile(GameFolder()));
    if (std::string(step) == "load") {
        runner.RunFrames(5);
        EXPECT_EQ(game.GetCurrentLevelIndexValue(), kCopiedLevel);
    }
}

class CopiedGameSave : public ::testing::TestWithParam<bool> {};

TEST_P(CopiedGameSave, ASaveMadeInOneCopyLoadsInAnother) {
    const bool gui = GetParam();
    std::error_code error;
    std::filesystem::remove_all(CopiesFolder(), error);
    const std::string first = CopiesFolder() + "/first";
    const std::string second = CopiesFolder() + "/second";
    ASSERT_TRUE(CopyGameInto(first));
    ASSERT_TRUE(CopyGameInto(second));

    ASSERT_EQ(RunCopyStep(first, "save", gui), 0) << ReadText(first + "/save.log");
    const std::vector<std::uint8_t> saved = ReadBytes(first + "/Saves/copied");
    ASSERT_FALSE(saved.empty()) << ReadText(first + "/save.log");
    const std::string savedObjects = ReadText(CopyObjectsFile(first));
    ASSERT_NE(savedObjects.find("level 3\n"), std::string::npos) << savedObjects;
    const std::string form = "form MyForm0 <game>\\Resources\\Forms\\MyForm0\\MyForm0.png\n";
    EXPECT_EQ(savedObjects.find(form) != std::string::npos, gui) << savedObjects;
    // No path of the folder the save was made in, in any spelling the engine builds paths with.
    std::string windowsFirst = first;
    std::replace(windowsFirst.begin(), windowsFirst.end(), '/', '\\');
    for (const std::string& path : {first, windowsFirst, std::string("copies/first"), std::string("copies\\first")})
        EXPECT_EQ(std::search(saved.begin(), saved.end(), path.begin(), path.end()), saved.end()) << path;

    // The first copy is gone before the second reads the save: nothing can be found through it.
    std::filesystem::create_directories(second + "/Saves", error);
    WriteBytes(second + "/Saves/copied", saved);
    std::filesystem::remove_all(first, error);
    ASSERT_EQ(RunCopyStep(second, "load", gui), 0) << ReadText(second + "/load.log");
    EXPECT_EQ(ReadText(CopyObjectsFile(second)), savedObjects);
    std::filesystem::remove_all(CopiesFolder(), error);
}

INSTANTIATE_TEST_SUITE_P(ShippedGameSave, CopiedGameSave, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithGuiControls" : "LevelAlone";
                         });

}  // namespace
}  // namespace Quorrin
