/*
 * Splits text at newlines into lines, measures them and fills one render context per line for Draw
 * to queue. Lines, widths and contexts share one index, so adding or removing a line must touch
 * all three. Changes that move or restyle existing lines set dirty_, and the next Draw prepares
 * the visible ones again; SetLine and AddLine prepare their own line at once. Load reads a record
 * into locals, checks it and then replaces the members.
 */
#include "gui/Gui_TextBreaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "renderer/Renderer_IRenderer.h"

namespace GUI {
namespace {

// A float turned into a line index without undefined conversions: NaN and negatives give 0,
// values beyond `limit` give `limit`.
unsigned ToIndex(double value, unsigned limit) {
    if (!(value > 0.0)) return 0;
    if (value >= static_cast<double>(limit)) return limit;
    return static_cast<unsigned>(value);
}

bool Finite(float value) { return std::isfinite(value); }

bool FiniteRectangle(const NRectangle& r) {
    return Finite(r.GetX()) && Finite(r.GetY()) && Finite(r.GetWidth()) && Finite(r.GetHeight());
}

// Every line record takes at least its 4-byte length, every width 4 bytes.
constexpr std::uint64_t kMinBytesPerEntry = 4;

}  // namespace

TextBreaker::TextBreaker()
    : TextBreaker(Engine::BitmapFont::Get(GetFontPathFromName(Core::String("DefaultFont")))) {}

TextBreaker::TextBreaker(const Core::RefPtr<Engine::BitmapFont>& font)
    : textRectangle_(ScreenRectangle()), clipRectangle_(ScreenRectangle()), font_(font) {}

// A missing font, a height below 1 and NaN all give 1, since NaN fails the comparison too.
float TextBreaker::GetLineHeight() const {
    const float h = font_ ? font_->GetLineHeight() : 0.0f;
    return h >= 1.0f ? h : 1.0f;
}

float TextBreaker::Measure(const Core::String& text) const {
    if (!font_ || text.empty()) return 0.0f;
    int width = 0, height = 0;
    font_->MeasureText(text, width, height);
    return static_cast<float>(width);
}

void TextBreaker::SetText(const Core::String& text) {
    text_ = text;
    widestLine_ = totalHeight_ = 0.0f;
    lines_.clear();
    contexts_.clear();
    widths_.clear();
    std::vector<Core::String> tokens;
    // Newlines come back as tokens of their own: "a\n\nb" gives a, newline, newline, b, and the
    // rule below turns that into the lines "a", "", "b".
    text.Split(Core::CharSet{'\n'}, tokens, true);
    const Core::String newline("\n");
    // A newline adds an empty line only when it is the last token or another newline follows;
    // so a single leading newline is dropped, as saved texts expect.
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == newline) {
            if (i + 1 == tokens.size() || tokens[i + 1] == newline) AddLine(Core::String());
            continue;
        }
        Core::String line = tokens[i];
        // Drops the carriage return before a newline. A token holding nothing else becomes an
        // empty line, so "a\r\n\r\nb" gives the same three lines as "a\n\nb".
        line.TrimRight(Core::CharSet{'\r'});
        AddLine(line);
    }
    UpdateMetrics();
    // The current line keeps its index where it can: index 4 becomes 1 when the new text has two
    // lines.
    ClampCurrentLine();
    dirty_ = true;
}

// The reference points into lines_, text_ or empty_, so copy the string before changing the lines.
// With two or more lines text_ is rebuilt on each call.
const Core::String& TextBreaker::GetText() {
    if (lines_.empty()) return empty_;
    if (lines_.size() == 1) return lines_[0];
    text_.clear();
    for (std::size_t i = 0; i + 1 < lines_.size(); ++i) {
        text_ += lines_[i];
        text_ += '\n';
    }
    text_ += lines_.back();
    return text_;
}

const Core::String& TextBreaker::GetLine(unsigned index) const {
    return index < lines_.size() ? lines_[index] : empty_;
}

void TextBreaker::SetLine(unsigned index, const Core::String& text) {
    if (index >= lines_.size()) return;
    lines_[index] = text;
    widths_[index] = Measure(text);
    UpdateMetrics();
    // Prepared at once without setting dirty_: the number of lines is the same, so no other line
    // moves.
    PrepareLine(index);
}

void TextBreaker::AddLine(const Core::String& text) {
    lines_.push_back(text);
    // The context must be there before PrepareLine, which draws into it. A new last line moves no
    // other line, so dirty_ is left alone.
    contexts_.push_back(Core::RefPtr<Engine::StringRenderContext>(TAV_NEW Engine::StringRenderContext()));
    widths_.push_back(Measure(text));
    UpdateMetrics();
    PrepareLine(static_cast<unsigned>(lines_.size() - 1));
}

void TextBreaker::RemoveLine(unsigned index) {
    if (index >= lines_.size()) return;
    // The three vectors lose the same index. The lines below move up by one, which is why dirty_
    // is set.
    lines_.erase(lines_.begin() + index);
    widths_.erase(widths_.begin() + index);
    contexts_.erase(contexts_.begin() + index);
    UpdateMetrics();
    ClampCurrentLine();
    dirty_ = true;
}

void TextBreaker::SetCurrentLine(std::int32_t index) {
    currentLine_ = index;
    ClampCurrentLine();
}

void TextBreaker::ClampCurrentLine() {
    // Without lines size() - 1 would wrap round, and std::clamp needs an upper bound not below the
    // lower one, so 0 is used.
    const std::int32_t last = lines_.empty() ? 0 : static_cast<std::int32_t>(lines_.size() - 1);
    currentLine_ = std::clamp(currentLine_, 0, last);
}

void TextBreaker::UpdateMetrics() {
    totalHeight_ = GetLineHeight() * static_cast<float>(widths_.size());
    widestLine_ = 0.0f;
    // Scanned afresh, since the line just changed or removed may have been the widest.
    for (float w : widths_) widestLine_ = std::max(widestLine_, w);
}

void TextBreaker::PrepareLine(unsigned index) {
    Graphics* graphics = GetGraphics();
    if (!graphics || index >= lines_.size()) return;
    const float h = GetLineHeight();
    const float x = textRectangle_.GetX();
    const float y = textRectangle_.GetY() + textRectangle_.GetHeight() - static_cast<float>(index + 1) * h;
    graphics->Reset();
    graphics->SetClip(clipRectangle_);
    graphics->SetFont(font_);
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity_);
    graphics->SetColor(color_);
    graphics->DrawText(*contexts_[index], x, y, lines_[index], font_);
}

void TextBreaker::LocateOffset(std::int32_t offset, std::int32_t& line, std::int32_t& column) const {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::int64_t length = static_cast<std::int64_t>(lines_[i].size());
        if (offset < sum + length) {
            line = static_cast<std::int32_t>(i);
            column = static_cast<std::int32_t>(offset - sum);
            return;
        }
        sum += length;
    }
    column = static_cast<std::int32_t>(std::max<std::int64_t>(offset - sum, std::numeric_limits<std::int32_t>::min()));
}

void TextBreaker::SetSelection(std::int32_t start, std::int32_t length) {
    std::int64_t characters = 0;
    for (const Core::String& line : lines_) characters += static_cast<std::int64_t>(line.size());
    // The start is cut first, then the length to what remains after it: with 5 characters, start 3
    // and length 10 become 3 and 2.
    const std::int64_t first = std::clamp<std::int64_t>(start, 0, characters);
    selectionStart_ = static_cast<std::int32_t>(first);
    selectionLength_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(length, 0, characters - first));
}

void TextBreaker::GetSelectionRectangles(std::vector<NRectangle>& out) const {
    out.clear();
    if (selectionLength_ <= 0 || lines_.empty()) return;
    // The last selected character, inclusive, added in 64 bits because the sum of two int32 values
    // can overflow. Start 1 and length 3 over "abc", "de" end at offset 3, so "bc" and "d" get a
    // rectangle each.
    const std::int64_t last64 = static_cast<std::int64_t>(selectionStart_) + selectionLength_ - 1;
    if (selectionStart_ < 0 || last64 > std::numeric_limits<std::int32_t>::max()) return;
    std::int32_t l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    LocateOffset(selectionStart_, l1, c1);
    LocateOffset(static_cast<std::int32_t>(last64), l2, c2);
    // A selection running past the text is cut at the end of the last line.
    const auto clampColumn = [this](std::int32_t line, std::int32_t column) {
        const std::int32_t length = static_cast<std::int32_t>(lines_[static_cast<std::size_t>(line)].size());
        return std::clamp(column, 0, std::max(length - 1, 0));
    };
    c1 = clampColumn(l1, c1);
    c2 = clampColumn(l2, c2);
    if (l2 < l1) return;
    const float h = GetLineHeight();
    const float left = textRectangle_.GetX();
    const float top = textRectangle_.GetY() + textRectangle_.GetHeight();
    // The same row formula as in PrepareLine; the two must agree for the rectangles to lie on the
    // text.
    const auto lineY = [top, h](std::int32_t line) { return top - static_cast<float>(line + 1) * h; };
    const Core::String& first = lines_[static_cast<std::size_t>(l1)];
    const float skip = Measure(first.Substring(0, static_cast<std::size_t>(c1)));
    if (l1 == l2) {
        if (c2 < c1) return;
        // One is added because c2 is inclusive: columns 1 to 3 are three characters.
        const float width = Measure(first.Substring(static_cast<std::size_t>(c1), static_cast<std::size_t>(c2 - c1 + 1)));
        out.emplace_back(left + skip, lineY(l1), width, h);
        return;
    }
    out.emplace_back(left + skip, lineY(l1), Measure(first.SubstringFrom(static_cast<std::size_t>(c1))), h);
    for (std::int32_t line = l1 + 1; line < l2; ++line) out.emplace_back(left, lineY(line), widths_[static_cast<std::size_t>(line)], h);
    const Core::String& end = lines_[static_cast<std::size_t>(l2)];
    out.emplace_back(left, lineY(l2), Measure(end.Substring(0, static_cast<std::size_t>(c2 + 1))), h);
}

void TextBreaker::SetTextRectangle(const NRectangle& rectangle) {
    // TextBox::Draw reaches this and the setters for clip, colour, depth and opacity on each
    // frame. Returning on an equal value leaves dirty_ alone, so Draw can queue the contexts it
    // already has.
    if (!(rectangle != textRectangle_)) return;
    textRectangle_ = rectangle;
    dirty_ = true;
}

void TextBreaker::SetClipRectangle(const NRectangle& rectangle) {
    if (!(rectangle != clipRectangle_)) return;
    clipRectangle_ = rectangle;
    dirty_ = true;
}

void TextBreaker::SetColor(const Math::Color& color) {
    if (color.r == color_.r && color.g == color_.g && color.b == color_.b && color.a == color_.a) return;
    color_ = color;
    dirty_ = true;
}

void TextBreaker::SetDepth(float depth) {
    if (depth == depth_) return;
    depth_ = depth;
    dirty_ = true;
}

void TextBreaker::SetOpacity(float opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    dirty_ = true;
}

void TextBreaker::SetFont(const Core::RefPtr<Engine::BitmapFont>& font) {
    if (font.Get() != font_.Get()) font_ = font;
    dirty_ = true;
}

void TextBreaker::GetVisibleRange(unsigned& first, unsigned& end) const {
    const unsigned count = static_cast<unsigned>(lines_.size());
    const double h = GetLineHeight();
    const double textTop = static_cast<double>(textRectangle_.GetY()) + textRectangle_.GetHeight();
    const double clipTop = static_cast<double>(clipRectangle_.GetY()) + clipRectangle_.GetHeight();
    // Skips the whole lines above the clip: with the text top at 100, the clip top at 60 and lines
    // of 20, first is 2. The span is the lines that fill the text rectangle plus one spare, so a
    // height of 100 gives 6 and end is 8, or the line count if smaller.
    first = ToIndex(std::floor((textTop - clipTop) / h), count);
    const double span = std::ceil(static_cast<double>(textRectangle_.GetHeight()) / h) + 1.0;
    end = std::min(count, ToIndex(static_cast<double>(first) + span, count));
}

void TextBreaker::Draw() {
    Graphics* graphics = GetGraphics();
    if (!graphics) return;
    unsigned first = 0, end = 0;
    GetVisibleRange(first, end);
    if (dirty_) {
        for (unsigned i = first; i < end; ++i) PrepareLine(i);
        // Lines outside the range stay unprepared. Clearing the flag is still right, because the
        // range depends on rectangles, font and lines, and a change to these sets the flag or
        // prepares the new line itself.
        dirty_ = false;
    }
    for (unsigned i = first; i < end; ++i) graphics->QueueText(contexts_[i]);
}

// The record

void TextBreaker::Save(Core::File& file) const {
    // The order must match Load. The font is not written, so the owner has to supply it through
    // SetFont or the constructor, and the contexts leave only their count.
    file.WriteI32(selectionStart_);
    file.WriteI32(selectionLength_);
    file.WriteI32(currentLine_);
    Math::WriteColor(file, color_);
    Core::WriteString(file, text_);
    Core::WriteString(file, empty_);
    WriteRectangle(file, textRectangle_);
    WriteRectangle(file, clipRectangle_);
    for (float value : {opacity_, depth_, widestLine_, totalHeight_}) file.WriteF32(value);
    file.WriteU32(static_cast<std::uint32_t>(lines_.size()));
    for (const Core::String& line : lines_) Core::WriteString(file, line);
    file.WriteU32(static_cast<std::uint32_t>(contexts_.size()));
    file.WriteU32(static_cast<std::uint32_t>(widths_.size()));
    for (float width : widths_) file.WriteF32(width);
}

bool TextBreaker::Load(Core::File& file) {
    std::int32_t selectionStart = 0, selectionLength = 0, currentLine = 0;
    file.ReadI32(selectionStart);
    file.ReadI32(selectionLength);
    file.ReadI32(currentLine);
    Math::Color color;
    Math::ReadColor(file, color);
    Core::String text, empty;
    Core::ReadString(file, text);
    Core::ReadString(file, empty);
    NRectangle textRectangle, clipRectangle;
    ReadRectangle(file, textRectangle);
    ReadRectangle(file, clipRectangle);
    float metrics[4] = {};
    for (float& value : metrics) file.ReadF32(value);
    std::uint32_t lineCount = 0;
    // Checked before the vector is allocated, so that a damaged count cannot ask for huge memory:
    // with 100 bytes left, at most 25 lines are accepted.
    if (!file.ReadU32(lineCount) || lineCount > file.Remaining() / kMinBytesPerEntry) {
        file.SetFailed();
        return false;
    }
    std::vector<Core::String> lines(lineCount);
    for (Core::String& line : lines) Core::ReadString(file, line);
    std::uint32_t contextCount = 0, widthCount = 0;
    file.ReadU32(contextCount);
    if (!file.ReadU32(widthCount) || widthCount != lineCount || contextCount != lineCount ||
        widthCount > file.Remaining() / kMinBytesPerEntry) {
        file.SetFailed();
        return false;
    }
    std::vector<float> widths(widthCount);
    for (float& width : widths) file.ReadF32(width);
    if (file.Fail()) return false;

    std::int64_t characters = 0;
    for (const Core::String& line : lines) characters += static_cast<std::int64_t>(line.size());
    bool sound = selectionStart >= 0 && selectionLength >= 0 &&
                 static_cast<std::int64_t>(selectionStart) + selectionLength <= characters && currentLine >= 0 &&
                 (lines.empty() ? currentLine == 0 : currentLine < static_cast<std::int32_t>(lines.size())) &&
                 FiniteRectangle(textRectangle) && FiniteRectangle(clipRectangle) && empty.empty();
    for (float value : {color.r, color.g, color.b, color.a, metrics[0], metrics[1], metrics[2], metrics[3]})
        sound = sound && Finite(value);
    for (float width : widths) sound = sound && Finite(width) && width >= 0.0f;
    if (!sound) {
        file.SetFailed();
        return false;
    }

    selectionStart_ = selectionStart;
    selectionLength_ = selectionLength;
    currentLine_ = currentLine;
    color_ = color;
    text_ = text;
    textRectangle_ = textRectangle;
    clipRectangle_ = clipRectangle;
    opacity_ = metrics[0];
    depth_ = metrics[1];
    widestLine_ = metrics[2];
    totalHeight_ = metrics[3];
    lines_.swap(lines);
    widths_.swap(widths);
    // The contexts are made new, one to a line, and hold nothing yet; dirty_ makes the next Draw
    // prepare the visible ones before queueing them.
    contexts_.clear();
    for (std::uint32_t i = 0; i < contextCount; ++i)
        contexts_.push_back(Core::RefPtr<Engine::StringRenderContext>(TAV_NEW Engine::StringRenderContext()));
    dirty_ = true;
    return true;
}

}  // namespace GUI
