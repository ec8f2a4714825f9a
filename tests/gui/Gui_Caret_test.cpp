/*
 * Drives a text caret one frame at a time and checks when it draws, how its quad is cut and what
 * its saved record restores. A frame feeds the scripted input first and then updates the caret,
 * since a held key or a left click in that frame restarts the blink. Whether the caret shows is
 * read from the screen queue, which holds one object after an update that drew it. The last test
 * works on the saved bytes instead, cutting them short and damaging one value.
 */
#include "gui/Gui_Caret.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"

namespace GUI {
namespace {

using testing::FakeTexture;

constexpr int kSomeKey = 40;  // any engine key from 6 upwards

class CaretTest : public testing::HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
        caret_ = Core::RefPtr<Caret>(TAV_NEW Caret(FakeTexture("Caret.png", 32, 32, true)));
        caret_->SetPosition(Math::Vector2D(100, 100));
        caret_->SetWidth(2);
        caret_->SetHeight(12);
    }
    void TearDown() override {
        caret_ = Core::RefPtr<Caret>();
        HudInputTest::TearDown();
    }

    // One frame: input, then the caret's update; whether it queued its quad.
    bool Step(float dt, std::initializer_list<int> keys = {}, bool left = false) {
        feed_.Frame(500, 500, left, keys);
        // Emptied before the update, so the count speaks for this frame alone.
        queue_->ClearScreenObjects();
        caret_->Update(dt);
        return queue_->GetScreenObjectCount() == 1;
    }

    Core::RefPtr<Caret> caret_;
};

TEST_F(CaretTest, BlinksHalfASecondOnAndHalfASecondOff) {
    // Times 0.25 and 0.5: the toggle comes when the blink time reaches the period.
    EXPECT_TRUE(Step(0.25f));
    EXPECT_FALSE(Step(0.25f));
    // The blink time starts again at the toggle, so the caret stays hidden for two more quarter
    // seconds.
    EXPECT_FALSE(Step(0.25f));
    EXPECT_TRUE(Step(0.25f));
}

TEST_F(CaretTest, AHeldKeyKeepsItVisibleAndTheBlinkResumesAfterTheRelease) {
    // 2 s spans four blink periods, so a caret that ignored the key would vanish within the loop.
    for (int frame = 0; frame < 20; ++frame) {  // 2 s
        EXPECT_TRUE(Step(0.1f, {kSomeKey})) << frame;
        EXPECT_EQ(caret_->GetBlinkTime(), 0.0f);
    }
    EXPECT_TRUE(Step(0.25f));
    EXPECT_FALSE(Step(0.25f));  // 0.5 s after the release
}

TEST_F(CaretTest, ALeftClickRestartsTheBlink) {
    EXPECT_TRUE(Step(0.25f));
    EXPECT_TRUE(Step(0.1f, {}, true));
    EXPECT_EQ(caret_->GetBlinkTime(), 0.0f);
}

TEST_F(CaretTest, APeriodOfZeroTogglesEveryUpdateEvenWithAKeyHeld) {
    caret_->SetBlinkPeriod(0.0f);
    EXPECT_FALSE(Step(0.016f, {kSomeKey}));
    EXPECT_FALSE(Step(0.016f, {kSomeKey}));  // the restart shows it, the comparison hides it again
    EXPECT_TRUE(Step(0.016f));
    EXPECT_FALSE(Step(0.016f));
}

TEST_F(CaretTest, ADisabledCaretNeitherBlinksNorDraws) {
    Step(0.2f);
    caret_->SetEnabled(false);
    EXPECT_FALSE(Step(0.2f));
    // 0.2 and not 0.4: the blink time stands still while the caret is disabled.
    EXPECT_EQ(caret_->GetBlinkTime(), 0.2f);
}

TEST_F(CaretTest, TheQuadIsClippedToTheOwnersTextArea) {
    // The caret covers x 100 to 102 and the area ends at x 101, which leaves a quad 1 wide.
    caret_->SetClipRectangle(NRectangle(0, 0, 101, 768));
    ASSERT_TRUE(Step(0.1f));
    const Core::RefPtr<ImageRenderContext>& context = caret_->GetContext();
    EXPECT_EQ(context->GetVertices()[1].x - context->GetVertices()[0].x, 1.0f);
    caret_->SetClipRectangle(NRectangle(500, 500, 10, 10));
    EXPECT_FALSE(Step(0.1f));
}

TEST_F(CaretTest, TheRecordRoundTripsAndADamagedOneChangesNothing) {
    caret_->SetDepth(4.5f);
    caret_->SetClipRectangle(NRectangle(1, 2, 3, 4));
    Step(0.3f);
    Core::MemoryFile file;
    caret_->Save(file);
    ASSERT_EQ(file.GetSize(), 2 * 4 + 16 + 6 * 4 + 2u);
    Core::RefPtr<Caret> loaded(TAV_NEW Caret(FakeTexture("Caret.png", 32, 32, true)));
    Core::MemoryFile in(file.GetData(), file.GetSize());
    loaded->Load(in);
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(loaded->GetPosition().x, 100.0f);
    EXPECT_EQ(loaded->GetClipRectangle(), NRectangle(1, 2, 3, 4));
    EXPECT_EQ(loaded->GetDepth(), 4.5f);
    EXPECT_EQ(loaded->GetBlinkTime(), caret_->GetBlinkTime());
    EXPECT_EQ(loaded->GetHeight(), 12.0f);

    // A refused record must leave the width at the texture's 32, not the saved 2, however late the
    // cut comes.
    for (std::size_t length = 0; length < file.GetSize(); ++length) {
        Core::RefPtr<Caret> target(TAV_NEW Caret(FakeTexture("Caret.png", 32, 32, true)));
        Core::MemoryFile cut(file.GetData(), length);
        target->Load(cut);
        EXPECT_TRUE(cut.Fail());
        EXPECT_EQ(target->GetWidth(), 32.0f);
    }
    std::vector<std::uint8_t> nan(file.GetData(), file.GetData() + file.GetSize());
    // The depth starts at byte 24, low byte first. 4.5 is 0x40900000 and becomes 0x7FC00000, a
    // NaN, in a record of full length, so the value itself has to be checked.
    nan[2 * 4 + 16 + 3] = 0x7F;  // depth's top byte: 0x7F..: a NaN or infinity
    nan[2 * 4 + 16 + 2] = 0xC0;
    Core::MemoryFile bad(nan.data(), nan.size());
    Core::RefPtr<Caret> target(TAV_NEW Caret(FakeTexture("Caret.png", 32, 32, true)));
    target->Load(bad);
    EXPECT_TRUE(bad.Fail());
    EXPECT_EQ(target->GetDepth(), 0.0f);
}

}  // namespace
}  // namespace GUI
