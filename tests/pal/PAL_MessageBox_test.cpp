// Message boxes are answered through the hook; a real box under a virtual display never returns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pal/PAL_MessageBox.h"

namespace {

using PAL::MessageBoxRequest;

class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override {
        PAL::SetMessageBoxHook(nullptr);
        PAL::SetMessageBoxOpening(nullptr);
    }
};

struct ButtonSetCase {
    int buttonSet;
    std::vector<int> buttons;
};

const ButtonSetCase kButtonSets[] = {
    {34, {PAL::kButtonOK, PAL::kButtonCancel}},
    {72, {PAL::kButtonAbort, PAL::kButtonRetry, PAL::kButtonIgnore}},
    {274, {PAL::kButtonYes, PAL::kButtonNo, PAL::kButtonCancel}},
    {272, {PAL::kButtonYes, PAL::kButtonNo}},
    {66, {PAL::kButtonRetry, PAL::kButtonCancel}},
    {134, {PAL::kButtonCancel, PAL::kButtonTryAgain, PAL::kButtonContinue}},
    {0, {PAL::kButtonOK}},
    {32, {PAL::kButtonOK}},
    {1, {PAL::kButtonOK}},
    {-34, {PAL::kButtonOK}},
    {999, {PAL::kButtonOK}},
};

TEST_F(MessageBoxTest, EveryButtonOfEverySetAnswersWithItsFlag) {
    for (const ButtonSetCase& c : kButtonSets) {
        for (std::size_t pressed = 0; pressed < c.buttons.size(); ++pressed) {
            std::vector<int> shown;
            PAL::SetMessageBoxHook([&](const MessageBoxRequest& request) {
                shown = request.buttons;
                EXPECT_EQ(request.labels.size(), request.buttons.size());
                return static_cast<int>(pressed);
            });
            EXPECT_EQ(PAL::MessageBox("Caption", "Text", PAL::kMessageBoxQuestion, c.buttonSet), c.buttons[pressed])
                << "set " << c.buttonSet << ", button " << pressed;
            EXPECT_EQ(shown, c.buttons) << "set " << c.buttonSet;
        }
    }
}

TEST_F(MessageBoxTest, AbortAnswersZero) {
    PAL::SetMessageBoxHook([](const MessageBoxRequest&) { return 0; });
    EXPECT_EQ(PAL::MessageBox("c", "t", 3, PAL::kButtonsAbortRetryIgnore), 0);
}

TEST_F(MessageBoxTest, BoxClosedOtherwiseOrFailingAnswersOK) {
    for (const ButtonSetCase& c : kButtonSets) {
        for (int answer : {-1, -7, 3, 100}) {
            PAL::SetMessageBoxHook([answer](const MessageBoxRequest&) { return answer; });
            EXPECT_EQ(PAL::MessageBox("c", "t", 1, c.buttonSet), PAL::kButtonOK) << c.buttonSet << " / " << answer;
        }
    }
}

TEST_F(MessageBoxTest, HookSeesCaptionTextKindAndLabels) {
    MessageBoxRequest seen;
    PAL::SetMessageBoxHook([&](const MessageBoxRequest& request) {
        seen = request;
        return 1;
    });
    EXPECT_EQ(PAL::MessageBox("Quit", "Leave the game?", PAL::kMessageBoxQuestion, PAL::kButtonsYesNo), PAL::kButtonNo);
    EXPECT_EQ(seen.caption, "Quit");
    EXPECT_EQ(seen.text, "Leave the game?");
    EXPECT_EQ(seen.kind, PAL::kMessageBoxQuestion);
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"Yes", "No"}));

    PAL::MessageBox(nullptr, nullptr, 9, 0);
    EXPECT_EQ(seen.caption, "");
    EXPECT_EQ(seen.text, "");
    EXPECT_EQ(seen.kind, 9);
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"OK"}));
}

// Whoever holds the display in full screen gives it back before every box, the hook's included:
// first the opening, then the box. A box the opening itself opens (a failed call on its way out of
// full screen) is shown without starting the opening over; an empty opening runs nothing.
TEST_F(MessageBoxTest, TheOpeningRunsBeforeEveryBoxAndNotAgainForABoxItOpens) {
    std::vector<std::string> events;
    PAL::SetMessageBoxHook([&](const MessageBoxRequest& request) {
        events.push_back("box " + request.caption);
        return 0;
    });
    PAL::SetMessageBoxOpening([&] {
        events.push_back("opening");
        if (events.size() == 1) PAL::MessageBox("Error", "inside", PAL::kMessageBoxError, PAL::kButtonOK);
    });
    PAL::MessageBox("first", "t", PAL::kMessageBoxError, PAL::kButtonOK);
    PAL::MessageBox("second", "t", PAL::kMessageBoxError, PAL::kButtonOK);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "box Error", "box first", "opening", "box second"}));

    events.clear();
    PAL::SetMessageBoxOpening(nullptr);
    PAL::MessageBox("third", "t", PAL::kMessageBoxError, PAL::kButtonOK);
    EXPECT_EQ(events, (std::vector<std::string>{"box third"}));
}

// Without a display the system box fails at once: the text goes to standard error and the answer
// is OK. Run in a child with no display at all, and an alarm in case a box ever did appear.
TEST(MessageBoxDeathTest, WithoutDisplayWritesTheTextAndAnswersOK) {
    EXPECT_EXIT(
        {
            alarm(20);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            const int answer = PAL::MessageBox("Script Error", "bad.lua:3: unexpected symbol", 3, PAL::kButtonsYesNo);
            std::_Exit(answer == PAL::kButtonOK ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Script Error: bad.lua:3: unexpected symbol");
}

}  // namespace
