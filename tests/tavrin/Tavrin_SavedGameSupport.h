#pragma once
// The fixture of the saved-game and replay tests: a scripted game of three levels with two layers
// each ("back" and "front"), a collision actor in the game's assets, sprites that collide through
// it and may carry a rigid body, and a game whose per-frame hook turns the right arrow into the
// velocity of the sprite named "mover", so recorded input decides how the level plays.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Tavrin_LevelTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "core/FileSizeLimit.h"
#include "input/Input_Keyboard.h"
#include "input/Internal_Keyboard.h"
#include "physics/Physics_MassProperties.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace Tavrin::testing {

using CoreTest::FileSizeLimit;

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline const char kSavesFactory[] = R"(
local names = {"First", "Second", "Third"}
created = {}
function GetLevelsCount() return 3 end
function CreateLevel(index)
  local level = Level.new()
  level:SetName(names[index + 1])
  level:SetScript("Level_Saves.lua")
  for _, name in ipairs({"back", "front"}) do
    local layer = Layer.new()
    layer:SetName(name)
    level:AddLayer(layer)
  end
  level:RunScript()
  created[#created + 1] = index
  return level
end
function GetLevelIndexFromName(name)
  for i, n in ipairs(names) do if n == name then return i - 1 end end
  return -1
end
function Reset() end
)";

inline const char kSavesLevelScript[] = R"(
function Update(dt) lastDt = dt end
function Load() loaded = (loaded or 0) + 1 end
)";

// Keys held down by the test, as the window system would report them.
class HeldKeys : public Input::KeyStateSource {
public:
    void ReadKeyStates(std::uint8_t states[Input::kVirtualKeyCount]) override {
        std::memcpy(states, states_, sizeof states_);
    }
    bool IsCapsLockOn() override { return false; }
    bool IsNumLockOn() override { return false; }
    void Set(int engineKey, bool down) {
        states_[Input::EngineKeyToVirtualKey(engineKey)] = down ? 0x80 : 0;
    }

private:
    std::uint8_t states_[Input::kVirtualKeyCount] = {};
};

class InputGame : public ScriptGame {
public:
    using ScriptGame::ScriptGame;
    void OnPreUpdate(float) override {
        Level* level = GetCurrentLevelValue();
        if (!level || !GetKeyboard()) return;
        std::vector<GameObject*> movers;
        level->GetObjectsByNameValue("mover", movers);
        const bool push = GetKeyboard()->IsPressed(Input::kKeyRight);
        for (GameObject* mover : movers) mover->SetVelocityValue(Math::Vector2D(push ? 300.0f : 0.0f, 0.0f));
    }
};

class SavedGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saves_ = EmptySavesFolder();
        WriteScript("LevelFactory_Saves.lua", kSavesFactory);
        WriteScript("Level_Saves.lua", kSavesLevelScript);
        runner_ = std::make_unique<GameRunner>(ScriptedGame(
            "LevelFactory_Saves.lua", [](const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& s) {
                return Core::RefPtr<ScriptGame>(TAV_NEW InputGame(factory, s));
            }));
        runner_->GetGame().GetKeyboard()->SetStateSource(&keys_);
        runner_->RunFrame();
        ASSERT_NE(runner_->GetLevel(), nullptr);
        // A circle of radius 16 and its bounding square.
        auto* actor = new Collision2D::CollisionActor;
        auto* animation = new Collision2D::CollisionAnimation;
        auto* frame = new Collision2D::CollisionFrame;
        frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 16.0f, 1, true);
        frame->SetBoundingRectangleValue(Collision2D::TavRect(16, -16, 16, -16), true);
        animation->AddFrame(frame);
        actor->AddAnimation(animation);
        GetGame().AddCollisionAssetValue(actor);
    }
    void TearDown() override {
        if (runner_) runner_->GetGame().GetKeyboard()->SetStateSource(nullptr);
        runner_.reset();
    }

    Game& GetGame() const { return runner_->GetGame(); }

    // A sprite of the stalactite sheet in layer `layer`, colliding through actor 0.
    Sprite* AddSprite(std::uint32_t layer, const char* name, const Math::Vector2D& at, bool body) {
        Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
        sprite->SetAnimations({Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(
            "Resources\\Animations\\stalactite.png", 4, 2, std::vector<float>(2, 0.25f)))});
        sprite->SetNameValue(name);
        sprite->SetPositionValue(at);
        sprite->SetCollisionActorIndexValue(0);
        Layer* target = runner_->GetLevel()->GetLayerValue(layer);
        auto* collision = new Collision2D::DynamicObject;
        collision->InitCollisionActor(GetGame().GetCollisionAssetsValue()[0], 0, 0);
        collision->SetCanCollideFlag(0, 1);
        collision->SetUpdateOnIdleValue(1);
        collision->SetCollisionTypeValue(Collision2D::kGeometryCollision);
        EXPECT_TRUE(sprite->AddCollision(collision, target->GetCollisionIdValue()));
        if (body) {
            EXPECT_TRUE(sprite->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 500.0f, Math::Vector2D()), 0));
        }
        target->AddGameObjectValue(sprite.Get());
        return sprite.Get();
    }

    GameObject* Find(const char* name) const {
        std::vector<GameObject*> found;
        runner_->GetLevel()->GetObjectsByNameValue(name, found);
        return found.empty() ? nullptr : found[0];
    }

    std::vector<std::uint8_t> ReadSave(const std::string& name) const {
        std::ifstream in(saves_ + "/" + name, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteSave(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(saves_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    }
    // Saves the running game as `name` (one frame) and answers its bytes.
    std::vector<std::uint8_t> SaveBytes(const std::string& name) {
        EXPECT_TRUE(GetGame().RequestSave(name.c_str()));
        runner_->RunFrame();
        return ReadSave(name);
    }
    // Where the current level index lies: after the f64 frame duration and the width and height.
    static std::size_t IndexOffset(const std::vector<std::uint8_t>& bytes) {
        std::uint8_t pattern[16];
        const double ms = 1000.0 / 60.0;
        std::memcpy(pattern, &ms, 8);
        const std::int32_t size[2] = {GameRunner::kWidth, GameRunner::kHeight};
        std::memcpy(pattern + 8, size, 8);
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
        return at == bytes.end() ? 0 : static_cast<std::size_t>(at - bytes.begin()) + 16;
    }

    // The save with a level index beyond the factory's three levels; empty (and a failure) when
    // the index cannot be found.
    static std::vector<std::uint8_t> WithUnknownLevelIndex(std::vector<std::uint8_t> bytes) {
        const std::size_t indices = IndexOffset(bytes);
        EXPECT_NE(indices, 0u);
        if (indices == 0) return {};
        bytes[indices] = 7;
        return bytes;
    }

    HeldKeys keys_;
    std::string saves_;
    std::unique_ptr<GameRunner> runner_;
};

}  // namespace Tavrin::testing
