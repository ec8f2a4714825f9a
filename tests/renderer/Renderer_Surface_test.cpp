// Image surfaces: decoding bottom row first, the transparent-pixel bleed, the raw surface file
// and its checks, the generated pattern, and the scaler. Fixture images are written by the test
// with stb_image_write, so no binary file is kept.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Core_File.h"
#include "renderer/Renderer_Image.h"
#include "renderer/Renderer_Surface.h"

namespace Renderer {
namespace {

// Four bytes in the order red, green, blue, alpha. An array of these is handed to the PNG writer
// as packed four-channel pixels, so the order and the absence of other members matter.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// Gives each test a temporary folder of its own and deletes it afterwards. A test must take the
// name of each file it creates from PathOf, directly or through a Write method, because removing
// the folder works only when it is empty.
class SurfaceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char folder[] = "/tmp/renderer_surface_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        // Files go first, since rmdir refuses a folder that still has entries. Removing a name
        // that was never created merely fails and does no harm.
        for (const std::string& path : written_) std::remove(path.c_str());
        rmdir(folder_.c_str());
    }

    // Registers the path before the file exists, so that a half-written file is cleaned up as
    // well. The result is returned by value, so it stays valid when written_ grows and moves its
    // strings.
    std::string PathOf(const char* name) {
        written_.push_back(folder_ + "/" + name);
        return written_.back();
    }

    // Writes rows top first, as image files store them.
    std::string WritePng(const char* name, int width, int height, const std::vector<Rgba>& pixels) {
        const std::string path = PathOf(name);
        // The last argument is the row stride in bytes, 12 for a width of 3. EXPECT is used in
        // these writers because ASSERT returns without a value and so cannot appear in a function
        // that returns a string.
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0);
        return path;
    }
    // Three channels make a 24-bit file with a 54-byte header and rows padded to 4 bytes, which
    // the test for damaged BMP files counts on.
    std::string WriteBmp(const char* name, int width, int height, const std::vector<Rgba>& pixels) {
        const std::vector<std::uint8_t> rgb = DropAlpha(pixels);
        const std::string path = PathOf(name);
        EXPECT_NE(stbi_write_bmp(path.c_str(), width, height, 3, rgb.data()), 0);
        return path;
    }
    std::string WriteJpg(const char* name, int width, int height, const std::vector<Rgba>& pixels) {
        const std::vector<std::uint8_t> rgb = DropAlpha(pixels);
        const std::string path = PathOf(name);
        // 100 is the highest quality, which keeps the loss small enough for the tolerance in the
        // JPEG test.
        EXPECT_NE(stbi_write_jpg(path.c_str(), width, height, 3, rgb.data(), 100), 0);
        return path;
    }
    // For contents that the image writers would not produce, such as cut files, raw surfaces and
    // images under another extension.
    std::string WriteBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = PathOf(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }

    static std::vector<std::uint8_t> DropAlpha(const std::vector<Rgba>& pixels) {
        std::vector<std::uint8_t> rgb;
        for (const Rgba& p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
        return rgb;
    }

    std::string folder_;
    std::vector<std::string> written_;
};

// Rows are counted as they lie in memory, so row 0 is the bottom of a decoded image. On a surface
// 3 wide, row 1 column 2 starts at byte 1 * 12 + 2 * 4 = 20. Nothing is checked here, so callers
// make sure of the size first.
Rgba PixelAt(const Surface& surface, int row, int column) {
    const std::uint8_t* p = surface.GetPixels() + static_cast<std::size_t>(row) * surface.GetPitch() + column * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

// The default tolerance of 0 asks for equality; the lossy JPEG case passes a wider one. Row and
// column are printed because many calls share this code.
void ExpectPixel(const Surface& surface, int row, int column, Rgba expected, int tolerance = 0) {
    const Rgba got = PixelAt(surface, row, column);
    EXPECT_NEAR(got.r, expected.r, tolerance) << "row " << row << " column " << column;
    EXPECT_NEAR(got.g, expected.g, tolerance) << "row " << row << " column " << column;
    EXPECT_NEAR(got.b, expected.b, tolerance) << "row " << row << " column " << column;
    EXPECT_NEAR(got.a, expected.a, tolerance) << "row " << row << " column " << column;
}

// Recognizes the picture a Surface falls back to when a file cannot be loaded: 256 by 256, opaque,
// each pixel a grey equal to row xor column. Row 3, column 5 has grey 6, for example. The size is
// compared first so that the loops stay inside the buffer.
bool IsPattern(const Surface& surface) {
    if (surface.GetWidth() != 256 || surface.GetHeight() != 256 || surface.GetPitch() != 1024 ||
        surface.GetFormat() != 0 || surface.GetPixelBytes() != 256u * 256u * 4u)
        return false;
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const Rgba p = PixelAt(surface, i, j);
            // Both operands are below 256, so the result is too and fits a colour byte unchanged.
            const int grey = i ^ j;
            if (p.r != grey || p.g != grey || p.b != grey || p.a != 255) return false;
        }
    return true;
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kYellow{255, 255, 0, 255};

// Three columns, two rows: top row red, green, blue; bottom row white, black, yellow.
const std::vector<Rgba> kSixPixels = {kRed, kGreen, kBlue, kWhite, kBlack, kYellow};

// Covers the two lossless formats with exact values; JPEG has its own test with a tolerance. All
// six pixels differ, so a swapped row, column or channel shows up.
TEST_F(SurfaceFiles, PngBmpAndJpgDecodeBottomRowFirst) {
    const std::string png = WritePng("six.png", 3, 2, kSixPixels);
    const std::string bmp = WriteBmp("six.bmp", 3, 2, kSixPixels);
    for (const std::string& path : {png, bmp}) {
        Core::RefPtr<Surface> surface(new Surface(path.c_str()));
        ASSERT_EQ(surface->GetWidth(), 3) << path;
        ASSERT_EQ(surface->GetHeight(), 2) << path;
        // The surface holds 4 bytes per pixel whatever the file held, so 3 pixels take 12 bytes,
        // even for the BMP, which stores 3 bytes per pixel.
        EXPECT_EQ(surface->GetPitch(), 12);
        EXPECT_EQ(surface->GetFormat(), 0);
        // The image's top-left pixel is the first of the last row.
        ExpectPixel(*surface, 1, 0, kRed);
        ExpectPixel(*surface, 1, 1, kGreen);
        ExpectPixel(*surface, 1, 2, kBlue);
        ExpectPixel(*surface, 0, 0, kWhite);
        ExpectPixel(*surface, 0, 1, kBlack);
        ExpectPixel(*surface, 0, 2, kYellow);
    }
}

TEST_F(SurfaceFiles, JpgDecodesBottomRowFirst) {
    // JPEG is lossy: a red top half and a blue bottom half, checked away from the border.
    std::vector<Rgba> pixels;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) pixels.push_back(row < 8 ? kRed : kBlue);
    const std::string path = WriteJpg("halves.jpg", 16, 16, pixels);
    Core::RefPtr<Surface> surface(new Surface(path.c_str()));
    ASSERT_EQ(surface->GetWidth(), 16);
    ASSERT_EQ(surface->GetHeight(), 16);
    // Memory row 2 is row 13 of the image, in the blue half, and memory row 13 is image row 2, in
    // the red half. Without the flip the two colours would be exchanged.
    ExpectPixel(*surface, 2, 8, kBlue, 24);
    ExpectPixel(*surface, 13, 8, kRed, 24);
}

TEST_F(SurfaceFiles, TransparentPixelTakesTheMeanOfItsOpaqueNeighbours) {
    const std::string path = WritePng("bleed.png", 3, 1, {kRed, Rgba{10, 20, 30, 0}, kBlue});
    Core::RefPtr<Surface> surface(new Surface(path.c_str()));
    ASSERT_EQ(surface->GetWidth(), 3);
    // The mean of 255 and 0 is 127.5, cut to 127, for red and blue. The pixel's own 10, 20, 30 do
    // not count towards it, and its alpha stays 0.
    ExpectPixel(*surface, 0, 1, Rgba{127, 0, 127, 0});
    ExpectPixel(*surface, 0, 0, kRed);
}

// With no opaque neighbour there is nothing to average, so the pixel keeps its own colour.
TEST_F(SurfaceFiles, ALoneTransparentPixelKeepsItsValues) {
    const std::string path = WritePng("alone.png", 1, 1, {Rgba{10, 20, 30, 0}});
    Core::RefPtr<Surface> surface(new Surface(path.c_str()));
    ASSERT_EQ(surface->GetWidth(), 1);
    ExpectPixel(*surface, 0, 0, Rgba{10, 20, 30, 0});
}

TEST(SurfaceConversion, BleedsFromSourceNeighboursOnlyAndCountsDiagonals) {
    // Top row: opaque grey (90) at the right corner; everything else transparent with its own colour.
    Image image;
    image.width = 3;
    image.height = 2;
    // A colour other than black, so that a pixel left alone can be told from one that was cleared.
    const Rgba clear{1, 2, 3, 0};
    const std::vector<Rgba> pixels = {clear, clear, Rgba{90, 60, 30, 255}, clear, clear, clear};
    for (const Rgba& p : pixels) image.pixels.insert(image.pixels.end(), {p.r, p.g, p.b, p.a});
    // ConvertImagePixels writes into memory supplied by the caller, which needs width * height * 4
    // bytes, here 24.
    std::vector<std::uint8_t> out(3 * 2 * 4);
    ConvertImagePixels(image, out.data());
    // Reads a pixel of the flipped output; row 1 column 2 starts at byte (1 * 3 + 2) * 4 = 20.
    // Widening to int makes failures print as numbers instead of characters.
    auto at = [&](int row, int column) {
        const std::uint8_t* p = &out[static_cast<std::size_t>(row * 3 + column) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Output row 1 is the image's top row.
    EXPECT_EQ(at(1, 1), (std::vector<int>{90, 60, 30, 0}));   // beside the opaque pixel
    EXPECT_EQ(at(0, 1), (std::vector<int>{90, 60, 30, 0}));   // diagonal to it
    EXPECT_EQ(at(0, 2), (std::vector<int>{90, 60, 30, 0}));   // below it
    // Two columns away: its neighbours are all transparent in the source, bled or not.
    EXPECT_EQ(at(1, 0), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(at(0, 0), (std::vector<int>{1, 2, 3, 0}));
    // The opaque pixel is the source of the bleed and comes out unchanged.
    EXPECT_EQ(at(1, 2), (std::vector<int>{90, 60, 30, 255}));
}

TEST_F(SurfaceFiles, ImageExtensionIsMatchedInAnyLetterCase) {
    const std::string lower = WritePng("lower.png", 3, 2, kSixPixels);
    const std::string mixed = WritePng("mixed.Png", 3, 2, kSixPixels);
    for (const std::string& path : {lower, mixed}) {
        Core::RefPtr<Surface> surface(new Surface(path.c_str()));
        // Calling the loader directly shows that the image library took the file, which the
        // constructor alone does not report. It also loads a second time into a surface that is
        // already filled.
        EXPECT_TRUE(surface->LoadWithImageLibrary(path.c_str())) << path;
        EXPECT_EQ(surface->GetWidth(), 3) << path;
    }
    EXPECT_TRUE(HasImageLibraryExtension("A.JPG"));
    EXPECT_TRUE(HasImageLibraryExtension("a.bmp"));
    // The match is on exact extensions: jpg is accepted but jpeg is not, and a bare "png" without
    // a dot does not count. Empty and null names are refused as well.
    EXPECT_FALSE(HasImageLibraryExtension("a.jpeg"));
    EXPECT_FALSE(HasImageLibraryExtension("png"));
    EXPECT_FALSE(HasImageLibraryExtension(""));
    EXPECT_FALSE(HasImageLibraryExtension(nullptr));
}

TEST_F(SurfaceFiles, AnImageUnderAnotherExtensionIsReadAsARawFileAndFallsBackToThePattern) {
    const std::string png = WritePng("image.png", 3, 2, kSixPixels);
    std::FILE* in = std::fopen(png.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // Far more than a PNG of six pixels needs; the vector is then cut to the number of bytes
    // actually read.
    std::vector<std::uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    // Read as a raw header, the second group of four bytes in the PNG signature, 0D 0A 1A 0A,
    // gives a width of 169478669, far over the limit of 16384.
    const std::string other = WriteBytes("image.tga", bytes);
    Core::RefPtr<Surface> surface(new Surface(other.c_str()));
    EXPECT_FALSE(surface->LoadWithImageLibrary(other.c_str()));
    // Its first sixteen bytes make no plausible header.
    EXPECT_TRUE(IsPattern(*surface));
}

TEST_F(SurfaceFiles, MissingAndEmptyPathsGiveThePattern) {
    // The extension decides which loader is tried, so one missing file goes to the image library
    // and the other to the raw reader; both must end in the pattern. The names are built by hand
    // because no file is created.
    for (const std::string& path : {std::string(), folder_ + "/missing.png", folder_ + "/missing.raw"}) {
        Core::RefPtr<Surface> surface(new Surface(path.c_str()));
        EXPECT_TRUE(IsPattern(*surface)) << path;
    }
    Core::RefPtr<Surface> surface(new Surface(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(IsPattern(*surface));
}

TEST_F(SurfaceFiles, ADamagedPngFallsBackToThePattern) {
    const std::string png = WritePng("damaged.png", 3, 2, kSixPixels);
    std::FILE* in = std::fopen(png.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
    // chunk, before its data begins.
    bytes.resize(40);   // the header survives, the pixel data does not
    const std::string cut = WriteBytes("cut.png", bytes);
    Core::RefPtr<Surface> surface(new Surface(cut.c_str()));
    EXPECT_TRUE(IsPattern(*surface));
}

TEST_F(SurfaceFiles, ADamagedBmpFallsBackToThePattern) {
    const std::string whole = WriteBmp("whole.bmp", 3, 2, kSixPixels);
    std::FILE* in = std::fopen(whole.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::uint8_t> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    // The header takes 54 bytes. Each row holds 3 * 3 = 9 bytes, padded to 12, so the whole file
    // is 78 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    bytes.resize(bytes.size() / 2);   // the second row and half the first are gone
    // The temporary string lives until the end of the full statement, so the constructor can still
    // read the path from it.
    Core::RefPtr<Surface> cut(new Surface(WriteBytes("cut.bmp", bytes).c_str()));
    EXPECT_TRUE(IsPattern(*cut));
    // 54 bytes of header and no pixels, claiming the largest size there is.
    bytes.resize(54);
    // Width and height sit at offsets 18 and 22, four bytes each with the lowest first, so 00 40
    // 00 00 reads as 0x4000.
    for (const int at : {18, 22}) {
        bytes[at] = 0x00;
        bytes[at + 1] = 0x40;   // 16384
        bytes[at + 2] = bytes[at + 3] = 0;
    }
    Core::RefPtr<Surface> huge(new Surface(WriteBytes("huge.bmp", bytes).c_str()));
    EXPECT_TRUE(IsPattern(*huge));
}

// Builds a raw surface file: a 16-byte header of format, width, height and pitch, then the pixel
// bytes. The number of pixel bytes is passed separately, so a test can write a header that does
// not agree with its data.
std::vector<std::uint8_t> RawFile(std::int32_t format, std::int32_t width, std::int32_t height, std::int32_t pitch,
                                  std::size_t pixelBytes) {
    Core::MemoryFile file;
    file.WriteI32(format);
    file.WriteI32(width);
    file.WriteI32(height);
    file.WriteI32(pitch);
    // The values run 1, 8, 15 and so on, wrapping at 256. As 7 is odd, they repeat only after 256
    // bytes, so a shifted or swapped row is noticed.
    for (std::size_t i = 0; i < pixelBytes; ++i) file.WriteU8(static_cast<std::uint8_t>(i * 7 + 1));
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Unlike a decoded image, a raw file is not flipped: its first pixel byte is the first byte in
// memory.
TEST_F(SurfaceFiles, ARawFileIsReadInMemoryOrder) {
    const std::string path = WriteBytes("two.raw", RawFile(0, 2, 2, 8, 16));
    Core::RefPtr<Surface> surface(new Surface(path.c_str()));
    ASSERT_EQ(surface->GetWidth(), 2);
    ASSERT_EQ(surface->GetHeight(), 2);
    EXPECT_EQ(surface->GetPitch(), 8);
    ASSERT_EQ(surface->GetPixelBytes(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(surface->GetPixels()[i], static_cast<std::uint8_t>(i * 7 + 1));
}

// One header to refuse, with the number of pixel bytes that really follow it; the text names the
// case in a failure message.
struct RawCase {
    const char* what;
    std::int32_t width, height, pitch;
    std::size_t pixelBytes;
};

class RawHeader : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawHeader, ImplausibleHeadersAreRefusedWithoutAllocating) {
    const RawCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = RawFile(0, c.width, c.height, c.pitch, c.pixelBytes);
    Core::MemoryFile file(bytes.data(), bytes.size());
    // Starts empty, so the zero width and zero byte count checked below show that a refused header
    // left nothing behind.
    Surface surface(0, 0, 0);
    EXPECT_FALSE(surface.LoadRaw(file)) << c.what;
    EXPECT_EQ(surface.GetWidth(), 0);
    EXPECT_EQ(surface.GetPixelBytes(), 0u);
}

// Each case is meant to fall to one particular check. A size of 65536 by 65536 needs 2^34 bytes,
// which is 0 in 32 bits, so a narrow product would let it through. The 16385 case has the right
// pitch and all its 65540 bytes, leaving just the size limit to refuse it. A 4 by 4 surface needs
// a pitch of 16 and 64 bytes, so 12 and 63 fail. The last case promises 1 GiB and holds 64 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawHeader,
    ::testing::Values(RawCase{"zero width", 0, 4, 0, 0}, RawCase{"negative width", -4, 4, -16, 64},
                      RawCase{"negative height", 4, -4, 16, 64},
                      RawCase{"width times height times 4 overflows 32 bits", 65536, 65536, 262144, 64},
                      RawCase{"largest int", 0x7FFFFFFF, 0x7FFFFFFF, 4, 64},
                      RawCase{"one past the largest texture", 16385, 1, 65540, 65540},
                      RawCase{"pitch not width times 4", 4, 4, 12, 64},
                      RawCase{"file shorter than the header promises", 4, 4, 16, 63},
                      RawCase{"huge size in a small file", 16384, 16384, 65536, 64}));

TEST(RawSurface, AHeaderShorterThanSixteenBytesIsRefused) {
    const std::vector<std::uint8_t> bytes = RawFile(0, 1, 1, 4, 4);
    // The full file is a valid 1 by 1 surface, so its length is the sole reason to refuse it. The
    // loop cuts it between fields as well as in the middle of them.
    for (std::size_t length = 0; length < 16; ++length) {
        Core::MemoryFile file(bytes.data(), length);
        Surface surface(0, 0, 0);
        EXPECT_FALSE(surface.LoadRaw(file)) << length;
    }
}

// The header asks for 64 bytes and 40 follow. LoadRaw reports failure by returning false; the
// constructor turns that failure into the pattern.
TEST_F(SurfaceFiles, AShortRawFileGivesThePattern) {
    const std::string path = WriteBytes("short.raw", RawFile(0, 4, 4, 16, 40));
    Core::RefPtr<Surface> surface(new Surface(path.c_str()));
    EXPECT_TRUE(IsPattern(*surface));
}

TEST(Surface, ASizedSurfaceIsZeroFilled) {
    Surface surface(5, 3, 0);
    // 5 pixels of 4 bytes make a pitch of 20, and 3 such rows make the 60 bytes below.
    EXPECT_EQ(surface.GetPitch(), 20);
    ASSERT_EQ(surface.GetPixelBytes(), 60u);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(surface.GetPixels()[i], 0);
    // A negative size gives an empty surface with its width set to 0, not the -1 that was asked
    // for.
    Surface refused(-1, 3, 0);
    EXPECT_EQ(refused.GetPixelBytes(), 0u);
    EXPECT_EQ(refused.GetWidth(), 0);
}

TEST(Surface, SurfaceFromImageConvertsAndIsCounted) {
    Image image;
    image.width = 1;
    image.height = 2;
    image.pixels = {1, 2, 3, 255, 4, 5, 6, 255};
    Core::RefPtr<Surface> surface = SurfaceFromImage(image);
    // The returned reference is the sole holder of the surface, so it goes away with it.
    EXPECT_EQ(surface->GetRefCount(), 1);
    ASSERT_EQ(surface->GetHeight(), 2);
    EXPECT_EQ(surface->GetPixels()[0], 4);   // the image's bottom row comes first
    EXPECT_EQ(surface->GetPixels()[4], 1);
}

TEST(ImageLibrary, RefusesBytesWithoutAPngBmpOrJpegSignature) {
    // A headerless TGA would decode: 2x1, uncompressed true colour.
    const std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 1, 2, 3, 4, 5, 6};
    Image image;
    // The format has no signature at its start, so the refusal rests on the leading bytes matching
    // none of the accepted formats. The output image must stay empty.
    EXPECT_FALSE(DecodeImage(tga.data(), tga.size(), image));
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_FALSE(DecodeImage(nullptr, 0, image));
}

TEST(ImageLibrary, RefusesAPngLargerThanTheLargestTextureBeforeDecoding) {
    // A PNG header claiming 20000 x 1 and nothing after it.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The body of the header chunk: width 0x4E20 = 20000 and height 1 with the highest byte first,
    // 8 bits per channel, colour type 6 for RGBA, three zero method bytes, then four bytes in the
    // place of the checksum.
    const std::uint8_t header[] = {0, 0, 0x4E, 0x20, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    png.insert(png.end(), header, header + sizeof header);
    Image image;
    EXPECT_FALSE(DecodeImage(png.data(), png.size(), image));
    // The size is judged from the header before the output is filled, so the image keeps its
    // initial width.
    EXPECT_EQ(image.width, 0);
}

// A BMP as written field by field: the file header, a 40-byte info header (or the 12-byte core
// header) and `pixelBytes` bytes of pixel data.
std::vector<std::uint8_t> BmpFile(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                                  std::size_t pixelBytes, bool coreHeader = false) {
    Core::MemoryFile file;
    const std::uint32_t infoSize = coreHeader ? 12 : 40;
    file.WriteU8('B');
    file.WriteU8('M');
    file.WriteU32(static_cast<std::uint32_t>(14 + infoSize + pixelBytes));
    file.WriteU32(0);
    // Where the pixel data starts: 14 + 40 = 54 bytes into the file, or 14 + 12 = 26 with the core
    // header.
    file.WriteU32(14 + infoSize);
    file.WriteU32(infoSize);
    // The core header holds width, height, plane count and bit depth as 16-bit values, written
    // lowest byte first. Together with the size field that makes its 12 bytes, and it has no place
    // for a compression value.
    if (coreHeader) {
        for (const std::uint16_t value : {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                          std::uint16_t(1), bits}) {
            file.WriteU8(static_cast<std::uint8_t>(value));
            file.WriteU8(static_cast<std::uint8_t>(value >> 8));
        }
    } else {
        // A negative height marks a file that stores its top row first; the tests use this to
        // check both row orders.
        file.WriteI32(width);
        file.WriteI32(height);
        file.WriteU8(1);
        file.WriteU8(0);
        file.WriteU8(static_cast<std::uint8_t>(bits));
        file.WriteU8(static_cast<std::uint8_t>(bits >> 8));
        file.WriteU32(compression);
        for (int i = 0; i < 5; ++i) file.WriteU32(0);   // image size, resolutions, palette counts
    }
    for (std::size_t i = 0; i < pixelBytes; ++i) file.WriteU8(static_cast<std::uint8_t>(i * 13 + 5));
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// An uncompressed BMP must hold every row it claims: 24-bit rows of width 3 take 12 bytes each.
TEST(ImageLibrary, AnUncompressedBmpShorterThanItsRowsIsDamaged) {
    // Two rows of 9 bytes, each padded to 12, need exactly 24 bytes of pixel data, so taking one
    // byte away makes the file incomplete.
    const std::vector<std::uint8_t> whole = BmpFile(3, 2, 24, 0, 24);
    const std::vector<std::uint8_t> lastByteMissing(whole.begin(), whole.end() - 1);
    std::vector<std::uint8_t> cutInHalf = whole;
    cutInHalf.resize(whole.size() / 2);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Covers both row orders and both header kinds, since each has its own way to the row count
    // and the start of the pixels. At 24 bits, 16384 by 16384 would need 805306368 bytes, so the
    // refusal must come from comparing sizes and not from trying to read.
    const Case cases[] = {
        {"a header alone claiming 16384 x 16384", BmpFile(16384, 16384, 24, 0, 0)},
        {"a header alone claiming 16384 x 16384 top row first", BmpFile(16384, -16384, 32, 0, 0)},
        {"cut in half", cutInHalf},
        {"the last byte missing", lastByteMissing},
        {"one row of two", BmpFile(3, 2, 24, 0, 12)},
        {"one row of two, top row first", BmpFile(3, -2, 24, 0, 12)},
        {"a core header, one row short", BmpFile(3, 2, 24, 0, 12, true)},
    };
    for (const Case& test : cases) {
        // Adds the name of the case to any failure inside the loop.
        SCOPED_TRACE(test.what);
        Image image;
        EXPECT_FALSE(DecodeImage(test.bytes.data(), test.bytes.size(), image));
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
    // Complete files still decode, with or without bytes after the rows.
    const Case complete[] = {
        {"whole", whole},
        {"whole, top row first", BmpFile(3, -2, 24, 0, 24)},
        {"whole with a trailer", BmpFile(3, 2, 24, 0, 30)},
        {"a core header", BmpFile(3, 2, 24, 0, 24, true)},
    };
    // The trailer case has 30 bytes where 24 are needed: extra data is allowed, missing data is
    // not.
    for (const Case& test : complete) {
        SCOPED_TRACE(test.what);
        Image image;
        EXPECT_TRUE(DecodeImage(test.bytes.data(), test.bytes.size(), image));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
    }
}

TEST(ImageLibrary, ScalesToTheRequestedSizeAndKeepsAUniformColour) {
    Image source;
    source.width = 300;
    source.height = 200;
    for (int i = 0; i < 300 * 200; ++i) source.pixels.insert(source.pixels.end(), {200, 100, 50, 255});
    // Sizes below the source in both directions, down to a single pixel, and one above it, with
    // proportions both kept and changed.
    for (const auto& size : {std::pair<int, int>{256, 256}, {150, 100}, {37, 25}, {1, 1}, {512, 300}}) {
        Image scaled;
        ASSERT_TRUE(ScaleImage(source, size.first, size.second, scaled));
        EXPECT_EQ(scaled.width, size.first);
        EXPECT_EQ(scaled.height, size.second);
        // An ASSERT, because the pixel values are indexed right after it.
        ASSERT_EQ(scaled.pixels.size(), static_cast<std::size_t>(size.first) * size.second * 4);
        // The colour may be off by one from rounding in the filter, but an opaque image must stay
        // fully opaque.
        EXPECT_NEAR(scaled.pixels[0], 200, 1);
        EXPECT_NEAR(scaled.pixels[1], 100, 1);
        EXPECT_NEAR(scaled.pixels[2], 50, 1);
        EXPECT_EQ(scaled.pixels[3], 255);
    }
}

// An opaque red pixel beside a transparent green one. A plain mean would give about 128 for both
// red and green; weighting the colour by alpha leaves pure red, while alpha itself averages to
// about 128.
TEST(ImageLibrary, TransparentPixelsLendNoColourWhenScaled) {
    Image source;
    source.width = 2;
    source.height = 1;
    source.pixels = {255, 0, 0, 255, 0, 255, 0, 0};
    Image scaled;
    ASSERT_TRUE(ScaleImage(source, 1, 1, scaled));
    EXPECT_NEAR(scaled.pixels[0], 255, 1);
    EXPECT_NEAR(scaled.pixels[1], 0, 1);
    EXPECT_NEAR(scaled.pixels[3], 128, 2);
}

TEST(ImageLibrary, RefusesSizesOutOfRange) {
    Image source;
    source.width = 2;
    source.height = 2;
    source.pixels.assign(16, 255);
    Image scaled;
    // A size of zero and one just past the limit are refused, one for the width and one for the
    // height.
    EXPECT_FALSE(ScaleImage(source, 0, 1, scaled));
    EXPECT_FALSE(ScaleImage(source, 1, kMaxImageDimension + 1, scaled));
    Image empty;
    EXPECT_FALSE(ScaleImage(empty, 1, 1, scaled));
    // A 2 by 2 image needs 16 bytes, so with 15 the buffer no longer matches the stated size and
    // must be refused before it is read.
    source.pixels.resize(15);
    EXPECT_FALSE(ScaleImage(source, 1, 1, scaled));
}

}  // namespace
}  // namespace Renderer
