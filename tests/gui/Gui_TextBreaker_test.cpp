/*
 * Checks how the text breaker splits a text into lines, measures them, works out which can be seen
 * and draws them, and how it maps offsets to lines and selections to rectangles. The tests share
 * one real font, so expected widths come from the same measurement the breaker relies on and
 * heights are multiples of 15. Text rectangles are given by their bottom edge with y pointing up,
 * so line i lies (i + 1) line heights below the top. The last tests save a breaker and expect a
 * cut or damaged record to be refused without touching the target.
 */
#include "gui/Gui_TextBreaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_Paths.h"

namespace GUI {
namespace {

// Collects the lines as plain strings, so a whole breaker can be compared with a list in one
// check.
std::vector<std::string> Lines(const TextBreaker& breaker) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < breaker.GetLineCount(); ++i) out.push_back(breaker.GetLine(i).ToStd());
    return out;
}

class TextBreakerTest : public testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        font_ = Core::RefPtr<Engine::BitmapFont>(TAV_NEW Engine::BitmapFont(
            GetFontPathFromName(Core::String("DefaultFont")), testing::FakeTexture("font.png", 256, 256)));
        // Stops the test at once if the font is not there, as the measurements below depend on it.
        ASSERT_TRUE(font_ && font_->IsLoaded());
        h_ = font_->GetLineHeight();
        ASSERT_EQ(h_, 15.0f);  // the default font's line height, which the worked cases below use
    }

    // Expected widths are measured and not written as numbers, so the tests do not depend on the
    // font's glyph sizes.
    float Width(const char* text) const {
        int w = 0, h = 0;
        font_->MeasureText(Core::String(text), w, h);
        return static_cast<float>(w);
    }

    Core::RefPtr<Engine::BitmapFont> font_;
    float h_ = 0.0f;
};

// One input with its lines and the text read back. The joined text differs from the input where
// characters are dropped, as with "\nab", which comes back as "ab".
struct BreakCase {
    const char* text;
    std::vector<std::string> lines;
    const char* joined;
};

TEST_F(TextBreakerTest, BreaksAtNewlinesOnlyAndJoinsWithOneNewline) {
    const BreakCase cases[] = {
        {"ab\ncd", {"ab", "cd"}, "ab\ncd"},
        {"ab\n\ncd", {"ab", "", "cd"}, "ab\n\ncd"},
        {"ab\n", {"ab", ""}, "ab\n"},
        {"\n\nab", {"", "ab"}, "\nab"},
        {"\nab", {"ab"}, "ab"},  // a single leading newline is dropped
        {"", {}, ""},
        {"a\r\nb\r\n", {"a", "b", ""}, "a\nb\n"},  // carriage returns at line ends do not come back
        {"no break at all, however long the line may be", {"no break at all, however long the line may be"},
         "no break at all, however long the line may be"},
    };
    // A new breaker for each case keeps lines of an earlier text out of the result.
    for (const BreakCase& c : cases) {
        TextBreaker breaker(font_);
        breaker.SetText(Core::String(c.text));
        EXPECT_EQ(Lines(breaker), c.lines) << c.text;
        EXPECT_EQ(breaker.GetText().ToStd(), c.joined) << c.text;
        // The height follows from the line count alone: "ab\n" has a second, empty line and is 30
        // high, while a text without lines is 0 high.
        EXPECT_EQ(breaker.GetTotalHeight(), h_ * static_cast<float>(c.lines.size())) << c.text;
    }
}

TEST_F(TextBreakerTest, MeasuresEveryLineAndKeepsTheWidest) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("ab\nabcdef\nabc"));
    EXPECT_EQ(breaker.GetLineWidth(1), Width("abcdef"));
    EXPECT_EQ(breaker.GetWidestLine(), Width("abcdef"));
    // Shortening the widest line forces a new search among the others: of "ab", "a" and "abc", the
    // last is now the widest.
    breaker.SetLine(1, Core::String("a"));
    EXPECT_EQ(breaker.GetWidestLine(), Width("abc"));
    // Leaves "ab" and "a", so removing a line must update the maximum just as changing one does.
    breaker.RemoveLine(2);
    EXPECT_EQ(breaker.GetWidestLine(), Width("ab"));
    EXPECT_EQ(breaker.GetTotalHeight(), 2 * h_);
}

TEST_F(TextBreakerTest, OneLineIsReturnedAsItIsWhateverTheTextFieldHeld) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("x\ny"));
    // The text is put together from the lines that are left, not taken from the string once passed
    // to SetText; with no line left it is empty.
    breaker.RemoveLine(1);
    EXPECT_EQ(breaker.GetText().ToStd(), "x");
    breaker.RemoveLine(0);
    EXPECT_EQ(breaker.GetText().ToStd(), "");
}

// A text set with fewer lines, or a removed line, never leaves the current line past the lines:
// the owner's next edit writes a line that exists.
TEST_F(TextBreakerTest, TheCurrentLineAlwaysNamesALine) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("a\nb\nc"));
    breaker.SetCurrentLine(2);
    breaker.SetText(Core::String("x"));
    EXPECT_EQ(breaker.GetCurrentLine(), 0);
    breaker.SetText(Core::String("a\nb\nc"));
    breaker.SetCurrentLine(2);
    // Removes the current line itself, which is also the last: the index moves up to 1.
    breaker.RemoveLine(2);
    EXPECT_EQ(breaker.GetCurrentLine(), 1);
    // Indices outside the range are brought to the nearest end, 99 to 1 and -4 to 0, instead of
    // being refused.
    breaker.SetCurrentLine(99);
    EXPECT_EQ(breaker.GetCurrentLine(), 1);
    breaker.SetCurrentLine(-4);
    EXPECT_EQ(breaker.GetCurrentLine(), 0);
    // Edits, on the other hand, ignore a line that does not exist; both calls leave the two lines
    // as they are.
    breaker.SetLine(7, Core::String("ignored"));
    breaker.RemoveLine(7);
    EXPECT_EQ(Lines(breaker), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextBreakerTest, SettingTheSameLookAgainLeavesTheLayoutClean) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("a"));
    const NRectangle r(10, 10, 100, 50);
    const Math::Color colour(0.5f, 0.5f, 0.5f, 1.0f);
    breaker.SetTextRectangle(r);
    breaker.SetClipRectangle(r);
    breaker.SetColor(colour);
    breaker.SetDepth(3.0f);
    breaker.SetOpacity(0.5f);
    // Drawing clears the dirty mark. The setters then compare with the stored value, so an owner
    // may pass the same look in every frame without causing a new layout.
    breaker.Draw();
    EXPECT_FALSE(breaker.IsLayoutDirty());
    breaker.SetTextRectangle(r);
    breaker.SetClipRectangle(r);
    breaker.SetColor(colour);
    breaker.SetDepth(3.0f);
    breaker.SetOpacity(0.5f);
    EXPECT_FALSE(breaker.IsLayoutDirty());
    // One changed value is enough to ask for a new layout.
    breaker.SetDepth(4.0f);
    EXPECT_TRUE(breaker.IsLayoutDirty());
}

// The expected lines form the half-open range from first up to but not including end.
// textTopAboveClip tells how far the text's top lies above the clip's top, which is the height
// scrolled out of view.
struct RangeCase {
    const char* name;
    unsigned lines;
    float textHeight, textTopAboveClip;
    unsigned first, end;
};

TEST_F(TextBreakerTest, DrawsOnlyTheLinesThatCanBeVisible) {
    // h = 15. A 40 high text rectangle whose top is 35 above the clip's top: first = floor(35 / 15)
    // = 2, end = 2 + ceil(40 / 15) + 1 = 6, lowered to the line count.
    const RangeCase cases[] = {
        {"many lines", 10, 40, 35, 2, 6},
        {"few lines", 4, 40, 35, 2, 4},
        {"tops level", 10, 40, 0, 0, 4},
        {"no lines", 0, 40, 35, 0, 0},
        {"text below the clip's top", 10, 40, -50, 0, 4},
    };
    for (const RangeCase& c : cases) {
        TextBreaker breaker(font_);
        for (unsigned i = 0; i < c.lines; ++i) breaker.AddLine(Core::String("line"));
        breaker.SetClipRectangle(NRectangle(0, 0, 500, 100));
        // Turns the wanted top into the bottom edge that the rectangle takes: 100 + 35 - 40 = 95,
        // so the top is at 135, 35 above the clip's top at 100.
        breaker.SetTextRectangle(NRectangle(0, 100 + c.textTopAboveClip - c.textHeight, 500, c.textHeight));
        // Start values that no case expects, so an output that was left unset fails the check.
        unsigned first = 99, end = 99;
        breaker.GetVisibleRange(first, end);
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
        queue_->ClearScreenObjects();
        breaker.Draw();
        // Each line in the range queues one screen object, so the count shows that Draw keeps to
        // the same range.
        EXPECT_EQ(queue_->GetScreenObjectCount(), c.end - c.first) << c.name;
    }
}

TEST_F(TextBreakerTest, ARemovedLineMovesTheLinesBelowItUpAtTheNextDraw) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("zero\none\ntwo"));
    breaker.SetTextRectangle(NRectangle(100, 300, 400, 100));
    breaker.SetClipRectangle(NRectangle(0, 0, 1280, 768));
    breaker.Draw();
    // Finds the lowest vertex of a line's glyphs. The three words have no letters that reach below
    // the baseline, so equal results mean equal line positions.
    const auto bottomOf = [](const Engine::StringRenderContext& c) {
        float y = std::numeric_limits<float>::max();
        for (int i = 0; i < c.GetVertexCount(); ++i) y = std::min(y, c.GetVertices()[i].y);
        return y;
    };
    const float line0 = bottomOf(*breaker.GetLineContext(0));
    const float line1 = bottomOf(*breaker.GetLineContext(1));
    breaker.RemoveLine(0);
    // The removal alone does not move the vertices of the remaining lines; this draw lays them out
    // again.
    breaker.Draw();
    EXPECT_EQ(breaker.GetLine(0).ToStd(), "one");
    EXPECT_EQ(bottomOf(*breaker.GetLineContext(0)), line0);
    EXPECT_EQ(bottomOf(*breaker.GetLineContext(1)), line1);
}

// An offset into the text with the line and column it must give.
struct OffsetCase {
    std::int32_t offset, line, column;
};

TEST_F(TextBreakerTest, LocatesAnOffsetOverTheLinesLaidEndToEnd) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("abc\nde\nfgh"));
    const OffsetCase cases[] = {
        {0, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 2, 0}, {7, 2, 2},
        {8, -1, 0},   // beyond the last line: the line stays as passed, the column runs on
        {10, -1, 2},
    };
    for (const OffsetCase& c : cases) {
        // The -1 makes it visible when the call leaves the line as passed.
        std::int32_t line = -1, column = -1;
        breaker.LocateOffset(c.offset, line, column);
        EXPECT_EQ(line, c.line) << c.offset;
        EXPECT_EQ(column, c.column) << c.offset;
    }
}

TEST_F(TextBreakerTest, SelectionRectanglesCoverTheRangeLineByLine) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("abc\nde\nfgh"));
    breaker.SetTextRectangle(NRectangle(100, 200, 300, 100));  // top 300
    // Starts with a leftover rectangle, to show that the call empties the list even when nothing
    // is selected.
    std::vector<NRectangle> out{NRectangle(1, 1, 1, 1)};
    breaker.GetSelectionRectangles(out);
    EXPECT_TRUE(out.empty());

    // "c" of abc, all of de, "f" of fgh: offsets 2 to 5.
    breaker.SetSelection(2, 4);
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 3u);
    // The x position skips the unselected "ab" in front, and y is the bottom of the line, one line
    // height under the top at 300.
    EXPECT_EQ(out[0], NRectangle(100 + Width("ab"), 300 - h_, Width("c"), h_));
    EXPECT_EQ(out[1], NRectangle(100, 300 - 2 * h_, Width("de"), h_));
    EXPECT_EQ(out[2], NRectangle(100, 300 - 3 * h_, Width("f"), h_));

    // "d" alone.
    breaker.SetSelection(3, 1);
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], NRectangle(100, 300 - 2 * h_, Width("d"), h_));

    // A selection running past the text is cut at its end.
    breaker.SetSelection(6, 40);
    breaker.GetSelectionRectangles(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], NRectangle(100 + Width("f"), 300 - 3 * h_, Width("gh"), h_));
}

// ---------------------------------------------------------------------------------------------
// The record

std::vector<std::uint8_t> Record(const TextBreaker& breaker) {
    Core::MemoryFile file;
    // The breaker writes its fields straight to the stream, so offset 0 of the bytes is its first
    // field; the damage offsets below count from there.
    breaker.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST_F(TextBreakerTest, TheRecordRoundTrips) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("abc\nde\nfgh"));
    breaker.SetCurrentLine(2);
    breaker.SetSelection(1, 3);
    breaker.SetTextRectangle(NRectangle(1, 2, 300, 40));
    breaker.SetColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    breaker.SetDepth(7);
    const std::vector<std::uint8_t> bytes = Record(breaker);

    TextBreaker loaded(font_);
    Core::MemoryFile file(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(Lines(loaded), Lines(breaker));
    EXPECT_EQ(loaded.GetCurrentLine(), 2);
    EXPECT_EQ(loaded.GetSelectionStart(), 1);
    EXPECT_EQ(loaded.GetSelectionLength(), 3);
    EXPECT_EQ(loaded.GetTextRectangle(), breaker.GetTextRectangle());
    EXPECT_EQ(loaded.GetWidestLine(), breaker.GetWidestLine());
    // A loaded breaker has not been laid out yet, so it must come back dirty even though its
    // values match the saved ones.
    EXPECT_TRUE(loaded.IsLayoutDirty());
    // Saving the copy again has to give the same bytes, which covers the fields not compared one
    // by one.
    EXPECT_EQ(Record(loaded), bytes);
    loaded.Draw();  // every line has its context
}

TEST_F(TextBreakerTest, ATruncatedRecordFailsAndChangesNothing) {
    TextBreaker breaker(font_);
    breaker.SetText(Core::String("abc\nde"));
    const std::vector<std::uint8_t> bytes = Record(breaker);
    // Tries each shorter length from 0 up to one byte less than the full record, so the read ends
    // inside each field once.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TextBreaker target(font_);
        target.SetText(Core::String("keep"));
        Core::MemoryFile file(bytes.data(), length);
        EXPECT_FALSE(target.Load(file)) << length;
        EXPECT_TRUE(file.Fail()) << length;
        // The load must not touch the target until the whole record has been read: the earlier
        // text is still there.
        EXPECT_EQ(Lines(target), std::vector<std::string>{"keep"}) << length;
    }
}

// Byte offsets in the record of the two lines "abc", "de" with empty text fields.
constexpr std::size_t kSelectionStartAt = 0, kSelectionLengthAt = 4, kCurrentLineAt = 8;
// The line count comes after 12 + 16 + 4 + 4 + 32 + 16 = 84 bytes of fixed fields.
constexpr std::size_t kLineCountAt = 4 * 3 + 16 + 4 + 4 + 32 + 16;
// Each line is stored as a 4-byte length and its characters: 84 + 4 + 7 + 6 = 101.
constexpr std::size_t kContextCountAt = kLineCountAt + 4 + (4 + 3) + (4 + 2);
constexpr std::size_t kWidthCountAt = kContextCountAt + 4;
// The two counts put the first width at 101 + 4 + 4 = 109; the two widths of 4 bytes then end the
// record at 117.
constexpr std::size_t kFirstWidthAt = kWidthCountAt + 4;

// One 32-bit field to overwrite, given by its byte offset and new value.
struct Damage {
    const char* name;
    std::size_t at;
    std::uint32_t value;
};

TEST_F(TextBreakerTest, ADamagedRecordIsRefusedWhole) {
    TextBreaker breaker(font_);
    // The lines are added one by one because the offsets above count on empty text fields.
    breaker.AddLine(Core::String("abc"));
    breaker.AddLine(Core::String("de"));
    const std::vector<std::uint8_t> bytes = Record(breaker);
    // Guards the offsets: if the record's layout changes, the test stops here instead of damaging
    // the wrong fields.
    ASSERT_EQ(bytes.size(), kFirstWidthAt + 8);
    const Damage cases[] = {
        {"negative selection start", kSelectionStartAt, 0xFFFFFFFFu},
        {"negative selection length", kSelectionLengthAt, 0x80000000u},
        {"selection past the text", kSelectionLengthAt, 6},
        {"selection end overflowing", kSelectionStartAt, 0x7FFFFFFFu},
        {"huge current line", kCurrentLineAt, 0x7FFFFFFFu},
        {"current line past the lines", kCurrentLineAt, 2},
        {"negative current line", kCurrentLineAt, 0xFFFFFFFEu},
        {"huge line count", kLineCountAt, 0xFFFFFFFFu},
        {"fewer contexts than lines", kContextCountAt, 1},
        {"more contexts than lines", kContextCountAt, 0x40000000u},
        {"fewer widths than lines", kWidthCountAt, 1},
        {"huge width count", kWidthCountAt, 0xFFFFFFF0u},
        {"width not a number", kFirstWidthAt, 0x7FC00000u},
        {"negative width", kFirstWidthAt, 0xBF800000u},
        {"infinite opacity", kLineCountAt - 16, 0x7F800000u},
    };
    for (const Damage& d : cases) {
        std::vector<std::uint8_t> damaged = bytes;
        // Stores the value low byte first, as the record does: 6 becomes 06 00 00 00.
        for (int i = 0; i < 4; ++i) damaged[d.at + i] = static_cast<std::uint8_t>(d.value >> (8 * i));
        TextBreaker target(font_);
        target.SetText(Core::String("keep"));
        Core::MemoryFile file(damaged.data(), damaged.size());
        EXPECT_FALSE(target.Load(file)) << d.name;
        // As with cut records, a refused load leaves the target's text and current line as they
        // were.
        EXPECT_EQ(Lines(target), std::vector<std::string>{"keep"}) << d.name;
        EXPECT_EQ(target.GetCurrentLine(), 0) << d.name;
    }
}

}  // namespace
}  // namespace GUI
