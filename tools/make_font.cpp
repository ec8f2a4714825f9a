// Makes a bitmap font for the engine from a TrueType font: <out>.fbf (metrics) and <out>.png (a
// square atlas of white glyphs in alpha, ten cells to a row, row 0 at the top).
//
//   make_font <font.ttf> <pixel height> <cell size> <out base path> [face name]
//
// Each glyph sits in its cell with the pen origin `kPad` pixels from the cell's left edge and the
// baseline at the font's descent above the cell's bottom edge, so a quad drawn at (pen - cell
// offset, line bottom) puts the glyph on the line. Glyph boxes are measured from the cell's top.
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Core_ByteOrder.h"

namespace {

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 96;
constexpr int kCellsPerRow = 10;
constexpr int kRows = (kGlyphCount + kCellsPerRow - 1) / kCellsPerRow;
constexpr int kPad = 1;

// Appends one value in the engine's file byte order.
template <class T>
void Put(std::vector<std::uint8_t>& out, T value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof(T));
    Core::StoreLE(out.data() + at, value);
}

bool ReadWhole(const char* path, std::vector<unsigned char>& out) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    unsigned char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) out.insert(out.end(), buffer, buffer + got);
    std::fclose(file);
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_font <font.ttf> <pixel height> <cell size> <out base path> [face name]\n");
        return 2;
    }
    const float pixelHeight = static_cast<float>(std::atof(argv[2]));
    const int cell = std::atoi(argv[3]);
    const std::string out = argv[4];
    const std::string face = argc > 5 ? argv[5] : "DejaVu Sans";
    if (pixelHeight <= 0.0f || cell <= 0 || cell > 256) {
        std::fprintf(stderr, "make_font: pixel height and cell size must be positive (cell at most 256)\n");
        return 2;
    }
    std::vector<unsigned char> ttf;
    if (!ReadWhole(argv[1], ttf)) {
        std::fprintf(stderr, "make_font: cannot read %s\n", argv[1]);
        return 1;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::fprintf(stderr, "make_font: %s is not a TrueType font\n", argv[1]);
        return 1;
    }
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const int descentPx = static_cast<int>(std::ceil(-descent * scale));
    const int lineHeight = static_cast<int>(std::lround((ascent - descent + lineGap) * scale));
    const int baselineFromTop = cell - descentPx;

    int atlas = 1;
    while (atlas < cell * std::max(kCellsPerRow, kRows)) atlas *= 2;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlas) * atlas * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;

    std::vector<std::uint8_t> file;
    Put<std::int32_t>(file, static_cast<std::int32_t>(face.size()));
    for (char c : face) {
        file.push_back(static_cast<std::uint8_t>(c));
        file.push_back(0);
    }
    // Header in file order: slots 0, 1, 2, 3, 4, 5, 9 (line height), 8.
    const std::int32_t header[8] = {static_cast<std::int32_t>(pixelHeight), 0, 0, cell, 0, cell, lineHeight, 0};
    for (std::int32_t value : header) Put<std::int32_t>(file, value);

    for (int k = 0; k < kGlyphCount; ++k) {
        const int code = kFirstCode + k;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &lsb);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
        const int column = k % kCellsPerRow, row = k / kCellsPerRow;
        const int cellLeft = column * cell, cellTop = row * cell;
        const int w = x1 - x0, h = y1 - y0;
        if (code != 127 && w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<std::size_t>(w) * h);
            stbtt_MakeCodepointBitmap(&info, glyph.data(), w, h, w, scale, scale, code);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int cx = kPad + x0 + x, cy = baselineFromTop + y0 + y;
                    if (cx < 0 || cy < 0 || cx >= cell || cy >= cell) continue;
                    pixels[(static_cast<std::size_t>(cellTop + cy) * atlas + cellLeft + cx) * 4 + 3] =
                        glyph[static_cast<std::size_t>(y) * w + x];
                }
            }
        }
        const bool drawn = code != 127 && w > 0 && h > 0;
        const std::int16_t stored = static_cast<std::int16_t>(code);
        Put(file, stored);
        Put<std::int32_t>(file, drawn ? w : 0);                                            // box width
        Put<std::int32_t>(file, static_cast<std::int32_t>(std::lround(advance * scale)));  // advance
        Put<std::int32_t>(file, drawn ? h : 0);                                            // box height
        Put<std::int32_t>(file, 0);
        Put<std::int32_t>(file, 0);
        Put(file, static_cast<float>(kPad));                                               // cell offset
        Put<std::int32_t>(file, 0);                                                        // bearing
        Put<std::int32_t>(file, drawn ? baselineFromTop + y0 : 0);                         // box offset from the cell top
    }

    const std::string fbf = out + ".fbf", png = out + ".png";
    FILE* metrics = std::fopen(fbf.c_str(), "wb");
    if (!metrics || std::fwrite(file.data(), 1, file.size(), metrics) != file.size()) {
        std::fprintf(stderr, "make_font: cannot write %s\n", fbf.c_str());
        if (metrics) std::fclose(metrics);
        return 1;
    }
    std::fclose(metrics);
    if (!stbi_write_png(png.c_str(), atlas, atlas, 4, pixels.data(), atlas * 4)) {
        std::fprintf(stderr, "make_font: cannot write %s\n", png.c_str());
        return 1;
    }
    return 0;
}
