#pragma once
// A fixed-grid bitmap font for the printable ASCII codes 32 to 127: a metrics file (name + ".fbf")
// and a square atlas image (name + ".png") holding the glyphs in equal cells, ten to a row, row 0
// at the top. Fonts are shared through a cache keyed by name.
//
// Metrics start zeroed and are taken from the file only when the whole file is sound (its length,
// the face-name count, a positive cell size that fits the atlas, a positive line height, and glyph
// values in a sane range); otherwise the font keeps its zeros, measures nothing and draws nothing.
#include <cstdint>
#include <map>
#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "renderer/Renderer_ITexture.h"

namespace Engine {

struct Glyph {
    std::int16_t code = 0;   // read from the file, never consulted: the record's position decides
    std::int32_t boxWidth = 0;
    std::int32_t advance = 0;
    std::int32_t boxHeight = 0;
    std::int32_t spare[2] = {0, 0};
    float cellOffset = 0.0f;
    std::int32_t bearing = 0;
    std::int32_t boxOffset = 0;
};

class BitmapFont : public Core::Object {
public:
    static constexpr int kFirstCode = 32;
    static constexpr int kGlyphCount = 96;
    static constexpr int kCellsPerRow = 10;
    static constexpr int kHeaderSlots = 10;
    static constexpr int kSlotBoxOffset = 1;
    static constexpr int kSlotCellSize = 3;
    static constexpr int kSlotSecondBoxOffset = 5;
    static constexpr int kSlotLineHeight = 9;
    // Bytes of a file whose face name is empty; each UTF-16 unit of the name adds two.
    static constexpr std::uint64_t kFileBytesWithoutName = 3300;
    static constexpr std::int32_t kMaxNameUnits = 1024;
    // Metric values beyond this size are refused: no font cell is that large.
    static constexpr std::int32_t kMaxMetric = 4096;

    using Cache = std::map<Core::String, Core::RefPtr<BitmapFont>>;

    // The empty name stands for the default font in the executable's resource folder. Loads the
    // atlas through the texture cache, then the metrics.
    explicit BitmapFont(const Core::String& name);
    // The same with an atlas already at hand (no texture cache is asked).
    BitmapFont(const Core::String& name, const Core::RefPtr<Renderer::ITexture>& atlas);
    ~BitmapFont() override = default;

    // The executable folder + "\Resources\Fonts\DefaultFont\DefaultFont".
    static Core::String GetDefaultFontPath();
    // The font of that name from the application's cache; a miss makes the font and enters it
    // under the very name passed (the empty name included). Without an application the font is
    // made and returned uncached.
    static Core::RefPtr<BitmapFont> Get(const Core::String& name);
    static Core::RefPtr<BitmapFont> Get(const Core::String& name, Cache& cache);

    // Reads a metrics file of `length` bytes from the file's position. On any fault the file
    // fails, false comes back and the font's metrics are left as they were.
    bool LoadMetrics(Core::File& file, std::uint64_t length);
    bool IsLoaded() const { return loaded_; }

    const Core::String& GetName() const { return name_; }
    float GetLineHeight() const { return static_cast<float>(header_[kSlotLineHeight]); }
    std::int32_t GetCellSize() const { return header_[kSlotCellSize]; }
    std::int32_t GetHeaderValue(int slot) const { return slot >= 0 && slot < kHeaderSlots ? header_[slot] : 0; }
    Core::RefPtr<Renderer::ITexture> GetTexture() const { return texture_; }

    // Codes outside 32 ... 127 give the record and cell of code 32.
    void GetGlyph(int code, Glyph& out) const;
    void GetGlyphTexCoords(int code, float out[8]) const;
    const Glyph& GlyphOf(int code) const { return glyphs_[IndexOf(code)]; }

    // The extent of the string's glyph boxes; (0, 0) for an empty string.
    void MeasureText(const Core::String& text, int& width, int& height) const;

private:
    static int IndexOf(int code) { return code >= kFirstCode && code < kFirstCode + kGlyphCount ? code - kFirstCode : 0; }
    void LoadFile();
    void ComputeTexCoords();

    Glyph glyphs_[kGlyphCount];
    float texCoords_[kGlyphCount][8] = {};
    Core::String name_;
    std::int32_t header_[kHeaderSlots] = {};
    Core::RefPtr<Renderer::ITexture> texture_;
    bool loaded_ = false;
};

}  // namespace Engine
