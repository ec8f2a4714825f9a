// The text box and the text editor driven by scripted keys through the HUD.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_TextBox.h"
#include "gui/Gui_TextEdit.h"
#include "pal/PAL_Paths.h"

namespace GUI {
namespace {

using testing::FakeTexture;

// A power of two, so sums of frames are exact: 32 frames make precisely 0.5 s, the moment at which
// the key repeat test expects the first repeat.
constexpr float kFrame = 1.0f / 64.0f;
// Engine key codes.
constexpr int kBackspace = 6, kTab = 7, kEnter = 9;
// Letter codes run on from 53 for 'a', so Letter('c') is 53 + 2 = 55. Valid for lower case letters
// only.
constexpr int Letter(char c) { return 53 + (c - 'a'); }

class TextEntryTest : public testing::HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
        // Parent for the controls under test. It ends at (800, 600), which leaves room outside it
        // to park the mouse.
        form_ = Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(0, 0), Math::Vector2D(800, 600)));
        hud_->AddForm(form_);
    }
    void TearDown() override {
        // Gives up the fixture's reference to the form before the base class takes its environment
        // down.
        form_ = Core::RefPtr<Control>();
        HudInputTest::TearDown();
    }

    template <class T>
    Core::RefPtr<T> Add(float x, float y, float w, float h) {
        // Builds a control of either text type, places it in the form and gives it the focus, so
        // the keys fed afterwards go to it.
        Core::RefPtr<T> control(TAV_NEW T());
        control->SetPosition(x, y);
        control->SetControlSize(Math::Vector2D(w, h));
        form_->AddChildControl(Core::RefPtr<Control>(control.Get()));
        // One update without keys runs while the control is in the tree but not yet focused;
        // GotFocus then makes it the HUD's active control.
        Step({});
        control->GotFocus();
        return control;
    }

    void Step(std::initializer_list<int> keys, float dt = kFrame) {
        // The mouse stays at (1000, 700), outside the form, so it neither hovers nor clicks a
        // control while the keys are fed.
        feed_.Frame(1000, 700, false, keys);
        hud_->Update(dt);
    }
    // Presses and releases each key in turn.
    void Type(std::initializer_list<int> keys) {
        for (int key : keys) {
            // The empty frame after each key is what makes a repeated key count twice: without the
            // release, two equal keys in a row would be one held key.
            Step({key});
            Step({});
        }
    }

    Core::RefPtr<Control> form_;
};

// --- the text box ---

TEST_F(TextEntryTest, ATextBoxTakesTypedCharactersAndBackspacesToEmpty) {
    Core::RefPtr<TextBox> box = Add<TextBox>(10, 10, 200, 20);
    ASSERT_EQ(hud_->GetActiveControl(), box.Get());
    Type({Letter('h'), Letter('i'), kTab, kEnter});  // Tab and Enter add nothing
    EXPECT_EQ(box->GetTextValue().ToStd(), "hi");
    Type({kBackspace, kBackspace});
    EXPECT_EQ(box->GetTextValue().ToStd(), "");
    // An emptied box still has one line, of zero length. Only a further backspace, below, takes
    // that line away.
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 1u);
    Step({kBackspace});  // the empty line itself goes ...
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 0u);
    Step({});  // ... and the next update brings a new one
    EXPECT_EQ(box->GetTextBreaker().GetLineCount(), 1u);
    Type({Letter('o')});
    EXPECT_EQ(box->GetTextValue().ToStd(), "o");
}

TEST_F(TextEntryTest, AHeldKeyRepeatsFromHalfASecondAtMostEvery30ms) {
    Core::RefPtr<TextBox> box = Add<TextBox>(10, 10, 600, 20);
    for (int frame = 0; frame < 64; ++frame) Step({Letter('a')});  // 1 s of frames of 1/64 s
    // One at the press (frame 0). From frame 32 the hold time is 32/64 = 0.5 and the repeat time
    // exceeds 0.03 every second frame (2/64 = 0.031): frames 32, 34, ... 62 add 16 more.
    EXPECT_EQ(box->GetTextValue().ToStd(), std::string(17, 'a'));
}

TEST_F(TextEntryTest, ATextWithFewerLinesLeavesTheCurrentLineOnALine) {
    Core::RefPtr<TextBox> box = Add<TextBox>(10, 10, 200, 20);
    box->SetTextValue(Core::String("one\ntwo\nthree"));
    box->GetTextBreaker().SetCurrentLine(2);
    box->SetTextValue(Core::String("x"));
    Type({Letter('y'), kBackspace, Letter('z')});
    EXPECT_EQ(box->GetTextValue().ToStd(), "xz");
}

TEST_F(TextEntryTest, ATextBoxScrollsToKeepItsEndInView) {
    Core::RefPtr<TextBox> box = Add<TextBox>(10, 10, 60, 20);
    for (int i = 0; i < 20; ++i) Type({Letter('m')});
    EXPECT_GT(box->GetScrollOffset(), 0.0f);
    // The box covers x 10 to 70. Twenty letters are wider than that, so the caret stays inside
    // only if the text has been scrolled to the left.
    const float caretX = box->GetCaret()->GetPosition().x;
    EXPECT_GE(caretX, 10.0f);
    EXPECT_LT(caretX, 70.0f);
    // As many backspaces as letters: the text ends empty and the scroll offset must return to
    // exactly 0, not stay where the long text had put it.
    for (int i = 0; i < 20; ++i) Type({kBackspace});
    EXPECT_EQ(box->GetTextValue().ToStd(), "");
    EXPECT_EQ(box->GetScrollOffset(), 0.0f);
}

// --- the text editor ---

TEST_F(TextEntryTest, EnterOpensANewLineAndTypingContinuesThere) {
    Core::RefPtr<TextEdit> edit = Add<TextEdit>(10, 10, 300, 200);
    ASSERT_EQ(hud_->GetActiveControl(), edit.Get());
    // Unlike in the text box, Enter and Tab count as input here: Enter opens a line and Tab puts a
    // tab character into the current one.
    Type({Letter('a'), kEnter, Letter('b'), kEnter, kTab, Letter('c')});
    EXPECT_EQ(edit->GetTextValue().ToStd(), "a\nb\n\tc");
    EXPECT_EQ(edit->GetTextBreaker().GetCurrentLine(), 2);
    // Back over the line break: the empty line goes and the line above becomes current.
    Type({kBackspace, kBackspace, kBackspace, Letter('d')});
    EXPECT_EQ(edit->GetTextValue().ToStd(), "a\nbd");
}

TEST_F(TextEntryTest, EnterAfterTheTextShrankEditsTheLastLine) {
    Core::RefPtr<TextEdit> edit = Add<TextEdit>(10, 10, 300, 200);
    Type({kEnter, kEnter});
    ASSERT_EQ(edit->GetTextBreaker().GetCurrentLine(), 2);
    // The current line was 2 and the new text has two lines, so the edit moves to the last one,
    // index 1, and "y" becomes "yq".
    edit->SetTextValue(Core::String("x\ny"));
    Type({Letter('q')});
    EXPECT_EQ(edit->GetTextValue().ToStd(), "x\nyq");
    edit->SetTextValue(Core::String("only\nlines\nhere"));
    // Even with the first line current, Enter adds its line at the end of the text, and the typing
    // goes on there.
    edit->GetTextBreaker().SetCurrentLine(0);
    Type({kEnter, Letter('n')});
    EXPECT_EQ(edit->GetTextValue().ToStd(), "only\nlines\nhere\nn");
}

TEST_F(TextEntryTest, AnOverflowingEditorEnablesItsBarAndFollowsTheCaretDown) {
    Core::RefPtr<TextEdit> edit = Add<TextEdit>(10, 10, 300, 100);
    const float h = edit->GetTextBreaker().GetLineHeight();
    // The bars exist from the start but stay disabled as long as the text fits the view.
    EXPECT_FALSE(edit->GetVerticalBar()->IsEnabled());
    EXPECT_FALSE(edit->GetHorizontalBar()->IsEnabled());
    EXPECT_EQ(edit->GetHorizontalOffset(), 0.0f);
    // Each round leaves a line "a" and opens the next, so ten rounds give ten filled lines and an
    // empty eleventh that holds the caret.
    for (int i = 0; i < 10; ++i) Type({Letter('a'), kEnter});
    // 11 lines of h = 15: 165 high in a view 100 - 16 = 84 high.
    ASSERT_TRUE(edit->GetVerticalBar()->IsEnabled());
    // The maximum is the hidden height, 165 - 84 = 81. An offset equal to it shows the end of the
    // text, where the caret is.
    EXPECT_EQ(edit->GetVerticalBar()->GetMaximum(), 11 * h - (100 - 16));
    EXPECT_EQ(edit->GetVerticalOffset(), edit->GetVerticalBar()->GetMaximum());
    // The caret's line is inside the visible frame.
    const float caretY = edit->GetCaret()->GetPosition().y;
    const NRectangle& clip = edit->GetCaret()->GetClipRectangle();
    // The caret's position is its lower edge, since y points up: it is compared with the bottom of
    // the clip and, one line height higher, with its top. One unit of slack is allowed on both
    // sides.
    EXPECT_GE(caretY, clip.GetY() - 1.0f);
    EXPECT_LE(caretY + h, clip.GetTop() + 1.0f);
}

TEST_F(TextEntryTest, TheEditorReadsTextFilesFromTheResourcesOnly) {
    Core::RefPtr<TextEdit> edit = Add<TextEdit>(10, 10, 300, 200);
    // The expected first line is read straight from disk in binary mode, independently of the
    // editor's own path handling.
    std::ifstream in(std::string(PAL::GetExecutableDirectory()) + "/Resources/Animations/manifest.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string firstLine;
    std::getline(in, firstLine);
    ASSERT_TRUE(edit->SetTextFromFile(Core::String("Animations\\manifest.txt")));
    EXPECT_EQ(edit->GetTextBreaker().GetLine(0).ToStd(), firstLine);
    edit->SetTextValue(Core::String("kept"));
    // A full path is accepted as well, as long as it leads into the Resources directory.
    const std::string full = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Animations\\manifest.txt";
    EXPECT_TRUE(edit->SetTextFromFile(Core::String(full)));
    // A known text, so that each refused path below can also be checked for leaving the editor's
    // content untouched.
    edit->SetTextValue(Core::String("kept"));
    // Covers an absolute path elsewhere, climbing out directly or by way of a valid subdirectory,
    // a directory in place of a file, and a file that does not exist.
    for (const char* outside : {"/etc/passwd", "..\\..\\CMakeCache.txt", "Animations\\..\\..\\x", "", "Animations",
                                "no such file.txt"}) {
        EXPECT_FALSE(edit->SetTextFromFile(Core::String(outside))) << outside;
        EXPECT_EQ(edit->GetTextValue().ToStd(), "kept") << outside;
    }
}

// --- the records ---

template <class T>
Core::RefPtr<T> RoundTrip(T& control, bool& failed) {
    Core::MemoryFile file;
    file.WriteObject(&control);
    // A second stream over the saved bytes, so reading begins at the start of the record.
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<T> loaded(Core::ReadObjectAs<T>(in));
    failed = in.Fail();
    return loaded;
}

// Saved on their own (a saved child would bring its parent along).
TEST_F(TextEntryTest, TextControlsLoadBackWithTheirLines) {
    Core::RefPtr<TextBox> box(TAV_NEW TextBox());
    box->SetTextValue(Core::String("box text"));
    Core::RefPtr<TextEdit> edit(TAV_NEW TextEdit());
    edit->SetControlSize(Math::Vector2D(300, 200));
    edit->SetTextValue(Core::String("first\nsecond"));
    bool failed = true;
    Core::RefPtr<TextBox> box2 = RoundTrip(*box, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(box2->GetTextValue().ToStd(), "box text");
    Core::RefPtr<TextEdit> edit2 = RoundTrip(*edit, failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(edit2->GetTextValue().ToStd(), "first\nsecond");
    ASSERT_TRUE(edit2->GetVerticalBar());
    // The loaded bar has to name the new editor as its parent; a link to the saved one would tie
    // the copy to the wrong control.
    EXPECT_EQ(edit2->GetVerticalBar()->GetParent(), edit2.Get());
}

}  // namespace
}  // namespace GUI
