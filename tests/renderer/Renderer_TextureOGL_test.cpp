// Textures made from image files, the path-keyed cache, level sizes and the two upload paths.
#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "renderer/Renderer_Image.h"
#include "renderer/Renderer_Surface.h"

namespace Renderer {
namespace {

using testing::GetInteger;
using testing::Rgba;
using testing::TestImage;

struct LevelSize {
    int width;
    int height;
};

// The levels OpenGL holds for the texture, in order, until the first missing one.
std::vector<LevelSize> UploadedLevels(const ITexture& texture) {
    // Asking for the handle finishes a picture still in flight, so the level queries below see the
    // real upload. The texture stays bound when the function returns.
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    std::vector<LevelSize> levels;
    for (int level = 0; level < 20; ++level) {
        // Both start at 0 because a query GL rejects, such as a level past the implementation's
        // limit, writes nothing. The zero width then ends the loop just as a level without an
        // image does. For a full 300 x 200 chain, levels 0 to 8 are collected and level 9 stops
        // it.
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width == 0) break;
        levels.push_back({width, height});
    }
    return levels;
}

// Reads level 0 back as RGBA bytes, in the order GL stores the rows. The count must be at least
// the width times the height of the uploaded level, not of the source picture: glGetTexImage knows
// nothing of the vector's size and would write past its end. A 6 x 3 surface uploaded at 8 x 4
// needs 32, not 18.
std::vector<Rgba> Level0Texels(const ITexture& texture, int count) {
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    std::vector<Rgba> texels(static_cast<std::size_t>(count));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // 4 is GL's initial pack alignment, put back so that later reads in the same context start
    // from the default.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

// Red carries the column and green the row. Red wraps at a byte, so column 256 is 0 again and
// column 299 is 43. Alpha is 255 throughout, so no pixel is clear. The returned path is what the
// callers hand to Load.
std::string Png300x200(const char* name) {
    TestImage image(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            image.Set(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 255});
    return testing::WritePng(name, image);
}

// Gives each test an open renderer, without which there is no TextureCache and Load returns
// nothing. Tests that change the extension list do so through the base's renderer_, before they
// load anything.
class TextureOGLTest : public testing::RendererTest {
protected:
    void SetUp() override { Open(64, 64); }
};

TEST_F(TextureOGLTest, TheSamePathGivesTheSameTextureWhileItLives) {
    const std::string path = testing::WritePng("same.png", TestImage(4, 4));
    Core::RefPtr<ITexture> first = TextureOGL::Load(path.c_str(), false);
    Core::RefPtr<ITexture> second = TextureOGL::Load(path.c_str(), false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // One reference for each of the two RefPtrs. A third would mean the cache kept the texture
    // alive, and its entry could then not go with the last user.
    EXPECT_EQ(first->GetRefCount(), 2);   // the cache holds no reference
    EXPECT_EQ(first->GetPath(), Core::String(path));
    EXPECT_EQ(first->GetType(), 1);
    EXPECT_EQ(first->GetFormat(), 0);
    EXPECT_NE(first->GetHandle(), 0u);
    // glIsTexture answers true for a name that has been bound to a target, not for one merely
    // reserved, so this shows that a texture object was really made.
    EXPECT_TRUE(glIsTexture(first->GetHandle()));
}

TEST_F(TextureOGLTest, TheEntryIsGoneAfterTheLastReleaseAndTheNameIsDeleted) {
    const std::string path = testing::WritePng("released.png", TestImage(4, 4));
    Core::RefPtr<ITexture> first = TextureOGL::Load(path.c_str(), false);
    // A copy of the pointer, not a second Load: the count goes to 2 without passing through the
    // cache.
    Core::RefPtr<ITexture> second = first;
    // Read while the texture lives, since nothing is left to ask after the last release. The bare
    // number is enough for glIsTexture.
    const GLuint name = first->GetHandle();
    TextureCache* cache = TextureCache::Get();
    ASSERT_NE(cache, nullptr);
    // The first release takes the count from 2 to 1, so the entry must still be found. The second
    // takes it to 0, which must remove the entry and delete the GL name.
    first.Release();
    EXPECT_NE(cache->Find(path), nullptr);
    second.Release();
    EXPECT_EQ(cache->Find(path), nullptr);
    EXPECT_EQ(cache->Size(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    // A later Load reads the file again.
    Core::RefPtr<ITexture> again = TextureOGL::Load(path.c_str(), false);
    // Compared with what the cache now finds, not with the old pointer or name: the allocator and
    // GL may both hand out the same values again.
    EXPECT_EQ(cache->Find(path), again.Get());
}

TEST_F(TextureOGLTest, PathsThatDifferInLetterCaseAreDifferentTextures) {
    const std::string lower = testing::WritePng("case.png", TestImage(4, 4));
    // The two pictures are the same size on purpose. Where the file system ignores letter case
    // both writes reach one file, and the test still holds because it compares the cache keys, not
    // the contents.
    testing::WritePng("case.PNG", TestImage(4, 4));
    Core::RefPtr<ITexture> a = TextureOGL::Load(lower.c_str(), false);
    Core::RefPtr<ITexture> b = TextureOGL::Load("case.PNG", false);
    EXPECT_NE(a.Get(), b.Get());
    // Both went through the image library: 4 x 4, not the pattern.
    EXPECT_EQ(a->GetWidth(), 4);
    EXPECT_EQ(b->GetWidth(), 4);
}

// The cache key is the path alone, without the mipmap flag. The second call asks for no mipmaps
// and still gets the first texture, with its chain.
TEST_F(TextureOGLTest, TheFirstLoadDecidesTheMipmapRequest) {
    const std::string path = testing::WritePng("mipmapped.png", TestImage(8, 8));
    Core::RefPtr<ITexture> first = TextureOGL::Load(path.c_str(), true);
    Core::RefPtr<ITexture> second = TextureOGL::Load(path.c_str(), false);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(second->HasMipmaps());
}

TEST_F(TextureOGLTest, WithoutNonPowerOfTwoSupportA300x200PngUploadsAt256x256) {
    // Must come before Load, so that the upload finds the extension gone and picks power-of-two
    // sizes.
    renderer_->ForgetGLExtension("GL_ARB_texture_non_power_of_two");
    ASSERT_FALSE(OGLRenderer::HasGLExtension("GL_ARB_texture_non_power_of_two"));
    // The temporary string lives until the end of this statement, so the pointer from c_str()
    // stays valid for the whole call.
    Core::RefPtr<ITexture> texture = TextureOGL::Load(Png300x200("npot-off.png").c_str(), false);
    const std::vector<LevelSize> levels = UploadedLevels(*texture);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 256);    // 300 is 44 from 256 and 212 from 512
    EXPECT_EQ(levels[0].height, 256);   // 200 is 56 from 256 and 72 from 128
    // The texture goes on reporting the picture's own size. The scaled size exists in GL alone, so
    // code that lays things out by GetWidth is unaffected by the extension.
    EXPECT_EQ(texture->GetWidth(), 300);
    EXPECT_EQ(texture->GetHeight(), 200);
    EXPECT_FALSE(texture->HasMipmaps());
}

TEST_F(TextureOGLTest, WithNonPowerOfTwoSupportAMipmapped300x200PngGetsNineDecodedLevels) {
    // An assertion rather than a skip: on a driver without the extension this test fails here
    // instead of comparing the wrong sizes below.
    ASSERT_TRUE(OGLRenderer::HasGLExtension("GL_ARB_texture_non_power_of_two"));
    Core::RefPtr<ITexture> texture = TextureOGL::Load(Png300x200("npot-on.png").c_str(), true);
    EXPECT_TRUE(texture->HasMipmaps());
    const std::vector<LevelSize> levels = UploadedLevels(*texture);
    // Each side is halved and rounded down, and stays at 1 once there: 75 gives 37, 25 gives 12, 3
    // gives 1. The width needs eight halvings to get from 300 to 1, which makes nine levels with
    // level 0.
    const LevelSize expected[] = {{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12},
                                  {9, 6},     {4, 3},     {2, 1},   {1, 1}};
    ASSERT_EQ(levels.size(), 9u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, expected[i].width) << "level " << i;
        EXPECT_EQ(levels[i].height, expected[i].height) << "level " << i;
    }
}

// Level 0 is the source in the surface's layout (bottom row first, clear pixels bled); each level
// below is the one above halved, every texel the rounded mean of its 2 x 2 block, down to 1 x 1.
// An odd side reads its last row or column twice: 75 -> 37 drops nothing it could read.
TEST_F(TextureOGLTest, EachMipmapLevelIsTheOneAboveHalved) {
    // Red and green wrap at a byte, so neighbouring texels differ sharply. Alpha makes 10 x 10
    // blocks, clear where the block column plus the block row divides by 3: pixel (0, 0) is clear,
    // (10, 0) is opaque and (20, 10) is clear again. The clear blocks give the bleeding something
    // to do.
    TestImage image(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            image.Set(x, y, {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x ^ y),
                             static_cast<std::uint8_t>((x / 10 + y / 10) % 3 == 0 ? 0 : 255)});
    const std::string path = testing::WritePng("levels.png", image);
    // The file is decoded a second time here, apart from the texture, to give the expected level
    // 0.
    Image source;
    ASSERT_TRUE(LoadImageFile(path.c_str(), source));
    Core::RefPtr<ITexture> texture = TextureOGL::Load(path.c_str(), true);
    ASSERT_TRUE(texture && texture->HasMipmaps());
    const std::vector<std::pair<int, int>> sizes = TextureLevelSizes(300, 200, true);
    // Checked before the read-back, because the loop below asks GL for as many levels as sizes
    // has.
    ASSERT_EQ(UploadedLevels(*texture).size(), sizes.size());
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::vector<std::uint8_t>> levels;
    for (std::size_t level = 0; level < sizes.size(); ++level) {
        // Four bytes a texel, so level 0 takes 300 * 200 * 4 = 240000 bytes. The buffer has to
        // exist at full size before glGetTexImage writes into it.
        levels.emplace_back(static_cast<std::size_t>(sizes[level].first * sizes[level].second * 4));
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const Core::RefPtr<Surface> expected = SurfaceFromImage(source);
    // Walks the surface for as many bytes as level 0 has, so it relies on the surface having the
    // same size and no padding between rows.
    EXPECT_TRUE(std::equal(levels[0].begin(), levels[0].end(), expected->GetPixels()));
    for (std::size_t level = 1; level < sizes.size(); ++level) {
        const int w = sizes[level - 1].first, h = sizes[level - 1].second;
        // Reads one channel of the level above, with the coordinates clamped to its last row and
        // column. The clamp matters once a side has reached 1: level 7 is 2 x 1, so for level 8
        // the lower row y = 1 reads row 0 again. It returns int, so the sum of four bytes cannot
        // wrap.
        const auto above = [&](int x, int y, int c) {
            return static_cast<int>(levels[level - 1][(static_cast<std::size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) * 4 + c]);
        };
        // Mismatches are counted and checked once a level; an expectation for each byte could
        // print many thousands of failures.
        int mismatches = 0;
        for (int y = 0; y < sizes[level].second; ++y)
            for (int x = 0; x < sizes[level].first; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int mean = (above(2 * x, 2 * y, c) + above(2 * x + 1, 2 * y, c) + above(2 * x, 2 * y + 1, c) +
                                      above(2 * x + 1, 2 * y + 1, c) + 2) / 4;
                    mismatches += mean != levels[level][(static_cast<std::size_t>(y) * sizes[level].first + x) * 4 + c];
                }
        EXPECT_EQ(mismatches, 0) << "level " << level;
    }
}

// A worked case: a 2 x 2 picture of four greys gives a 1 x 1 level of their mean,
// (10 + 20 + 30 + 41 + 2) / 4 = 25 (rounded from 25.25), alpha (255 * 4 + 2) / 4 = 255.
TEST_F(TextureOGLTest, ATwoByTwoPictureHalvesToItsMean) {
    // All four pixels fall into the same texel of level 1, so the order of the rows does not
    // matter here.
    TestImage image(2, 2);
    image.Set(0, 0, {10, 10, 10, 255});
    image.Set(1, 0, {20, 20, 20, 255});
    image.Set(0, 1, {30, 30, 30, 255});
    image.Set(1, 1, {41, 41, 41, 255});
    Core::RefPtr<ITexture> texture = TextureOGL::Load(testing::WritePng("greys.png", image).c_str(), true);
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    // Level 1 is 1 x 1, so a single four-byte Rgba is room enough, and with one row the pack
    // alignment plays no part.
    Rgba texel{};
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
    EXPECT_EQ(texel, (Rgba{25, 25, 25, 255}));
}

// Load answers at once with the size the file's header gives; the pixels come from a worker and
// are in the texture at its first use, or when the cache finishes every picture in flight.
TEST_F(TextureOGLTest, PicturesAreDecodedBesideTheCallerAndCompleteAtFirstUse) {
    std::vector<Core::RefPtr<ITexture>> textures;
    for (int i = 0; i < 12; ++i) {
        // The widths run from 40 to 51 and red from 0 to 220, so a worker's result that landed in
        // the wrong texture would show in both the size and the texels. Even numbers ask for
        // mipmaps, odd ones do not, which mixes both kinds in flight.
        TestImage image(40 + i, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40 + i; ++x) image.Set(x, y, {static_cast<std::uint8_t>(i * 20), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
        textures.push_back(TextureOGL::Load(testing::WritePng("inflight" + std::to_string(i) + ".png", image).c_str(), i % 2 == 0));
        EXPECT_EQ(textures.back()->GetWidth(), 40 + i);
        EXPECT_EQ(textures.back()->GetHeight(), 24);
    }
    TextureCache::Get()->FinishDecoding();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const auto* texture = static_cast<const TextureOGL*>(textures[static_cast<std::size_t>(i)].Get());
        // Asked before anything else: IsPlaceholder and GetHandle finish a picture themselves and
        // would hide one that FinishDecoding had left behind.
        EXPECT_FALSE(texture->IsDecoding());
        EXPECT_FALSE(texture->IsPlaceholder());
        EXPECT_EQ(UploadedLevels(*texture)[0].width, 40 + i);
        // Row 0 of the surface is the image's bottom row (y = 23); its pixel 5 is (i * 20, 5, 23).
        const std::vector<Rgba> texels = Level0Texels(*texture, (40 + i) * 24);
        EXPECT_EQ(texels[5], (Rgba{static_cast<std::uint8_t>(i * 20), 5, 23, 255}));
    }
}

// Asked for its name in the middle of drawing, a texture still in flight is uploaded and the
// texture bound there stays bound.
TEST_F(TextureOGLTest, CompletingAPictureLeavesTheBoundTextureBound) {
    Core::RefPtr<ITexture> bound = TextureOGL::Load(testing::WritePng("bound.png", TestImage(4, 4)).c_str(), false);
    Core::RefPtr<ITexture> late = TextureOGL::Load(testing::WritePng("late.png", TestImage(8, 8)).c_str(), true);
    glBindTexture(GL_TEXTURE_2D, bound->GetHandle());
    // The upload happens inside this call if the picture is still in flight. It has to bind the
    // late texture to fill it, so the earlier binding must be put back before the call returns.
    EXPECT_NE(late->GetHandle(), 0u);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(bound->GetHandle()));
}

// A PNG whose chunks and header are sound but whose compressed pixels are not: the header's size
// is answered at once, and the picture becomes the pattern (named once) when it is finished.
TEST_F(TextureOGLTest, APngWhosePixelsAreDamagedBecomesThePatternWhenFinished) {
    const std::string path = testing::WritePng("bad-pixels.png", TestImage(16, 8));
    std::vector<std::uint8_t> bytes;
    {
        // The inner scope ends the reading file object before the same path is opened for writing
        // further down.
        Core::DiskFile in(path.c_str(), Core::DiskFile::kRead);
        bytes.resize(static_cast<std::size_t>(in.Remaining()));
        ASSERT_TRUE(in.Read(bytes.data(), bytes.size()));
    }
    const auto idat = std::search(bytes.begin(), bytes.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, bytes.end());
    // A PNG chunk has its data length as four big-endian bytes just before the type and its data
    // just after it. Bytes 0, 0, 1, 4 would give 1 * 256 + 4 = 260.
    const std::size_t length = static_cast<std::size_t>(idat[-4]) << 24 | static_cast<std::size_t>(idat[-3]) << 16 |
                               static_cast<std::size_t>(idat[-2]) << 8 | static_cast<std::size_t>(idat[-1]);
    // Only the data bytes change. The length, the type and the checksum behind the data stay as
    // written, so the chunks can still be walked and the header ahead of them still gives 16 x 8.
    std::fill(idat + 4, idat + 4 + static_cast<std::ptrdiff_t>(length), std::uint8_t{0xFF});   // no zlib stream
    {
        Core::DiskFile out(path.c_str(), Core::DiskFile::kWrite);
        ASSERT_TRUE(out.Write(bytes.data(), bytes.size()));
    }
    Core::RefPtr<ITexture> texture = TextureOGL::Load(path.c_str(), true);
    // The order of these checks matters: the width is 16 while the header is all that is known,
    // IsPlaceholder finishes the picture, and from then on the size is the pattern's.
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_TRUE(texture->IsPlaceholder());
    EXPECT_EQ(texture->GetWidth(), kPatternSize);
    EXPECT_EQ(texture->GetHeight(), kPatternSize);
    EXPECT_TRUE(glIsTexture(texture->GetHandle()));
}

// Released while its worker may still be decoding: the entry goes, the worker's result with it.
TEST_F(TextureOGLTest, ATextureReleasedInFlightLeavesTheCache) {
    TestImage image(256, 256);
    const std::string path = testing::WritePng("dropped.png", image);
    for (int i = 0; i < 8; ++i) {
        Core::RefPtr<ITexture> texture = TextureOGL::Load(path.c_str(), true);
        // This is the sole reference, so the entry must go at once, whether or not the worker is
        // done. Loading the same path eight times makes a leftover result of one round meet the
        // next round's texture.
        texture.Release();
        EXPECT_EQ(TextureCache::Get()->Size(), 0u);
    }
    // No texture is left at this point, so this must return even though the pictures it was
    // started for are gone.
    TextureCache::Get()->FinishDecoding();
}

// Held, a texture outlives the last other reference in the cache, and goes with the held list.
TEST_F(TextureOGLTest, HeldTexturesStayInTheCacheUntilTheListGoes) {
    const std::string kept = testing::WritePng("kept.png", TestImage(4, 4));
    const std::string other = testing::WritePng("other.png", TestImage(4, 4));
    TextureCache* cache = TextureCache::Get();
    ASSERT_NE(cache, nullptr);
    Core::RefPtr<ITexture> a = TextureOGL::Load(kept.c_str(), false);
    Core::RefPtr<ITexture> b = TextureOGL::Load(other.c_str(), false);
    // The list takes a reference to both textures, which keeps the entries when a and b let go
    // below.
    std::vector<Core::RefPtr<ITexture>> held = cache->HoldAll();
    EXPECT_EQ(held.size(), 2u);
    const GLuint name = a->GetHandle();
    a.Release();
    b.Release();
    EXPECT_EQ(cache->Size(), 2u);
    // Asked for again while held: the same texture, not read again.
    Core::RefPtr<ITexture> again = TextureOGL::Load(kept.c_str(), false);
    EXPECT_EQ(again->GetHandle(), name);
    // Drops the list's two references. The kept texture still has `again`, so its entry stays;
    // nothing else holds the other one, so its entry goes.
    held.clear();
    EXPECT_EQ(cache->Size(), 1u);
    EXPECT_NE(cache->Find(kept), nullptr);
    EXPECT_EQ(cache->Find(other), nullptr);
}

// Needs no renderer: the sizes are computed from the numbers alone, which is why this is a plain
// TEST.
TEST(TextureLevelSizes, HalveInSinglePrecisionDownToOneByOne) {
    const std::vector<std::pair<int, int>> chain = TextureLevelSizes(300, 200, true);
    const std::vector<std::pair<int, int>> expected = {{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12},
                                                       {9, 6},     {4, 3},     {2, 1},   {1, 1}};
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(TextureLevelSizes(300, 200, false), (std::vector<std::pair<int, int>>{{300, 200}}));
    // The longer side decides the count; the shorter stays at 1.
    EXPECT_EQ(TextureLevelSizes(4, 1, true), (std::vector<std::pair<int, int>>{{4, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(TextureLevelSizes(1, 1, true), (std::vector<std::pair<int, int>>{{1, 1}}));
    // A side of 0 gives an empty list, not a list with an empty level, so code that takes the
    // first size must allow for none.
    EXPECT_TRUE(TextureLevelSizes(0, 5, true).empty());
}

// The four pixels all differ, and the last has unequal channels, so a swap of rows, columns or
// colour channels would each show. Row y = 1 of the image comes out as texels 0 and 1.
TEST_F(TextureOGLTest, DecodedTexelsAreBottomRowFirst) {
    TestImage image(2, 2);
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(1, 0, {0, 255, 0, 255});
    image.Set(0, 1, {0, 0, 255, 255});
    image.Set(1, 1, {10, 20, 30, 255});
    Core::RefPtr<ITexture> texture = TextureOGL::Load(testing::WritePng("rows.png", image).c_str(), false);
    const std::vector<Rgba> texels = Level0Texels(*texture, 4);
    EXPECT_EQ(texels[0], (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(texels[1], (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(texels[2], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texels[3], (Rgba{0, 255, 0, 255}));
}

TEST_F(TextureOGLTest, AnyOtherExtensionIsReadAsARawSurfaceFile) {
    // 3 x 2 pixels of four bytes, numbered through. Texel 0 comes back as bytes 1 to 4 and texel 5
    // as 21 to 24, so a raw file's rows are uploaded in file order, unlike a decoded picture's.
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                              17, 18, 19, 20, 21, 22, 23, 24};
    Core::RefPtr<ITexture> raw = TextureOGL::Load(testing::WriteRawSurface("tile.raw", 3, 2, pixels).c_str(), false);
    EXPECT_EQ(raw->GetWidth(), 3);
    EXPECT_EQ(raw->GetHeight(), 2);
    const std::vector<LevelSize> levels = UploadedLevels(*raw);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 3);   // non-power-of-two sizes are taken as they are
    const std::vector<Rgba> texels = Level0Texels(*raw, 6);
    EXPECT_EQ(texels[0], (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(texels[5], (Rgba{21, 22, 23, 24}));

    // A real PNG under another name never reaches the image library; as a raw file its header
    // makes no sense, so it becomes the pattern.
    testing::WritePng("picture.dat", TestImage(4, 4));
    Core::RefPtr<ITexture> renamed = TextureOGL::Load("picture.dat", false);
    EXPECT_EQ(renamed->GetWidth(), kPatternSize);
    EXPECT_EQ(renamed->GetHeight(), kPatternSize);
}

TEST_F(TextureOGLTest, UnreadableFilesBecomeThePattern) {
    struct Case {
        const char* name;
        std::string path;
    };
    // 4 x 4 pixels of four bytes need 64 bytes; this has 63, one short.
    std::vector<std::uint8_t> tooFew(4 * 4 * 4 - 1, 7);
    // The files are written while this array is being initialised, so they exist before the loop
    // starts. The pitch case has its full 64 bytes but claims 12 bytes a row where 4 pixels need
    // 16. The huge case claims 2^40 pixels, whose byte count does not fit in 32 bits.
    const Case cases[] = {
        {"missing", "no-such-file.png"},
        {"damaged png", [] {
             Core::DiskFile file("damaged.png", Core::DiskFile::kWrite);
             // Eleven bytes end before a PNG's header chunk is complete, so not even a size can be
             // read.
             const std::uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0};
             file.Write(bytes, sizeof bytes);
             return std::string("damaged.png");
         }()},
        {"raw file shorter than its header says", testing::WriteRawSurface("short.raw", 4, 4, tooFew)},
        {"raw file with a wrong pitch", testing::WriteRawSurface("pitch.raw", 4, 4, std::vector<std::uint8_t>(64), 12)},
        {"raw file of absurd size", testing::WriteRawSurface("huge.raw", 1 << 20, 1 << 20, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::RefPtr<ITexture> texture = TextureOGL::Load(c.path.c_str(), false);
        // A file that cannot be read still gives a usable texture, not a null pointer.
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), kPatternSize);
        EXPECT_EQ(texture->GetHeight(), kPatternSize);
        EXPECT_TRUE(glIsTexture(texture->GetHandle()));
    }
}

TEST_F(TextureOGLTest, WithoutNonPowerOfTwoSupportARawSurfaceIsScaledByGlu) {
    renderer_->ForgetGLExtension("GL_ARB_texture_non_power_of_two");
    // One value everywhere, so any mix of neighbouring texels is 200 again and the check does not
    // depend on the filter used for scaling.
    std::vector<std::uint8_t> pixels(6 * 3 * 4, 200);
    Core::RefPtr<ITexture> texture =
        TextureOGL::Load(testing::WriteRawSurface("scaled.raw", 6, 3, pixels).c_str(), false);
    const std::vector<LevelSize> levels = UploadedLevels(*texture);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].width, 8);    // 6 is as far from 4 as from 8: the larger wins
    EXPECT_EQ(levels[0].height, 4);   // 3 likewise
    EXPECT_EQ(texture->GetWidth(), 6);
    EXPECT_EQ(texture->GetHeight(), 3);
    // 32 is the uploaded 8 x 4. Texel 9 is row 1, column 1, away from the edges.
    EXPECT_EQ(Level0Texels(*texture, 32)[9], (Rgba{200, 200, 200, 200}));
}

TEST_F(TextureOGLTest, ARawSurfaceWithMipmapsGetsGlusChain) {
    // The chain is 8 x 4, 4 x 2, 2 x 1 and 1 x 1: four levels, the last at index 3.
    std::vector<std::uint8_t> pixels(8 * 4 * 4, 50);
    Core::RefPtr<ITexture> texture =
        TextureOGL::Load(testing::WriteRawSurface("chain.raw", 8, 4, pixels).c_str(), true);
    EXPECT_TRUE(texture->HasMipmaps());
    const std::vector<LevelSize> levels = UploadedLevels(*texture);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[3].width, 1);
    EXPECT_EQ(levels[3].height, 1);
}

TEST_F(TextureOGLTest, DeleteHandleThenReloadMakesTheTextureAgain) {
    Core::RefPtr<ITexture> texture = TextureOGL::Load(testing::WritePng("reload.png", TestImage(4, 2)).c_str(), false);
    const GLuint old = texture->GetHandle();
    texture->DeleteHandle();
    // The object outlives its GL texture: a deleted handle reads 0 and is not made again by
    // asking. Reload is what brings it back.
    EXPECT_EQ(texture->GetHandle(), 0u);
    EXPECT_FALSE(glIsTexture(old));
    texture->Reload();
    // Not compared with the old name, since GL may hand out the same number again.
    EXPECT_NE(texture->GetHandle(), 0u);
    EXPECT_TRUE(glIsTexture(texture->GetHandle()));
    EXPECT_EQ(UploadedLevels(*texture)[0].width, 4);
}

// Without the fixture no renderer is open, so there is no cache, and Load must return an empty
// pointer without needing the file to exist.
TEST(TextureOGLWithoutRenderer, LoadGivesNothing) {
    EXPECT_EQ(TextureCache::Get(), nullptr);
    EXPECT_FALSE(TextureOGL::Load("anything.png", false));
}

// A texture held past its renderer must not delete the name a later renderer gave another one.
TEST_F(TextureOGLTest, ATextureOutlivingItsRendererLeavesTheNextRenderersNamesAlone) {
    Core::RefPtr<ITexture> survivor = TextureOGL::Load(testing::WritePng("survivor.png", TestImage(2, 2)).c_str(), false);
    // Opens a second renderer while the texture of the first is still referenced. The new cache
    // starts without it.
    Open(64, 64);
    EXPECT_EQ(TextureCache::Get()->Find("survivor.png"), nullptr);
    // The new context may give this texture the very number the survivor had. DeleteHandle and the
    // last Release below must therefore leave both that name and the new cache's entry alone.
    Core::RefPtr<ITexture> fresh = TextureOGL::Load(testing::WritePng("fresh.png", TestImage(2, 2)).c_str(), false);
    survivor->DeleteHandle();
    survivor.Release();
    EXPECT_TRUE(glIsTexture(fresh->GetHandle()));
    EXPECT_EQ(TextureCache::Get()->Find("fresh.png"), fresh.Get());
}

}  // namespace
}  // namespace Renderer
