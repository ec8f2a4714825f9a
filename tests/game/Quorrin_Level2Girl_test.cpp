// The second level played headless with its real collision and physics: the girl "lover" against
// its boulders. She walks by setting her x and falls gently, so the pass often starts her a hair
// inside whatever a boulder has pushed her into; a boulder pushed into her or falling on her
// shoulder must leave her standing on the floor, not push her through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerCommon.h"
#include "input/Internal_Keyboard.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"

namespace Quorrin {
namespace {

constexpr std::uint32_t kLevel2 = 5;
constexpr float kManCentreAboveFeet = 61.0f;
constexpr float kGirlCentreAboveFeet = 61.0f;
constexpr float kGirlHeight = 104.0f;
constexpr float kBoulderHalf = 42.0f;
// The floor between the first pit and the second, under the guard's shelf, and the first pit's
// bottom just before it.
constexpr float kFloorY = -500.0f;
constexpr float kPitX = 970.0f;
constexpr float kPitBottomY = -575.0f;
// How far a contact may let her into the floor before the physics puts her back.
constexpr float kSlack = 4.0f;
constexpr float kGirlHalfWidth = 18.0f;
// How far one of her steps (5 an update) may carry her into the boulder before the contact holds.
constexpr float kStepInto = 5.5f;

class Level2Girl : public testing::ShippedLevelTest {
protected:
    Level2Girl() : ShippedLevelTest(kLevel2) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ShippedLevelTest::SetUp());
        player_ = Tavrin::FindObject<Player2Class>("player");
        girl_ = Tavrin::FindObject<LoverClass>("lover");
        boulder_ = Tavrin::FindObject<Tavrin::GameObject>("boulder");
        ASSERT_NE(player_, nullptr);
        ASSERT_NE(girl_, nullptr);
        ASSERT_NE(boulder_, nullptr);
    }
    float GirlFeet() const { return girl_->GetPositionValue().y - kGirlCentreAboveFeet; }

    // Runs `frames` frames; her feet never go more than the slack into the floor (a fatal failure
    // at the first frame they do).
    void RunKeepingHerUp(int frames, bool besideTheBoulder = false) {
        for (int frame = 0; frame < frames; ++frame) {
            runner_.RunFrame();
            ASSERT_GT(GirlFeet(), kFloorY - kSlack) << "frame " << frame;
            if (besideTheBoulder) {
                const float apart = std::fabs(girl_->GetPositionValue().x - boulder_->GetPositionValue().x);
                ASSERT_GT(apart, kBoulderHalf + kGirlHalfWidth - kStepInto) << "inside the boulder at frame " << frame;
            }
        }
    }
    // The level's falling hazards: the shooters' copies drop at x 1900 and 2150, onto the floor
    // she is pushed along; one that meets her hit zone ends the run by a death.
    void TakeOutTheFallingHazards() {
        Tavrin::Level* level = runner_.GetLevel();
        ASSERT_NE(level, nullptr);
        for (std::uint32_t i = 0; i < level->GetLayerCount(); ++i) {
            Tavrin::Layer* layer = level->GetLayerValue(i);
            if (!layer) continue;
            std::vector<Tavrin::GameObject*> objects;
            layer->GetObjectsValue(objects);
            for (Tavrin::GameObject* object : objects) {
                const std::string name = object->GetNameValue().ToStd();
                if (!object->IsDetached() && (name == "shooter" || name == "stalactites" || name == "HazardClone"))
                    object->DestroyObject();
            }
        }
        ASSERT_EQ(Tavrin::FindObject<Tavrin::GameObject>("shooter"), nullptr);
        ASSERT_EQ(Tavrin::FindObject<Tavrin::GameObject>("stalactites"), nullptr);
    }

    Player2Class* player_ = nullptr;
    LoverClass* girl_ = nullptr;
    Tavrin::GameObject* boulder_ = nullptr;
};

// The man stands behind the boulder and the girl, on its other side, closes in on him and walks
// into it; then he pushes it along the floor against her for some seconds, on past the guard's
// shelf. She stays on the floor and beside the boulder all the way, never walking through it.
TEST_F(Level2Girl, ABoulderPushedIntoTheGirlLeavesHerOnTheFloor) {
    constexpr float kBoulderX = 1120.0f;
    ASSERT_NO_FATAL_FAILURE(TakeOutTheFallingHazards());
    Put(boulder_, kBoulderX, kFloorY + kBoulderHalf + 2.0f);
    Put(player_, kBoulderX - kBoulderHalf - 24.0f, kFloorY + kManCentreAboveFeet + 2.0f);
    Put(girl_, kBoulderX + kBoulderHalf + 48.0f, kFloorY + kGirlCentreAboveFeet + 2.0f);
    ASSERT_NO_FATAL_FAILURE(RunKeepingHerUp(30, true));
    keys_.SetEngineKeyDown(kKeyRight, true);
    ASSERT_NO_FATAL_FAILURE(RunKeepingHerUp(400, true));
    keys_.SetEngineKeyDown(kKeyRight, false);
    ASSERT_NO_FATAL_FAILURE(RunKeepingHerUp(60, true));
    EXPECT_NEAR(GirlFeet(), kFloorY, 0.5f);
    EXPECT_GT(boulder_->GetPositionValue().x, kBoulderX + 40.0f);
    // Pushed, she is ahead of it, not behind it with the man.
    EXPECT_GT(girl_->GetPositionValue().x, boulder_->GetPositionValue().x);
}

// The girl stands on the floor (the man, in the pit behind her, presses against its wall, so she
// stays more than 30 ahead of him) and the boulder falls on one of her shoulders, from just above
// her head and from higher up. She ends standing on the floor.
TEST_F(Level2Girl, ABoulderFallingOnTheGirlLeavesHerOnTheFloor) {
    constexpr float kGirlX = 1100.0f;
    struct Fall {
        float offset;   // of the boulder's centre from hers
        float height;   // of the boulder's bottom over her head
    };
    const Fall falls[] = {{40.0f, 2.0f}, {40.0f, 150.0f}, {-40.0f, 2.0f}, {-40.0f, 150.0f}};
    Put(player_, kPitX, kPitBottomY + kManCentreAboveFeet + 2.0f);
    Put(girl_, kPitX, kFloorY + kGirlCentreAboveFeet + 2.0f);
    runner_.RunFrames(60);
    keys_.SetEngineKeyDown(kKeyRight, true);
    for (const Fall& fall : falls) {
        SCOPED_TRACE(::testing::Message() << "offset " << fall.offset << ", height " << fall.height);
        Put(girl_, kGirlX, kFloorY + kGirlCentreAboveFeet);
        Put(boulder_, kGirlX + 400.0f, kFloorY + kBoulderHalf);
        runner_.RunFrames(10);
        ASSERT_NEAR(GirlFeet(), kFloorY, 0.5f);
        Put(boulder_, kGirlX + fall.offset, kFloorY + kGirlHeight + fall.height + kBoulderHalf);
        ASSERT_NO_FATAL_FAILURE(RunKeepingHerUp(150));
        EXPECT_NEAR(GirlFeet(), kFloorY, 0.5f);
    }
}

}  // namespace
}  // namespace Quorrin
