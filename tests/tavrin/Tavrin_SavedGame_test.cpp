// Saved games through the frame: what a load restores, the pending switch it carries, and files
// that are cut short or damaged, which must leave the running level playing.
#include "Tavrin_SavedGameSupport.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_PhysicsEngine.h"

namespace Tavrin::testing {
namespace {

using SavedGames = SavedGameFixture;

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
    a->SetPositionXYValue(99.0f, 99.0f);
    game.SetTitleValue("After the save");
    for (int i = 0; i < 3; ++i) AddSprite(0, "later", Math::Vector2D(), false);
    runner_->RunFrame();
    ASSERT_TRUE(game.RequestLoad("slot"));
    runner_->RunFrame();

    EXPECT_EQ(game.GetLastLoadResult(), Game::kLoadDone);
    Level* level = runner_->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level, before);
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
    std::vector<std::uint8_t> wrongIndex = bytes;
    const std::size_t indices = IndexOffset(bytes);
    ASSERT_NE(indices, 0u);
    wrongIndex[indices] = 7;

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

}  // namespace
}  // namespace Tavrin::testing
