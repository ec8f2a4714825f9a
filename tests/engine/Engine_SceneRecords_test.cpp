// The saved records of nodes, groups, transformation groups, sprites and sprite animations,
// read from the seed streams that fuzz/make_scene_seeds.py writes independently of the engine:
// good records come back byte for byte, damaged ones are refused without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SceneTestSupport.h"

namespace Engine {
namespace {

using testing::LoadStream;
using testing::ReadSeed;
using testing::SavedStream;

// Seed names starting with `prefix`; texture_* seeds need a renderer and are read elsewhere.
std::vector<std::string> SeedsStartingWith(const std::string& prefix) {
    // Names come back in whatever order the directory iterator gives, so callers must not rely on
    // a particular seed coming first.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testing::SeedFolder())) {
        const std::string name = entry.path().filename().string();
        // A name shorter than the prefix compares unequal here, so it is skipped without a length
        // check.
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    return names;
}

TEST(SceneRecords, EveryGoodSeedLoadsAndSavesBackByteForByte) {
    const std::vector<std::string> names = SeedsStartingWith("good_");
    // The floor keeps the loop from passing on nothing when the seed folder holds no matching
    // names.
    ASSERT_GE(names.size(), 7u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> golden = ReadSeed(name);
        // The stream is opened here rather than through LoadStream because the test needs the file
        // afterwards, to ask how much of it was left unread.
        Core::MemoryFile file(golden.data(), golden.size());
        Core::RefPtr<Core::Object> object(file.ReadObject());
        // An ASSERT inside the loop ends the whole test, so seeds after the first one that fails
        // to load are not tried.
        ASSERT_FALSE(file.Fail());
        ASSERT_TRUE(object);
        // Saving back cannot reveal bytes that the reader ignored at the end of the stream; this
        // check does.
        EXPECT_EQ(file.Remaining(), 0u);
        EXPECT_EQ(SavedStream(object.Get()), golden);
    }
}

TEST(SceneRecords, EveryDamagedSeedIsRefused) {
    const std::vector<std::string> names = SeedsStartingWith("bad_");
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Reset for each seed, so that a true left by the previous one cannot count for this one.
        bool failed = false;
        Core::RefPtr<Core::Object> object = LoadStream(ReadSeed(name), &failed);
        EXPECT_TRUE(failed);
        EXPECT_FALSE(object);
    }
}

TEST(SceneRecords, EveryRecordCutShortIsRefused) {
    for (const std::string& name : SeedsStartingWith("good_")) {
        const std::vector<std::uint8_t> golden = ReadSeed(name);
        // Each proper prefix is tried, from zero bytes up to one short of the whole: a record of
        // 100 bytes gives 100 cuts, of sizes 0 to 99.
        for (std::size_t size = 0; size < golden.size(); ++size) {
            SCOPED_TRACE(name + " cut to " + std::to_string(size));
            const std::vector<std::uint8_t> cut(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(size));
            bool failed = false;
            Core::RefPtr<Core::Object> object = LoadStream(cut, &failed);
            EXPECT_FALSE(object);
            // An empty stream must yield no object, but whether it also counts as a failure is
            // left open.
            if (size > 0) {
                EXPECT_TRUE(failed);
            }
        }
    }
}

TEST(SceneRecords, ASpriteComesBackWithItsSharedAnimationsAndPlaybackState) {
    Core::RefPtr<Core::Object> object = LoadStream(ReadSeed("good_sprite"));
    auto* sprite = dynamic_cast<Sprite*>(object.Get());
    // The cast gives null both for a load that returned nothing and for an object of another type,
    // so this one check covers the two.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetName(), "player");
    // Must stop the test on a mismatch, because the lines below index animations up to 2.
    ASSERT_EQ(sprite->GetAnimationCount(), 3);
    EXPECT_EQ(sprite->GetAnimation(2).Get(), sprite->GetAnimation(0).Get()) << "written once, shared";
    EXPECT_EQ(sprite->GetAnimation(1)->GetName(), "idle");
    // Exact comparison works for these floats because each value, down to 0.0625 (1/16), is a sum
    // of powers of two and has an exact binary form.
    EXPECT_EQ(sprite->GetColor(), Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(sprite->GetOpacity(), 0.5f);
    EXPECT_EQ(sprite->GetFrameTimer(), 0.0625f);
    EXPECT_EQ(sprite->GetAnimationSpeed(), 1.5f);
    EXPECT_EQ(sprite->GetFrameIndex(), 2);
    EXPECT_EQ(sprite->GetAnimationIndex(), 0);
    EXPECT_FALSE(sprite->IsEndOfAnimation());
    EXPECT_TRUE(sprite->GetLoop());
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_FALSE(sprite->IsPaused());
    EXPECT_TRUE(sprite->GetFlipHorizontal());
    EXPECT_FALSE(sprite->GetFlipVertical());
    EXPECT_TRUE(sprite->IsHUDObject());
}

TEST(SceneRecords, AnAnimationComesBackWithFramesLoopAndCellSize) {
    Core::RefPtr<Core::Object> object = LoadStream(ReadSeed("good_animation"));
    auto* animation = dynamic_cast<SpriteAnimation*>(object.Get());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), "jump");
    // Four frames make index 3 the last one, which is read below; the loop from 1 to 2 lies
    // strictly inside them.
    ASSERT_EQ(animation->GetFrameCount(), 4);
    EXPECT_EQ(animation->GetFrame(3).column, 3);
    EXPECT_EQ(animation->GetFrame(3).row, 1);
    EXPECT_EQ(animation->GetFrame(3).delay, 0.5f);
    EXPECT_EQ(animation->GetLoopStartingFrame(), 1);
    EXPECT_EQ(animation->GetLoopEndingFrame(), 2);
    EXPECT_EQ(animation->GetFrameWidth(), 48);
    EXPECT_EQ(animation->GetFrameHeight(), 48);
    EXPECT_FALSE(animation->GetTexture());
}

TEST(SceneRecords, ARefusedGroupKeepsItsChildrenAndARefusedSpriteItsState) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Node> child(TAV_NEW Node());
    group->AddChild(child);
    // The stream is what a plain Node saves followed by one more integer, -1. The group already
    // has a child, so a load that cleared or replaced its children before failing would show in
    // the count.
    Core::MemoryFile damaged;
    Node().Save(damaged);
    damaged.WriteI32(-1);
    Core::MemoryFile file(damaged.GetData(), damaged.GetSize());
    group->Load(file);
    EXPECT_TRUE(file.Fail());
    EXPECT_EQ(group->GetChildCount(), 1);

    Core::RefPtr<Sprite> source(TAV_NEW Sprite(Sprite::AnimationList{
        testing::MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 3, 0.1f)}));
    Core::MemoryFile saved;
    source->Save(saved);
    // Copied into a vector so that single bytes can be patched. The frame index begins 14 bytes
    // from the end (6 flags + 4 + 4), and only its low byte is written: the other three are zero
    // for the small index saved here. With three frames the valid indexes are 0 to 2, so 3 is the
    // first one out of range.
    std::vector<std::uint8_t> record(saved.GetData(), saved.GetData() + saved.GetSize());
    // The frame index sits before the animation index and the six flag bytes.
    record[record.size() - 6 - 4 - 4] = 3;

    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite(Sprite::AnimationList{
        testing::MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 3, 0.1f)}));
    // Frame 2 differs from a new sprite's frame 0 and from the 3 and 1 patched into the record, so
    // a reset or a half-applied load cannot pass for unchanged state.
    sprite->SetFrameIndex(2, false);
    Core::MemoryFile refused(record.data(), record.size());
    sprite->Load(refused);
    EXPECT_TRUE(refused.Fail());
    EXPECT_EQ(sprite->GetFrameIndex(), 2);
    EXPECT_NE(sprite->GetAnimation(0).Get(), source->GetAnimation(0).Get());

    // The same record unharmed loads.
    record[record.size() - 6 - 4 - 4] = 1;
    Core::MemoryFile good(record.data(), record.size());
    // Loads into the sprite that has just refused a record, which also shows that a refusal does
    // not stop a later load from working.
    sprite->Load(good);
    EXPECT_FALSE(good.Fail());
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
}

// The draw size is the current animation's frame size whichever way the animation became
// current: by index, by name, by a load, and not by a refused load.
TEST(SceneRecords, TheDrawSizeFollowsTheCurrentAnimationThroughChoicesAndLoads) {
    // Each call builds a new sprite with its own two animations: wide at index 0, which is current
    // at the start, and tall at index 1.
    auto sprite = [] {
        Core::RefPtr<SpriteAnimation> wide = testing::MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 2, 0.1f, 64, 32);
        Core::RefPtr<SpriteAnimation> tall = testing::MakeAnimation(Core::RefPtr<Renderer::ITexture>(), 2, 0.1f, 16, 48);
        tall->SetName("tall");
        return Core::RefPtr<Sprite>(TAV_NEW Sprite(Sprite::AnimationList{wide, tall}));
    };
    // Elements 0 and 5 lie on the diagonal of the 4 x 4 matrix, so they are the x and y scale
    // whether it is stored by rows or by columns.
    auto size = [](const Sprite& s) { return std::make_pair(s.GetDrawMatrix().m[0], s.GetDrawMatrix().m[5]); };
    const std::pair<float, float> wideSize(64.0f, 32.0f), tallSize(16.0f, 48.0f);

    Core::RefPtr<Sprite> chosen = sprite();
    EXPECT_EQ(size(*chosen), wideSize);
    chosen->SetAnimationIndex(1, false);
    EXPECT_EQ(size(*chosen), tallSize);
    chosen->SetAnimationIndex(2, false);   // no such animation: nothing changes
    EXPECT_EQ(size(*chosen), tallSize);
    // An unknown name falls back to animation 0, whereas the unknown index above left the choice
    // alone. The size therefore goes from 16 x 48 back to 64 x 32.
    chosen->SetAnimationByName("none", false);
    EXPECT_EQ(size(*chosen), wideSize);
    // Tall is chosen again before copying and saving, because its size differs from that of a new
    // sprite; a copy or load that missed the choice would show 64 x 32.
    chosen->SetAnimationByName("tall", false);
    const Core::RefPtr<Sprite> copy(TAV_NEW Sprite(*chosen));
    EXPECT_EQ(size(*copy), tallSize);

    Core::MemoryFile saved;
    chosen->Save(saved);
    std::vector<std::uint8_t> record(saved.GetData(), saved.GetData() + saved.GetSize());
    Core::RefPtr<Sprite> loaded = sprite();
    // The animation index sits before the six flag bytes: 2 is outside the list.
    record[record.size() - 6 - 4] = 2;
    Core::MemoryFile refused(record.data(), record.size());
    loaded->Load(refused);
    EXPECT_TRUE(refused.Fail());
    // The target started on the wide animation and the record was saved on the tall one, so the
    // wide size shows that nothing of the refused choice was kept.
    EXPECT_EQ(size(*loaded), wideSize);
    // Puts back the index that was saved, since the source sprite was on animation 1.
    record[record.size() - 6 - 4] = 1;
    Core::MemoryFile good(record.data(), record.size());
    loaded->Load(good);
    EXPECT_FALSE(good.Fail());
    EXPECT_EQ(loaded->GetAnimationIndex(), 1);
    EXPECT_EQ(size(*loaded), tallSize);
}

}  // namespace
}  // namespace Engine
