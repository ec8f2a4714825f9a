// The shipped fourth and closing levels (Resources/Scripts/Level4.lua and LastLevel.lua) with the
// game's own classes, through the real frame of a headless game: the camera's climb, the fall to
// the landing floor, the friend, the first steps; the closing level's walk and its Enter. The
// pictures go to $TAVRIN_SCREENSHOT_DIR as fall_*.png and closing_*.png.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_Levels.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_Player5Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kFallLevel = 9;
constexpr std::uint32_t kClosingLevel = 11;
constexpr std::uint32_t kCredits = 12;

// The game's level order, with the two shipped levels in their places and stand-ins elsewhere;
// "credit" is known by name.
class ShippedLevels : public Tavrin::LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 13; }
    Core::RefPtr<Tavrin::Level> CreateLevel(std::uint32_t index) override {
        Core::RefPtr<Tavrin::Level> level;
        if (index == kFallLevel) {
            level = TAV_NEW Level_Class();
            level->SetScriptNameValue(Core::String("Level4.lua"));
        } else if (index == kClosingLevel) {
            level = TAV_NEW Last_Level();
            level->SetScriptNameValue(Core::String("LastLevel.lua"));
        } else {
            return Core::RefPtr<Tavrin::Level>(TAV_NEW Tavrin::testing::RunnerLevel());
        }
        level->RunScriptValue();
        return level;
    }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        if (name != Core::String("credit")) return false;
        index = kCredits;
        return true;
    }
};

class ShippedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        runner_ = std::make_unique<Tavrin::testing::GameRunner>([](const Engine::ApplicationSettings&) {
            InitializeScripting();
            Engine::ApplicationSettings settings = GetDisplaySettings();
            settings.fullScreen = false;
            return Core::RefPtr<Tavrin::Game>(TAV_NEW MyGame(Core::RefPtr<Tavrin::LevelFactory>(TAV_NEW ShippedLevels()), settings, 0));
        });
        runner_->RunFrame();
    }
    void TearDown() override { runner_.reset(); }

    // The level at `index`, looked at through its own camera "camera0" (a game camera class).
    void Open(std::uint32_t index) {
        runner_->GetGame().GoToLevelIndexValue(index);
        runner_->RunFrame();
        ASSERT_EQ(runner_->GetGame().GetCurrentLevelIndexValue(), index);
        Tavrin::Viewport* viewport = runner_->GetLevel()->GetViewportValue(0);
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(viewport->GetCameraValue(), Tavrin::FindObject<Tavrin::Camera>("camera0"));
    }
    // Something of the level is drawn beside its clear colour.
    void ExpectDrawn(const char* name) {
        const std::vector<std::uint8_t> picture = runner_->ReadPicture();
        ASSERT_GE(picture.size(), 3u);
        std::size_t other = 0;
        for (std::size_t i = 0; i + 2 < picture.size(); i += 3) {
            other += picture[i] != picture[0] || picture[i + 1] != picture[1] || picture[i + 2] != picture[2];
        }
        EXPECT_GT(other, picture.size() / 30) << name;
        runner_->Screenshot(name);
    }
    void Hold(std::vector<int> keys, int frames) {
        std::vector<Tavrin::ReplayFrame> input;
        for (int i = 0; i < frames; ++i) {
            Tavrin::ReplayFrame frame = runner_->InputFrame(keys);
            // Held, not pressed again: only the first frame has the keys go down.
            if (i > 0) {
                for (Input::KeyRecord& record : frame.keyRecords) record.triggered = record.down = false;
            }
            input.push_back(frame);
        }
        runner_->PlayInput(std::move(input));
        runner_->RunFrames(frames);
    }

    std::unique_ptr<Tavrin::testing::GameRunner> runner_;
};

TEST_F(ShippedLevel, TheFallEndsOnTheFloorAndTheFriendJoinsThePlayer) {
    Open(kFallLevel);
    auto* player = Tavrin::FindObject<Player4Class>("player");
    auto* companion = Tavrin::FindObject<Friend_Class>("friend");
    auto* camera = Tavrin::FindObject<Camera4Class>("camera0");
    ASSERT_TRUE(player && companion && camera);
    // The camera climbs from 380 to the player before anything falls.
    runner_->RunFrames(170);
    EXPECT_FALSE(player->fallArmed);
    EXPECT_NEAR(player->GetPositionValue().y, 6259.0f, 1.0f);
    runner_->RunFrames(10);
    EXPECT_TRUE(player->fallArmed);
    ExpectDrawn("fall_start");
    // Down the shaft, away from the spikes on its walls and on its three outcrops (200-456 at
    // 4800, 650-970 at 3600, 100-484 at 2200): steered into the gap at x 520-600 and kept there.
    int frames = 0;
    while (player->fallActive && frames < 1200) {
        const float x = player->GetPositionValue().x;
        std::vector<int> keys;
        if (x < 520.0f) keys.push_back(kKeyRight);
        if (x > 600.0f) keys.push_back(kKeyLeft);
        runner_->PlayInput({runner_->InputFrame(keys)});
        runner_->RunFrame();
        ++frames;
        ASSERT_GT(player->GetPositionValue().x, -100.0f);
        ASSERT_LT(player->GetPositionValue().x, 1100.0f);
    }
    ASSERT_FALSE(player->fallActive) << "still falling at y " << player->GetPositionValue().y;
    EXPECT_EQ(player->checkpointX, 851);
    EXPECT_EQ(player->checkpointY, 259);
    EXPECT_NEAR(player->GetPositionValue().y, 259.0f, 20.0f);
    // The level adds the friend before the player: it sees the landing in the next frame.
    EXPECT_FALSE(companion->appeared);
    runner_->RunFrame();
    EXPECT_TRUE(companion->appeared);
    runner_->RunFrames(109);
    EXPECT_TRUE(companion->arrived);
    EXPECT_NEAR(companion->GetPositionValue().y, player->GetPositionValue().y - 110.0f, 1.5f);
    ExpectDrawn("fall_landed");
    // The first steps on the landing floor, without a death on the way.
    const float landedX = player->GetPositionValue().x;
    Hold({kKeyRight}, 60);
    EXPECT_GT(player->GetPositionValue().x, landedX + 20.0f);
    EXPECT_FALSE(player->respawning);
    EXPECT_GT(player->GetPositionValue().y, 200.0f);
    EXPECT_FALSE(player->inAir);
    ExpectDrawn("fall_walk");
}

TEST_F(ShippedLevel, TheClosingLevelsPlayerWalksAndEnterLeadsToTheCredits) {
    Open(kClosingLevel);
    auto* player = Tavrin::FindObject<Player5Class>("player");
    ASSERT_NE(player, nullptr);
    runner_->RunFrames(30);
    EXPECT_FALSE(player->inAir);
    const Math::Vector2D start = player->GetPositionValue();
    Hold({kKeyRight}, 40);
    EXPECT_GT(player->GetPositionValue().x, start.x + 20.0f);
    EXPECT_NEAR(player->GetPositionValue().y, start.y, 10.0f);
    ExpectDrawn("closing_walk");
    Hold({kKeyEnter}, 1);
    runner_->RunFrame();
    EXPECT_EQ(runner_->GetGame().GetCurrentLevelIndexValue(), kCredits);
}

// "Press Enter" waits until the man has reached the friend and the girl on the top floor: ten
// seconds on the lowest floor show no prompt; on the top floor it shows, and it stays.
TEST_F(ShippedLevel, TheClosingLevelsPromptWaitsForTheManOnTheTopFloor) {
    Open(kClosingLevel);
    auto* player = Tavrin::FindObject<Player5Class>("player");
    const Tavrin::GameObject* hint = Tavrin::FindObject<Tavrin::GameObject>("hint");
    ASSERT_TRUE(player && hint);
    runner_->RunFrames(600);
    EXPECT_FALSE(hint->GetVisibleValue());
    // Onto the top floor between the ladders' tops (its face at -90, a man's centre 61 above).
    Teleport(player, 340.0f, -28.0f);
    runner_->RunFrames(2);
    EXPECT_TRUE(hint->GetVisibleValue());
    Teleport(player, -500.0f, -269.0f);
    runner_->RunFrames(2);
    EXPECT_TRUE(hint->GetVisibleValue());
    ExpectDrawn("closing_prompt");
}

}  // namespace
}  // namespace Quorrin
