// The whole game played headless from the logo: the menu's "start", the loading screen, every
// level in order and the quote screens between them, to the credits.
//
// The play is a script of inputs per stage (tests/game/playthrough/<stage>.inputs). Recording it
// (QUORRIN_RECORD_PLAYTHROUGH=1) drives the real game with those inputs through the keyboard's and
// the mouse's state sources, records the frames with the engine's own replay recording and keeps
// the replay data beside the scripts (playthrough_replayData); screenshots of every stage go to
// $TAVRIN_SCREENSHOT_DIR. The test that always runs plays that recording back into a fresh game
// through the engine's playback and checks that every level is reached in order and that the game
// ends the recording on the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "core/Core_File.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Paths.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_OGLRenderer.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_CollisionInfo.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

// The stages, each played by its own script, in the order of the game. Each level's script ends
// as the next level starts (the quote screen after it played through).
const char* const kStages[] = {"menu", "level1", "level2", "level3", "level4", "level5"};
// The level indices the recording passes through, in order: the logo, the menu, the loading
// screen, each level and the quote screen after it, the closing level and the credits.
const std::vector<std::uint32_t> kLevelsInOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr std::uint32_t kFirstLevel = 3;   // after the logo, the menu and the loading screen
constexpr std::uint32_t kCredits = 12;

std::string PlaythroughFolder() { return std::string(TAVRIN_TEST_SOURCE_DIR) + "/tests/game/playthrough"; }
std::string RecordingPath() { return PlaythroughFolder() + "/playthrough_replayData"; }

const std::map<std::string, int>& KeyNames() {
    static const std::map<std::string, int> names = {
        {"LEFT", kKeyLeft}, {"RIGHT", kKeyRight}, {"UP", kKeyUp},         {"DOWN", kKeyDown}, {"SPACE", kKeySpace},
        {"C", kKeyC},       {"R", kKeyR},         {"ENTER", kKeyEnter}, {"ESCAPE", kKeyEscape},
    };
    return names;
}

Core::RefPtr<Tavrin::Game> MakeGame(const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); }

// The levels a game passes through, each listed once as it is reached, and the frame (counted from
// the game's start) that reached it.
class LevelTrail {
public:
    void Note(std::uint32_t index, int frame = 0) {
        if (trail_.empty() || trail_.back() != index) {
            trail_.push_back(index);
            frames_.push_back(frame);
        }
    }
    const std::vector<std::uint32_t>& Get() const { return trail_; }
    const std::vector<int>& Frames() const { return frames_; }

private:
    std::vector<std::uint32_t> trail_;
    std::vector<int> frames_;
};

// Plays the stage scripts into the game through scripted key and mouse sources. A script line is
// one of:
//   wait N                 N frames with nothing held
//   hold N KEY...          N frames with the keys held (LEFT RIGHT UP DOWN SPACE C R ENTER ESCAPE)
//   press KEY...           one frame with the keys held, then one with none
//   mouse X Y              the cursor to (X, Y) of the 1280 x 768 view (origin at its centre,
//                          y up), held there for two frames
//   click                  the left button, one frame down and one up
//   until LEVEL N          frames with nothing held until the game is at LEVEL (at most N)
//   below NAME Y N         frames with nothing held until an object named NAME is at y <= Y (at
//                          most N): a falling hazard that has just gone by, say
//   right-to X [KEY...]    RIGHT (and the keys) held until the player's centre is at x >= X
//   left-to X [KEY...]     LEFT (and the keys) held until x <= X
//   up-to Y [KEY...]       UP (and the keys) held until y >= Y (a ladder, a vine)
//   down-to Y [KEY...]     DOWN (and the keys) held until y <= Y
//                          (each of these fails after 900 frames without getting there, or
//                          when the level changes on the way)
//   wait-for NAME X0 Y0 X1 Y1 N
//                          frames with nothing held until an object named NAME has its centre in
//                          the box from (X0, Y0) to (X1, Y1), at most N (as a player waits for an
//                          arrow to pass); fails when none gets there or the level changes
//   shot NAME              a screenshot
//   where                  prints the player's place (for writing scripts)
class Player {
public:
    // `stepsPerFrame`: the scripts count sixtieths of a second; a runner at 30 or 20 frames a
    // second runs each count in a half or a third as many frames, kept in step with the game's time.
    Player(GameRunner& runner, LevelTrail& trail, int stepsPerFrame = 1)
        : runner_(runner), trail_(trail), stepsPerFrame_(stepsPerFrame) {
        Tavrin::Game& game = runner_.GetGame();
        game.GetKeyboard()->SetStateSource(&keys_);
        int left = 0, top = 0, width = 0, height = 0;
        game.GetWindow().GetClientArea(left, top, width, height);
        mouse_.SetClientArea(left, top, width, height);
        mouse_.SetCursor(left + width / 2, top + height / 2);
        game.GetMouse()->SetStateSource(&mouse_);
        // The scripts are followed by positions: only the frames a screenshot keeps are drawn.
        runner_.SetDrawing(false);
    }
    ~Player() {
        runner_.SetDrawing(true);
        Tavrin::Game& game = runner_.GetGame();
        game.GetKeyboard()->SetStateSource(nullptr);
        game.GetMouse()->SetStateSource(nullptr);
    }

    // False, with the line, on a line it cannot follow. With `lastLine`, the script stops after
    // the first line that begins with it.
    bool PlayStage(const std::string& stage, std::string& failure, const std::string& lastLine = "") {
        std::ifstream in(PlaythroughFolder() + "/" + stage + ".inputs");
        if (!in) {
            failure = "no script for " + stage;
            return false;
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            const std::string::size_type hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            lines.push_back(line);
        }
        const auto verbOf = [](const std::string& line) {
            std::istringstream words(line);
            std::string verb;
            words >> verb;
            return verb;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const int number = static_cast<int>(i) + 1;
            std::istringstream words(line);
            std::string verb;
            if (!(words >> verb)) continue;
            // The last line to run frames before a screenshot draws them, so that the shot has a picture.
            std::size_t next = i + 1;
            while (next < lines.size() && (verbOf(lines[next]).empty() || verbOf(lines[next]) == "where" ||
                                           verbOf(lines[next]) == "lua"))
                ++next;
            drawLine_ = next < lines.size() && verbOf(lines[next]) == "shot";
            const bool played = PlayLine(verb, words);
            drawLine_ = false;
            if (!played) {
                failure = stage + ".inputs:" + std::to_string(number) + ": " + line;
                return false;
            }
            if (!lastLine.empty() && line.compare(0, lastLine.size(), lastLine) == 0) return true;
        }
        return lastLine.empty();
    }

    // For a test of the drawing itself.
    void DrawEveryFrame() { drawEveryFrame_ = true; }

    // One line of a script, given as its verb and the rest.
    bool Step(const std::string& verb, const std::string& rest) {
        std::istringstream words(rest);
        return PlayLine(verb, words);
    }

private:
    bool PlayLine(const std::string& verb, std::istringstream& words) {
        if (verb == "wait") {
            int frames = 0;
            if (!(words >> frames)) return false;
            Frames(frames, {});
        } else if (verb == "hold" || verb == "press") {
            int frames = 1;
            if (verb == "hold" && !(words >> frames)) return false;
            std::vector<int> keys;
            if (!ReadKeys(words, keys)) return false;
            Frames(frames, keys);
            if (verb == "press") Frames(1, {});
        } else if (verb == "mouse") {
            float x = 0.0f, y = 0.0f;
            if (!(words >> x >> y)) return false;
            int left = 0, top = 0, width = 0, height = 0;
            runner_.GetGame().GetWindow().GetClientArea(left, top, width, height);
            mouse_.SetCursor(left + static_cast<int>(x) + kWidth / 2, top + (height - 1 - (static_cast<int>(y) + kHeight / 2)));
            Frames(2, {});
        } else if (verb == "click") {
            mouse_.SetButtonDown(0, true);
            Frames(1, {});
            mouse_.SetButtonDown(0, false);
            Frames(1, {});
        } else if (verb == "right-to" || verb == "left-to" || verb == "up-to" || verb == "down-to") {
            float target = 0.0f;
            if (!(words >> target)) return false;
            std::vector<int> keys;
            if (!ReadKeys(words, keys)) return false;
            const bool alongX = verb == "right-to" || verb == "left-to";
            const bool upwards = verb == "right-to" || verb == "up-to";
            keys.push_back(verb == "right-to" ? kKeyRight : verb == "left-to" ? kKeyLeft : verb == "up-to" ? kKeyUp : kKeyDown);
            return FramesUntil(900, keys, [&] {
                const Tavrin::GameObject* player = Tavrin::FindObject<Tavrin::GameObject>("player");
                if (!player) return false;
                const float at = alongX ? player->GetPositionValue().x : player->GetPositionValue().y;
                return upwards ? at >= target : at <= target;
            });
        } else if (verb == "wait-for") {
            std::string name;
            float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
            int most = 0;
            if (!(words >> name >> x0 >> y0 >> x1 >> y1 >> most)) return false;
            return FramesUntil(most, {}, [&] {
                for (const Tavrin::GameObject* object : Named(name)) {
                    const Math::Vector2D at = object->GetPositionValue();
                    if (at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1) return true;
                }
                return false;
            });
        } else if (verb == "until") {
            std::uint32_t level = 0;
            int most = 0;
            if (!(words >> level >> most)) return false;
            for (int i = 0; i < most && Level() != level; ++i) Frames(1, {});
            asked_ = ran_;
            return Level() == level;
        } else if (verb == "below") {
            std::string name;
            float y = 0.0f;
            int most = 0;
            if (!(words >> name >> y >> most)) return false;
            return FramesUntil(most, {}, [&] {
                for (const Tavrin::GameObject* object : Named(name))
                    if (object->GetPositionValue().y <= y) return true;
                return false;
            });
        } else if (verb == "shot") {
            std::string name;
            if (!(words >> name)) return false;
            runner_.Screenshot("playthrough_" + name);
        } else if (verb == "lua") {
            std::string code;
            std::getline(words, code);
            lua_State* L = GetMainLuaState();
            if (luaL_dostring(L, code.c_str()) != 0) std::printf("lua: %s\n", lua_tostring(L, -1));
            lua_settop(L, 0);
        } else if (verb == "where") {
            const Tavrin::GameObject* player = Tavrin::FindObject<Tavrin::GameObject>("player");
            if (player) {
                std::string touching;
                const Tavrin::CollisionInfo info = player->GetCollisionInfo();
                for (const char* map : {"ladder", "ladder1", "ladder2", "vine"}) {
                    if (info.IsCollidedWithTileMap(Core::String(map))) touching += std::string(" ") + map;
                }
                for (const char* name : {"boulder", "boulder1", "boulder2", "boulder3", "sboulder", "enemy", "lover"}) {
                    if (const Tavrin::GameObject* object = Tavrin::FindObject<Tavrin::GameObject>(name)) {
                        char place[64];
                        std::snprintf(place, sizeof place, " %s (%.0f, %.0f)", name, object->GetPositionValue().x,
                                      object->GetPositionValue().y);
                        touching += place;
                    }
                }
                std::printf("level %u frame %d: player at (%.1f, %.1f)%s\n", Level(), runner_.GetFramesRun(),
                            player->GetPositionValue().x, player->GetPositionValue().y, touching.c_str());
            }
        } else {
            return false;
        }
        return true;
    }

    static bool ReadKeys(std::istringstream& words, std::vector<int>& keys) {
        std::string name;
        while (words >> name) {
            const auto key = KeyNames().find(name);
            if (key == KeyNames().end()) return false;
            keys.push_back(key->second);
        }
        return true;
    }

    std::uint32_t Level() const { return runner_.GetGame().GetCurrentLevelIndexValue(); }

    // Frames with `keys` held until `there` holds, at most `most`; false when it never does or
    // the level changes first.
    template <class Condition>
    bool FramesUntil(int most, const std::vector<int>& keys, Condition there) {
        const std::uint32_t level = Level();
        for (int i = 0; i < most && !there() && Level() == level; ++i) Frames(1, keys);
        asked_ = ran_;   // a line that waits for a place ends where it ends
        return there() && Level() == level;
    }

    // The current level's objects of that name.
    std::vector<Tavrin::GameObject*> Named(const std::string& name) const {
        std::vector<Tavrin::GameObject*> objects;
        if (const Tavrin::Level* current = runner_.GetGame().GetCurrentLevelValue())
            current->GetObjectsByNameValue(Core::String(name.c_str()), objects);
        return objects;
    }

    void Frames(int count, const std::vector<int>& keys) {
        for (const auto& [name, key] : KeyNames()) keys_.SetEngineKeyDown(key, false);
        for (int key : keys) keys_.SetEngineKeyDown(key, true);
        // A script counts sixtieths of a second. At a slower rate the lines keep their place in
        // the game's time: each runs the frames that bring the total nearest to what the lines so
        // far asked for, so rounding does not pile up over a stage. A line that asks for
        // anything runs at least one frame.
        asked_ += count;
        int frames = static_cast<int>((asked_ - ran_ + stepsPerFrame_ / 2) / stepsPerFrame_);
        if (count > 0 && frames < 1) frames = 1;
        ran_ += static_cast<long long>(frames) * stepsPerFrame_;
        for (int i = 0; i < frames; ++i) {
            runner_.SetDrawing(drawEveryFrame_ || drawLine_ || (shotEvery_ > 0 && (runner_.GetFramesRun() + 1) % shotEvery_ == 0));
            runner_.RunFrame();
            trail_.Note(Level(), runner_.GetFramesRun());
            WatchForDeath();
            if (shotEvery_ > 0 && runner_.GetFramesRun() % shotEvery_ == 0) {
                char name[64];
                std::snprintf(name, sizeof name, "stage_%05d_level%u", runner_.GetFramesRun(), Level());
                runner_.Screenshot(name);
            }
        }
    }

    // A player put back at a checkpoint jumps left by far more than a step can take it.
    void WatchForDeath() {
        const Tavrin::GameObject* player = Tavrin::FindObject<Tavrin::GameObject>("player");
        const std::uint32_t level = Level();
        if (player && level == lastLevel_ && player->GetPositionValue().x < lastX_ - kRespawnJump) {
            deaths_.push_back(std::to_string(level) + "@" + std::to_string(static_cast<int>(lastX_)));
        }
        lastLevel_ = level;
        lastX_ = player ? player->GetPositionValue().x : 0.0f;
    }

public:
    const std::vector<std::string>& Deaths() const { return deaths_; }

private:
    static constexpr float kRespawnJump = 60.0f;

    GameRunner& runner_;
    LevelTrail& trail_;
    Input::ScriptedKeyStateSource keys_;
    Input::ScriptedMouseStateSource mouse_;
    const int stepsPerFrame_;
    // QUORRIN_SHOT_EVERY=N: a screenshot every N frames of a played stage, for looking at it.
    const int shotEvery_ = std::getenv("QUORRIN_SHOT_EVERY") ? std::atoi(std::getenv("QUORRIN_SHOT_EVERY")) : 0;
    bool drawLine_ = false;  // the line being played comes before a screenshot
    bool drawEveryFrame_ = false;
    long long asked_ = 0;   // sixtieths of a second the lines so far asked for
    long long ran_ = 0;     // and those run
    std::uint32_t lastLevel_ = ~0u;
    float lastX_ = 0.0f;
    std::vector<std::string> deaths_;
};

// The process's resident memory in KiB (0 where the system does not say).
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records the playthrough when asked to: the scripts played into a fresh game, recorded by the
// engine, the recording kept beside the scripts.
TEST(Playthrough, Record) {
    if (!std::getenv("QUORRIN_RECORD_PLAYTHROUGH")) GTEST_SKIP() << "set QUORRIN_RECORD_PLAYTHROUGH=1 to record";
    GameRunner runner(MakeGame);
    LevelTrail trail;
    {
        Player player(runner, trail);
        runner.GetGame().BeginReplayRecording("playthrough");
        for (const char* stage : kStages) {
            std::string failure;
            ASSERT_TRUE(player.PlayStage(stage, failure)) << failure;
        }
        runner.GetGame().EndReplayRecording();
        runner.RunFrame();   // the data file is written in the next frame
    }
    std::string trailText;
    for (std::uint32_t index : trail.Get()) trailText += " " + std::to_string(index);
    std::printf("levels reached:%s in %d frames\n", trailText.c_str(), runner.GetFramesRun());
    const std::vector<std::uint8_t> data =
        ReadBytes(std::string(PAL::GetExecutableDirectory()) + "/Saves/playthrough_replayData");
    ASSERT_FALSE(data.empty());
    std::ofstream(RecordingPath(), std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                           static_cast<std::streamsize>(data.size()));
    EXPECT_EQ(trail.Get(), kLevelsInOrder);
}

// For writing a stage's script: QUORRIN_PLAY_STAGE=<stage>[,<stage>...]:<level index> plays those
// scripts in turn from the start of that level, without recording; index 0 plays them from the
// game's start as the recording does (e.g. menu,level1:0). QUORRIN_PLAY_FPS=20 or 30 plays them
// at that frame rate (60 when not set).
TEST(Playthrough, PlayOneStage) {
    const char* asked = std::getenv("QUORRIN_PLAY_STAGE");
    if (!asked) GTEST_SKIP() << "set QUORRIN_PLAY_STAGE=<stage>[,<stage>...]:<level index> to play stages";
    const std::string text = asked;
    const std::string::size_type colon = text.find(':');
    ASSERT_NE(colon, std::string::npos);
    const char* fps = std::getenv("QUORRIN_PLAY_FPS");
    const int stepsPerFrame = fps ? 60 / std::max(1, std::min(60, std::atoi(fps))) : 1;
    GameRunner runner(MakeGame, stepsPerFrame * 1000.0 / 60.0);
    const auto index = static_cast<std::uint32_t>(std::stoul(text.substr(colon + 1)));
    if (index != 0) {
        runner.RunFrames(2);
        runner.GetGame().GoToLevelIndexValue(index);
        // The frame that makes the level: the stage then starts where it starts after the stage
        // before, whose last line waits for this level.
        runner.RunFrames(1);
    }
    LevelTrail trail;
    Player player(runner, trail, stepsPerFrame);
    std::istringstream stages(text.substr(0, colon));
    std::string stage;
    while (std::getline(stages, stage, ',')) {
        std::string failure;
        ASSERT_TRUE(player.PlayStage(stage, failure)) << failure;
    }
}

// The first level from its start in a game whose frames take `stepsPerFrame` sixtieths of a second.
std::unique_ptr<GameRunner> FirstLevelAt(int stepsPerFrame) {
    auto runner = std::make_unique<GameRunner>(MakeGame, stepsPerFrame * 1000.0 / 60.0);
    runner->RunFrames(2);
    runner->GetGame().GoToLevelIndexValue(3);
    runner->RunFrames(1);
    return runner;
}

// The world runs in sixtieths of a second whatever the frame rate: the same jump, held for the
// same time, rises as high at 20 and 30 frames a second as at 60, and passes through the same
// places at the moments all three rates draw.
TEST(Playthrough, AJumpIsTheSameAtTwentyThirtyAndSixtyFramesASecond) {
    struct Run {
        float rise = 0.0f;
        std::vector<Math::Vector2D> every20th;   // the player at each tenth of a second
    };
    std::map<int, Run> runs;
    for (const int stepsPerFrame : {1, 2, 3}) {
        SCOPED_TRACE(60 / stepsPerFrame);
        const std::unique_ptr<GameRunner> runner = FirstLevelAt(stepsPerFrame);
        ASSERT_EQ(runner->GetGame().GetCurrentLevelIndexValue(), 3u);
        LevelTrail trail;
        Player player(*runner, trail, stepsPerFrame);
        const Tavrin::GameObject* man = Tavrin::FindObject<Tavrin::GameObject>("player");
        ASSERT_NE(man, nullptr);
        Run& run = runs[stepsPerFrame];
        int steps = 0;
        // `count` sixtieths of a second with SPACE held or not, one frame at a time.
        const auto play = [&](bool space, int count) {
            for (int done = 0; done < count; done += stepsPerFrame) {
                ASSERT_TRUE(player.Step(space ? "hold" : "wait", std::to_string(stepsPerFrame) + (space ? " SPACE" : "")));
                steps += stepsPerFrame;
                run.rise = std::max(run.rise, man->GetPositionValue().y);
                if (steps % 6 == 0) run.every20th.push_back(man->GetPositionValue());
            }
        };
        play(false, 60);
        const float ground = man->GetPositionValue().y;
        run.rise = ground;
        run.every20th.clear();
        play(true, 6);
        play(false, 90);
        run.rise -= ground;
        EXPECT_GT(run.rise, 60.0f);
        EXPECT_TRUE(player.Deaths().empty());
    }
    EXPECT_NEAR(runs[2].rise, runs[1].rise, 1.0f);
    EXPECT_NEAR(runs[3].rise, runs[1].rise, 1.0f);
    EXPECT_EQ(runs[2].every20th.size(), runs[1].every20th.size());
    EXPECT_EQ(runs[3].every20th.size(), runs[1].every20th.size());
    for (std::size_t i = 0; i < runs[1].every20th.size() && i < runs[2].every20th.size() && i < runs[3].every20th.size(); ++i) {
        EXPECT_NEAR(runs[2].every20th[i].y, runs[1].every20th[i].y, 1e-3f) << i;
        EXPECT_NEAR(runs[3].every20th[i].y, runs[1].every20th[i].y, 1e-3f) << i;
    }
}

// The first level's script played at 30 and 20 frames a second, as far as the hidden bridge:
// the second man crosses it without dying, as at 60 (where it once killed him every time at 30).
// The rest of the script is timed to the sixtieth against arrows and falling rocks, which a
// slower rate, reading the keys only every second or third sixtieth, meets only roughly.
TEST(Playthrough, TheSecondManCrossesTheHiddenBridgeAliveAtThirtyAndTwentyFramesASecond) {
    for (const int stepsPerFrame : {2, 3}) {
        SCOPED_TRACE(60 / stepsPerFrame);
        const std::unique_ptr<GameRunner> runner = FirstLevelAt(stepsPerFrame);
        LevelTrail trail;
        Player player(*runner, trail, stepsPerFrame);
        std::string failure;
        ASSERT_TRUE(player.PlayStage("level1", failure, "right-to 2832")) << failure;
        EXPECT_TRUE(player.Deaths().empty()) << player.Deaths().front();
        const Tavrin::GameObject* man = Tavrin::FindObject<Tavrin::GameObject>("player");
        ASSERT_NE(man, nullptr);
        EXPECT_GE(man->GetPositionValue().x, 2832.0f);
        EXPECT_EQ(runner->GetGame().GetCurrentLevelIndexValue(), 3u);
    }
}

// Run faster than the software rasterizer draws, as every test and benchmark runs, the game once
// queued every frame's drawing, and the memory it holds, for the driver to work off in real time
// (2.2 GB by the credits). The first level, unpaced, walking and drawing for 900 frames: never
// more presented frames unfinished than the renderer's bound.
TEST(Playthrough, AnUnpacedLevelKeepsItsUnfinishedFramesBounded) {
    const std::unique_ptr<GameRunner> runner = FirstLevelAt(1);
    ASSERT_EQ(runner->GetGame().GetCurrentLevelIndexValue(), 3u);
    const Renderer::OGLRenderer* renderer = Renderer::OGLRenderer::GetCurrentOGL();
    ASSERT_NE(renderer, nullptr);
    LevelTrail trail;
    Player player(*runner, trail);
    player.DrawEveryFrame();
    std::size_t most = 0;
    for (int frame = 0; frame < 900; ++frame) {
        ASSERT_TRUE(player.Step(frame % 300 < 150 ? "hold" : "wait", frame % 300 < 150 ? "1 RIGHT" : "1"));
        most = std::max(most, renderer->GetFramesInFlight());
        ASSERT_LE(renderer->GetFramesInFlight(), Renderer::OGLRenderer::kMaxFramesInFlight) << "frame " << frame;
    }
    EXPECT_EQ(runner->GetGame().GetCurrentLevelIndexValue(), 3u);
    std::printf("at most %zu presented frames unfinished\n", most);
}

// The recording played back into a fresh game reaches every level in order.
TEST(Playthrough, TheRecordingReachesEveryLevelInOrder) {
    const std::vector<std::uint8_t> data = ReadBytes(RecordingPath());
    ASSERT_FALSE(data.empty()) << RecordingPath();
    Core::MemoryFile file(data.data(), data.size());
    Tavrin::ReplayFrameList frames;
    ASSERT_TRUE(Tavrin::ReadReplayFrames(file, frames));
    ASSERT_FALSE(frames.Empty());

    GameRunner runner(MakeGame);
    const std::size_t count = frames.Size();
    runner.PlayRecording(std::move(frames));
    LevelTrail trail;
    // A screenshot of every level a second after it is reached, and with QUORRIN_SHOT_EVERY=N one
    // every N frames besides (for looking at the whole game as a player sees it).
    const char* every = std::getenv("QUORRIN_SHOT_EVERY");
    const std::size_t shotEvery = every ? std::strtoul(every, nullptr, 10) : 0;
    std::size_t shotAt = 0;
    // Each level's highest resident memory, sampled every second of play: the game runs unpaced
    // here, so what it keeps shows without waiting for the real time.
    std::map<std::uint32_t, long> residentPeak;
    // The replay is followed by the levels it reaches: only the frames kept as screenshots are drawn.
    for (std::size_t i = 0; i < count; ++i) {
        runner.SetDrawing(i == shotAt || (shotEvery != 0 && i % shotEvery == 0) || i + 1 == count);
        runner.RunFrame();
        if (i % 60 == 30) {
            long& peak = residentPeak[runner.GetGame().GetCurrentLevelIndexValue()];
            peak = std::max(peak, ResidentKiB());
        }
        const std::size_t before = trail.Get().size();
        trail.Note(runner.GetGame().GetCurrentLevelIndexValue(), runner.GetFramesRun());
        if (trail.Get().size() != before) shotAt = i + 60;
        if (i == shotAt) runner.Screenshot("playthrough_replayed_" + std::to_string(trail.Get().back()));
        if (shotEvery != 0 && i % shotEvery == 0) {
            char name[64];
            std::snprintf(name, sizeof name, "playthrough_every_%05zu_level%u", i, trail.Get().back());
            runner.Screenshot(name);
        }
    }
    EXPECT_EQ(trail.Get(), kLevelsInOrder);
    EXPECT_EQ(runner.GetGame().GetCurrentLevelIndexValue(), kCredits);
    runner.Screenshot("playthrough_replayed_end");
    // Reported, not asserted: the figure depends on the build (a sanitizer keeps freed blocks
    // back) and on the GL driver.
    const long firstLevel = residentPeak[kFirstLevel];
    long most = 0;
    std::printf("resident memory, highest in each level (MiB):");
    for (const auto& [level, peak] : residentPeak) {
        std::printf(" %u:%ld", level, peak >> 10);
        most = std::max(most, peak);
    }
    std::printf("\nhighest above the first level's: %+ld MiB\n", (most - firstLevel) >> 10);
}

// The recording is what its scripts play: the scripts played again into a fresh game and recorded
// into the test's own Saves folder reach the same levels, each on the same frame counted from the
// menu, as the checked-in recording played back (a script or the game changed since the recording was made shows here;
// record again with QUORRIN_RECORD_PLAYTHROUGH=1). Run on its own as game_playthrough_verify.
TEST(Playthrough, TheRecordingIsWhatItsScriptsPlay) {
    LevelTrail scripted;
    std::vector<std::uint8_t> recordedAgain;
    {
        GameRunner runner(MakeGame);
        {
            Player player(runner, scripted);
            runner.GetGame().BeginReplayRecording("playthrough_verify");
            for (const char* stage : kStages) {
                std::string failure;
                ASSERT_TRUE(player.PlayStage(stage, failure)) << failure;
            }
            runner.GetGame().EndReplayRecording();
            runner.RunFrame();   // the data file is written in the next frame
        }
        recordedAgain = ReadBytes(std::string(PAL::GetExecutableDirectory()) + "/Saves/playthrough_verify_replayData");
    }
    ASSERT_FALSE(recordedAgain.empty());
    EXPECT_EQ(scripted.Get(), kLevelsInOrder);

    const std::vector<std::uint8_t> data = ReadBytes(RecordingPath());
    ASSERT_FALSE(data.empty()) << RecordingPath();
    Core::MemoryFile file(data.data(), data.size());
    Tavrin::ReplayFrameList frames;
    ASSERT_TRUE(Tavrin::ReadReplayFrames(file, frames));
    Tavrin::ReplayFrameList framesAgain;
    Core::MemoryFile fileAgain(recordedAgain.data(), recordedAgain.size());
    ASSERT_TRUE(Tavrin::ReadReplayFrames(fileAgain, framesAgain));
    EXPECT_EQ(framesAgain.Size(), frames.Size()) << "frames recorded";
    GameRunner runner(MakeGame);
    const std::size_t count = frames.Size();
    runner.PlayRecording(std::move(frames));
    LevelTrail replayed;
    runner.SetDrawing(false);
    for (std::size_t i = 0; i < count; ++i) {
        runner.RunFrame();
        replayed.Note(runner.GetGame().GetCurrentLevelIndexValue(), runner.GetFramesRun());
    }
    EXPECT_EQ(replayed.Get(), scripted.Get());
    // Each level is reached the same number of frames after the menu, the first level an input
    // reaches (playback and recording may start counting a frame apart: the frame that starts
    // the recording).
    const auto sinceMenu = [](const std::vector<int>& frames) {
        std::vector<int> since;
        for (std::size_t i = 1; i < frames.size(); ++i) since.push_back(frames[i] - frames[1]);
        return since;
    };
    ASSERT_GE(scripted.Frames().size(), 2u);
    ASSERT_GE(replayed.Frames().size(), 2u);
    EXPECT_EQ(sinceMenu(replayed.Frames()), sinceMenu(scripted.Frames()));
}

}  // namespace
}  // namespace Quorrin
