#pragma once
// The text of an editable control as a list of lines: broken at newlines only (no wrapping),
// each line measured in the font and kept with its own prepared string, laid out top-down from
// the top-left corner of the text rectangle and drawn clipped to the clip rectangle. Only the
// lines that can fall inside the text rectangle are prepared and queued, and they are prepared
// again only after a change that moves or restyles them (the layout-dirty flag).
//
// Lines, their contexts and their widths always have the same length. The current line is the
// line the owning control edits; it always names a line (0 when there is none), also after
// SetText and Load. Offsets of the selection count characters over the lines laid end to end,
// without separators.
//
// Record (little-endian): selection start, selection length, current line (int32); colour (4
// float32); text, an empty string (string records); text and clip rectangles (4 float32 each);
// opacity, depth, widest line, total height (float32); uint32 n and n line strings; uint32 m
// (contexts, not stored); uint32 k and k float32 widths. Load is all or nothing: the three counts
// must agree and fit the bytes left, the selection must lie inside the text, the current line
// inside the lines, and every float must be finite.
#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"

namespace GUI {

class TextBreaker {
public:
    // Rectangles over the screen, the default font, no line.
    TextBreaker();
    // The same with a font at hand (no font file is asked).
    explicit TextBreaker(const Core::RefPtr<Engine::BitmapFont>& font);
    TextBreaker(const TextBreaker&) = delete;
    TextBreaker& operator=(const TextBreaker&) = delete;

    void SetText(const Core::String& text);
    // The lines joined with one "\n" between them.
    const Core::String& GetText();
    unsigned GetLineCount() const { return static_cast<unsigned>(lines_.size()); }
    // The empty string outside the lines.
    const Core::String& GetLine(unsigned index) const;
    // Ignored outside the lines.
    void SetLine(unsigned index, const Core::String& text);
    void AddLine(const Core::String& text);
    // Ignored outside the lines; the current line stays inside the lines.
    void RemoveLine(unsigned index);
    std::int32_t GetCurrentLine() const { return currentLine_; }
    // Clamped to the lines (0 without lines).
    void SetCurrentLine(std::int32_t index);
    float GetLineWidth(unsigned index) const { return index < widths_.size() ? widths_[index] : 0.0f; }

    // The line holding character `offset`, and the column in it. Beyond the last line the line
    // stays as passed and the column runs past the end.
    void LocateOffset(std::int32_t offset, std::int32_t& line, std::int32_t& column) const;
    // Cut to the text.
    void SetSelection(std::int32_t start, std::int32_t length);
    std::int32_t GetSelectionStart() const { return selectionStart_; }
    std::int32_t GetSelectionLength() const { return selectionLength_; }
    void GetSelectionRectangles(std::vector<NRectangle>& out) const;

    void SetTextRectangle(const NRectangle& rectangle);
    void SetClipRectangle(const NRectangle& rectangle);
    void SetColor(const Math::Color& color);
    void SetDepth(float depth);
    void SetOpacity(float opacity);
    void SetFont(const Core::RefPtr<Engine::BitmapFont>& font);
    const Core::RefPtr<Engine::BitmapFont>& GetFont() const { return font_; }
    const NRectangle& GetTextRectangle() const { return textRectangle_; }
    const NRectangle& GetClipRectangle() const { return clipRectangle_; }
    const Math::Color& GetColor() const { return color_; }
    float GetDepth() const { return depth_; }
    float GetOpacity() const { return opacity_; }
    float GetWidestLine() const { return widestLine_; }
    float GetTotalHeight() const { return totalHeight_; }
    // The font's line height, never below 1 (a broken font must not divide by zero).
    float GetLineHeight() const;
    bool IsLayoutDirty() const { return dirty_; }
    const Core::RefPtr<Engine::StringRenderContext>& GetLineContext(unsigned index) const { return contexts_[index]; }

    // The lines from `first` up to but excluding `end` that Draw prepares and queues.
    void GetVisibleRange(unsigned& first, unsigned& end) const;
    // Queues the visible lines through the global GUI graphics object.
    void Draw();

    void Save(Core::File& file) const;
    // False, with nothing changed and the file failed, on a damaged record.
    bool Load(Core::File& file);

private:
    float Measure(const Core::String& text) const;
    void UpdateMetrics();
    void PrepareLine(unsigned index);
    void ClampCurrentLine();

    std::int32_t selectionStart_ = 0;
    std::int32_t selectionLength_ = 0;
    std::int32_t currentLine_ = 0;
    Math::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Core::String text_;
    Core::String empty_;
    NRectangle textRectangle_;
    NRectangle clipRectangle_;
    Core::RefPtr<Engine::BitmapFont> font_;
    float opacity_ = 1.0f;
    float depth_ = 0.0f;
    float widestLine_ = 0.0f;
    float totalHeight_ = 0.0f;
    std::vector<Core::String> lines_;
    std::vector<Core::RefPtr<Engine::StringRenderContext>> contexts_;
    std::vector<float> widths_;
    bool dirty_ = true;
};

}  // namespace GUI
