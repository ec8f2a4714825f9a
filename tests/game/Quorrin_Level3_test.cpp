// The third level played headless with its real collision and physics, at the places its route
// depends on: the boulders at the places a respawn puts them back to, the checkpoints, the plate
// pit and the gates it opens, and "ladder2" down from the ledge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "Tavrin_LevelTestSupport.h"
#include "game/Quorrin_Bootstrap.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_MyLevelFactory.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "game/Quorrin_Scripting.h"
#include "game/Quorrin_Switches.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kLevel3 = 7;
constexpr float kManHalfWidth = 20.0f;
constexpr float kManCentreAboveFeet = 61.0f;
constexpr float kWallHalfWidth = 16.0f;

class Level3 : public testing::ShippedLevelTest {
protected:
    Level3() : ShippedLevelTest(kLevel3) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShippedLevelTest::SetUp());
        player_ = Tavrin::FindObject<Player3Class>("player");
        ASSERT_NE(player_, nullptr);
    }
    // Puts the man at `x` a little above `floorY`, at rest, and lets him land.
    void PlaceMan(float x, float floorY) {
        Put(player_, x, floorY + kManCentreAboveFeet + 4.0f);
        runner_.RunFrames(20);
    }

    void Hold(int key, int frames) {
        keys_.SetEngineKeyDown(key, true);
        runner_.RunFrames(frames);
        keys_.SetEngineKeyDown(key, false);
    }

    float Feet() const { return player_->GetPositionValue().y - kManCentreAboveFeet; }

    std::vector<Tavrin::GameObject*> Named(const char* name) const {
        std::vector<Tavrin::GameObject*> objects;
        if (const Tavrin::Level* level = runner_.GetGame().GetCurrentLevelValue())
            level->GetObjectsByNameValue(Core::String(name), objects);
        return objects;
    }

    Player3Class* player_ = nullptr;
};

// A respawn puts the four boulders back at places fixed in the player's class; each must rest
// there on its floor rather than start inside it and fall through.
TEST_F(Level3, TheBouldersRestWhereARespawnPutsThemBack) {
    struct Place {
        const char* name;
        float x, y;
    };
    const Place places[] = {{"boulder", 312, -400}, {"boulder1", 305, -79}, {"boulder2", 770, -398}, {"boulder3", 567, -70}};
    Hold(kKeyR, 1);
    runner_.RunFrames(60);
    for (const Place& place : places) {
        const Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>(place.name);
        ASSERT_NE(boulder, nullptr) << place.name;
        EXPECT_NEAR(boulder->GetPositionValue().x, place.x, 2.0f) << place.name;
        // Settled by at most the distance to its floor, not gone through it.
        EXPECT_NEAR(boulder->GetPositionValue().y, place.y, 10.0f) << place.name;
    }
}

// Each checkpoint, once taken, respawns the man 50 short of it, standing on the floor under it and
// clear of the gates (which a respawn closes again), free to walk on.
TEST_F(Level3, EveryCheckpointRespawnsTheManStandingAndFree) {
    const std::vector<Tavrin::GameObject*> checkpoints = Named("checkpoint");
    ASSERT_EQ(checkpoints.size(), 3u);
    const Tavrin::GameObject* walls[] = {Tavrin::FindObject<Tavrin::GameObject>("wall"),
                                         Tavrin::FindObject<Tavrin::GameObject>("wall1")};
    for (const Tavrin::GameObject* checkpoint : checkpoints) {
        const Math::Vector2D at = checkpoint->GetPositionValue();
        SCOPED_TRACE(at.x);
        Teleport(player_, at.x, at.y + 40.0f);
        StopBody(*player_);
        runner_.RunFrames(30);
        ASSERT_EQ(player_->checkpointX, static_cast<std::int32_t>(at.x));
        const float floorY = Feet();
        Hold(kKeyR, 1);
        runner_.RunFrames(30);
        EXPECT_NEAR(player_->GetPositionValue().x, at.x - 50.0f, 12.0f);
        EXPECT_NEAR(Feet(), floorY, 2.0f);
        // The man's centre stands where the checkpoint is.
        EXPECT_NEAR(player_->GetPositionValue().y, at.y, 2.0f);
        for (const Tavrin::GameObject* wall : walls) {
            ASSERT_NE(wall, nullptr);
            EXPECT_GT(std::abs(player_->GetPositionValue().x - wall->GetPositionValue().x), kManHalfWidth + kWallHalfWidth);
        }
        const float before = player_->GetPositionValue().x;
        Hold(kKeyRight, 10);
        EXPECT_GT(player_->GetPositionValue().x, before + 40.0f);
    }
}

// "boulder" dropped into the plate pit lands on the plate, which opens the gates; lying in the pit
// it fills it level with the floors, and the man walks from the dip (right of "boulder2") over it
// and through the gates.
TEST_F(Level3, TheBoulderOnThePlateOpensTheGatesAndTheManWalksThrough) {
    Tavrin::GameObject* boulder = Tavrin::FindObject<Tavrin::GameObject>("boulder");
    const Switch3Class* plate = Tavrin::FindObject<Switch3Class>("switch");
    ASSERT_NE(boulder, nullptr);
    ASSERT_NE(plate, nullptr);
    Teleport(boulder, 960.0f, -440.0f);
    StopBody(*boulder);
    runner_.RunFrames(60);
    EXPECT_TRUE(plate->activated);
    PlaceMan(860.0f, -442.0f);
    Hold(kKeyRight, 90);
    EXPECT_GT(player_->GetPositionValue().x, 1236.0f + kManHalfWidth);
    EXPECT_NEAR(Feet(), -442.0f, 2.0f);
}

// Standing on the ledge over "ladder2", Down takes the ladder through the ledge's end down to the
// floor at -300.
TEST_F(Level3, LadderTwoLeadsDownFromTheLedge) {
    PlaceMan(4268.0f, -140.0f);
    ASSERT_NEAR(Feet(), -140.0f, 2.0f);
    Hold(kKeyDown, 120);
    EXPECT_NEAR(Feet(), -300.0f, 3.0f);
}

// A save loaded again and again brings the level back as it was saved: the diagonal shooter,
// whose count to its next shot no saved record keeps, does not fire on the load (it did, and the
// level grew by a bullet a load: 82, 83, 84 objects).
TEST_F(Level3, SavingAndLoadingAgainAndAgainAddsNoBullet) {
    Tavrin::testing::EmptySavesFolder();
    const auto count = [this] {
        std::vector<Tavrin::GameObject*> all;
        runner_.GetGame().GetCurrentLevelValue()->GetAllObjectsValue(all);
        return std::make_pair(all.size(), Named("arrow").size());
    };
    std::vector<std::pair<std::size_t, std::size_t>> counts{count()};
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_TRUE(runner_.GetGame().RequestSave("cycle"));
        runner_.RunFrame();
        ASSERT_TRUE(runner_.GetGame().RequestLoad("cycle"));
        runner_.RunFrame();
        ASSERT_EQ(runner_.GetGame().GetLastLoadResult(), Tavrin::Game::kLoadDone);
        counts.push_back(count());
    }
    EXPECT_EQ(counts, decltype(counts)(4, counts.front()));
}

}  // namespace
}  // namespace Quorrin
