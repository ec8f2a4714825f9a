// Saved records of the game's sprites: every class the game registers that is a sprite, placed by
// the headless level with its collision, a rigid body and animations, after a few frames.
//
// A sprite's record names its layer, and the layer's record names every object in it, so one
// written sprite carries the whole layer; objects met again are written as references to the
// first record. So a second save into the same file is much shorter than the first, and reading
// one record from a file that holds two leaves the second unread: the tests compare saves made
// into fresh files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "core/Core_File.h"
#include "game/Quorrin_GameClasses.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {
namespace {

using testing::QuorrinLevel;

std::vector<std::uint8_t> Saved(Core::Object* object) {
    Core::MemoryFile file;
    file.WriteObject(object);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

class GameSpriteRecords : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kGameClassNames) {
            Core::RefPtr<Core::Object> object(Core::CreateObjectByName(name));
            auto* sprite = dynamic_cast<Tavrin::Sprite*>(object.Get());
            if (!sprite) continue;
            level_.Add(name, sprite, 40.0f, -20.0f, true, true);
            sprite->SetAnimations(QuorrinLevel::Animations(14));
            sprites_.push_back(sprite);
        }
        ASSERT_FALSE(sprites_.empty());
        level_.Step(3);
    }

    QuorrinLevel level_;
    std::vector<Tavrin::Sprite*> sprites_;
};

// Saved, loaded and saved again: the second record is the first byte for byte, and the load
// reads every byte of it.
TEST_F(GameSpriteRecords, ALoadedSpriteSavesTheSameBytesAndEveryByteIsRead) {
    for (Tavrin::Sprite* sprite : sprites_) {
        SCOPED_TRACE(sprite->GetClassName());
        const std::vector<std::uint8_t> first = Saved(sprite);
        Core::MemoryFile in(first.data(), first.size());
        Core::RefPtr<Core::Object> loaded(in.ReadObject());
        ASSERT_FALSE(in.Fail());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_STREQ(loaded->GetClassName(), sprite->GetClassName());
        EXPECT_EQ(Saved(loaded.Get()), first);
        EXPECT_EQ(Saved(sprite), first);
    }
}

// Two records in one file: the second is made of references to the first, and each read takes
// exactly its own record.
TEST_F(GameSpriteRecords, TwoRecordsInOneFileReadBackOneAfterTheOther) {
    Tavrin::Sprite* sprite = sprites_.front();
    Core::MemoryFile file;
    file.WriteObject(sprite);
    const std::size_t firstSize = file.GetSize();
    file.WriteObject(sprite);
    const std::size_t secondSize = file.GetSize() - firstSize;
    EXPECT_LT(secondSize, firstSize);

    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Core::Object> first(in.ReadObject());
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(in.Remaining(), secondSize);
    Core::RefPtr<Core::Object> second(in.ReadObject());
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(second.Get(), first.Get());
}

}  // namespace
}  // namespace Quorrin
