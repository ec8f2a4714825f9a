/*
 * Turns a font name into a texture atlas and a table of glyph metrics, and measures strings with
 * that table. Construction takes the atlas first, then the metrics, then the texture coordinates,
 * because the metrics check and the coordinates both need the atlas width. Metrics are parsed into
 * locals and copied into the font only once everything has passed, so a font is either fully
 * loaded or keeps what it had. The two lookups by name build a font on a miss and keep it for
 * later calls when a cache is there.
 */
#include "engine/Engine_BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/Core_ByteOrder.h"
#include "core/Core_ContentFault.h"
#include "core/Core_Path.h"
#include "engine/Engine_RenderingApplication.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"

namespace Engine {
namespace {

// Starts with a separator because it is appended straight to the executable's directory, and has
// no extension because the loaders add ".png" and ".fbf".
constexpr const char* kDefaultFontFile = "\\Resources\\Fonts\\DefaultFont\\DefaultFont";
// The file stores the header values in this slot order.
constexpr int kFileSlotOrder[8] = {0, 1, 2, 3, 4, 5, 9, 8};

bool InMetricRange(std::int64_t value) { return value >= -BitmapFont::kMaxMetric && value <= BitmapFont::kMaxMetric; }

struct Rect {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// Takes edges rather than sizes: x 0 width 8 united with x 10 width 5 gives x 0 width 15, gap
// included.
void Unite(Rect& r, const Rect& box) {
    const std::int64_t left = std::min(r.x, box.x), top = std::min(r.y, box.y);
    const std::int64_t right = std::max(r.x + r.width, box.x + box.width);
    const std::int64_t bottom = std::max(r.y + r.height, box.y + box.height);
    r = Rect{left, top, right - left, bottom - top};
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

BitmapFont::BitmapFont(const Core::String& name) : name_(name.empty() ? GetDefaultFontPath() : name) {
    texture_ = Renderer::TextureOGL::Load(Core::ToNativePath(name_.ToStd() + ".png").c_str(), true);
    LoadFile();
    ComputeTexCoords();
}

BitmapFont::BitmapFont(const Core::String& name, const Core::RefPtr<Renderer::ITexture>& atlas)
    : name_(name.empty() ? GetDefaultFontPath() : name), texture_(atlas) {
    LoadFile();
    ComputeTexCoords();
}

Core::String BitmapFont::GetDefaultFontPath() { return Core::String(std::string(PAL::GetExecutableDirectory()) + kDefaultFontFile); }

Core::RefPtr<BitmapFont> BitmapFont::Get(const Core::String& name) {
    if (RenderingApplication::FontCache* shared = RenderingApplication::GetFontCache()) {
        const auto found = shared->find(name);
        if (found != shared->end()) {
            // An entry of another type under this name fails the cast, and the new font then
            // replaces it.
            if (BitmapFont* font = dynamic_cast<BitmapFont*>(found->second.Get())) return Core::RefPtr<BitmapFont>(font);
        }
        // A font whose files failed to load is entered as well, so later calls get the same empty
        // font and do not retry.
        Core::RefPtr<BitmapFont> font(TAV_NEW BitmapFont(name));
        (*shared)[name] = Core::RefPtr<Core::Object>(font.Get());
        return font;
    }
    return Core::RefPtr<BitmapFont>(TAV_NEW BitmapFont(name));
}

Core::RefPtr<BitmapFont> BitmapFont::Get(const Core::String& name, Cache& cache) {
    const auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    Core::RefPtr<BitmapFont> font(TAV_NEW BitmapFont(name));
    cache[name] = font;
    return font;
}

void BitmapFont::LoadFile() {
    const std::string path = Core::ResolvePath(Core::ToNativePath(name_.ToStd() + ".fbf"));
    Core::DiskFile file(path.c_str(), Core::DiskFile::kRead);
    if (file.IsOpen() && LoadMetrics(file, file.Remaining())) return;
    Core::ReportContentFault(path, Core::MissingOr(path, "is not a font's metrics or is damaged") + "; its text is drawn without glyphs");
}

bool BitmapFont::LoadMetrics(Core::File& file, std::uint64_t length) {
    std::int32_t nameUnits = -1;
    if (!file.ReadI32(nameUnits)) return false;
    // Checked before anything else is read. The length must match exactly: a name of 5 units needs
    // 3300 + 10 bytes. The 4 added to the remaining bytes are the count just read.
    if (nameUnits < 0 || nameUnits > kMaxNameUnits ||
        length != kFileBytesWithoutName + 2 * static_cast<std::uint64_t>(nameUnits) || file.Remaining() + 4 < length) {
        file.SetFailed();
        return false;
    }
    // The face name is skipped only to bring the file to the header.
    for (std::int32_t i = 0; i < nameUnits; ++i) {
        std::uint8_t discarded[2];
        file.Read(discarded, sizeof(discarded));
    }
    std::int32_t header[kHeaderSlots] = {};
    // The seventh stored value lands in slot 9, the line height, and the eighth in slot 8; slots 6
    // and 7 are not stored and stay 0.
    for (int slot : kFileSlotOrder) file.ReadI32(header[slot]);
    Glyph glyphs[kGlyphCount];
    bool sane = true;
    for (Glyph& glyph : glyphs) {
        std::uint8_t code[2] = {};
        file.Read(code, sizeof(code));
        glyph.code = Core::LoadLE<std::int16_t>(code);
        file.ReadI32(glyph.boxWidth);
        file.ReadI32(glyph.advance);
        file.ReadI32(glyph.boxHeight);
        file.ReadI32(glyph.spare[0]);
        file.ReadI32(glyph.spare[1]);
        file.ReadF32(glyph.cellOffset);
        file.ReadI32(glyph.bearing);
        file.ReadI32(glyph.boxOffset);
        sane = sane && InMetricRange(glyph.boxWidth) && InMetricRange(glyph.advance) && InMetricRange(glyph.boxHeight) &&
               InMetricRange(glyph.bearing) && InMetricRange(glyph.boxOffset) && std::isfinite(glyph.cellOffset) &&
               std::fabs(glyph.cellOffset) <= static_cast<float>(kMaxMetric);
    }
    // The reads above are not tested one by one, so this must come before the values are judged or
    // kept.
    if (file.Fail()) return false;
    for (int slot = 0; slot < kHeaderSlots; ++slot) sane = sane && InMetricRange(header[slot]);
    // Every drawn quad is one cell, and the cells must fit the atlas; each line feed moves down.
    const std::int32_t cellSize = header[kSlotCellSize];
    const int atlasWidth = texture_ ? texture_->GetWidth() : 0;
    // With a cell of 32 a row needs 320 pixels, so an atlas 320 wide passes and one 319 wide is
    // refused. Without an atlas width this test is skipped.
    sane = sane && cellSize > 0 && header[kSlotLineHeight] > 0 &&
           (atlasWidth <= 0 || static_cast<std::int64_t>(cellSize) * kCellsPerRow <= atlasWidth);
    if (!sane) {
        file.SetFailed();
        return false;
    }
    std::copy(std::begin(header), std::end(header), header_);
    std::copy(std::begin(glyphs), std::end(glyphs), glyphs_);
    loaded_ = true;
    ComputeTexCoords();
    return true;
}

void BitmapFont::ComputeTexCoords() {
    const int atlasWidth = texture_ ? texture_->GetWidth() : 0;
    if (atlasWidth <= 0 || !loaded_) return;
    const float w = static_cast<float>(atlasWidth);
    const float s = static_cast<float>(header_[kSlotCellSize]);
    // Rows count from the top while v grows upwards, hence the subtraction from w, which serves as
    // height too. Code 65 is k = 33, column 3, row 3; with cell 32 and atlas 320 it gets u 0.3 to
    // 0.4 and v 0.6 to 0.7. Corners run bottom left, bottom right, top right, top left.
    for (int k = 0; k < kGlyphCount; ++k) {
        const float c = static_cast<float>(k % kCellsPerRow), r = static_cast<float>(k / kCellsPerRow);
        const float u0 = c * s / w, u1 = (c + 1.0f) * s / w;
        const float vTop = (w - r * s) / w, vBottom = (w - (r + 1.0f) * s) / w;
        const float corners[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
        std::copy(std::begin(corners), std::end(corners), texCoords_[k]);
    }
}

void BitmapFont::GetGlyph(int code, Glyph& out) const { out = glyphs_[IndexOf(code)]; }

void BitmapFont::GetGlyphTexCoords(int code, float out[8]) const {
    std::copy(std::begin(texCoords_[IndexOf(code)]), std::end(texCoords_[IndexOf(code)]), out);
}

void BitmapFont::MeasureText(const Core::String& text, int& width, int& height) const {
    width = 0;
    height = 0;
    if (text.empty()) return;
    const std::int64_t lineHeight = header_[kSlotLineHeight];
    const std::int64_t boxShift = header_[kSlotBoxOffset];
    const std::int64_t secondShift = header_[kSlotSecondBoxOffset];
    const Glyph& space = glyphs_[0];
    // The pen is 64-bit because long text can outgrow an int: 524288 advances of 4096 already make
    // 2^31.
    std::int64_t penX = 0, penY = header_[kSlotCellSize];
    Rect r;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        Rect box;
        // Only a carriage return takes the pen back to the left; a line feed moves it down and
        // keeps its column.
        if (ch == '\r') {
            penX = 0;
            continue;
        }
        if (ch == '\n') {
            box = Rect{penX, penY, 1, lineHeight};
            penY += lineHeight;
        } else {
            // Tabs and bytes outside 32 to 127 resolve to the record of code 32.
            const Glyph& g = glyphs_[IndexOf(static_cast<signed char>(ch))];
            // The bearing is skipped at the left edge but still taken off the advance below. With
            // advance 10 and bearing 2, the first glyph sits at 0 and leaves the pen at 8; the
            // second sits at 10 and leaves it at 18.
            if (penX != 0) penX += g.bearing;
            if (ch == ' ') {
                box = Rect{penX, penY - boxShift, space.advance, 1};
                penX += space.advance;
            } else if (ch == '\t') {
                box = Rect{penX, penY - boxShift, 4 * static_cast<std::int64_t>(space.advance), 1};
                penX += 4 * static_cast<std::int64_t>(space.advance);
            } else {
                box = Rect{penX, penY - (secondShift + boxShift) + g.boxOffset, g.boxWidth, g.boxHeight};
                penX += static_cast<std::int64_t>(g.advance) - g.bearing;
            }
        }
        // Seeds the extent with the first box, so that the origin is not counted in.
        if (i == 0) r = box;
        Unite(r, box);
    }
    width = ClampToInt(r.width);
    height = ClampToInt(r.height);
}

}  // namespace Engine
