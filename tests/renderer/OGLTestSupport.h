#pragma once
// A window and an OpenGL renderer on SDL's offscreen driver (Mesa's software renderer), and the
// small image files the texture tests read.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Core_File.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_OGLRenderer.h"

namespace Renderer {
namespace testing {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// An RGBA image, top row first, as image files store it.
struct TestImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    TestImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 255) {}
    void Set(int x, int y, Rgba c) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
};

// Written into the test's working directory; the path comes back.
inline std::string WritePng(const std::string& name, const TestImage& image) {
    EXPECT_NE(stbi_write_png(name.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4), 0);
    return name;
}

// A raw surface file: int32 format, width, height, pitch, then the pixel bytes.
inline std::string WriteRawSurface(const std::string& name, int width, int height,
                                   const std::vector<std::uint8_t>& pixels, int pitch = -1) {
    Core::DiskFile file(name.c_str(), Core::DiskFile::kWrite);
    EXPECT_TRUE(file.IsOpen());
    file.WriteI32(0);
    file.WriteI32(width);
    file.WriteI32(height);
    file.WriteI32(pitch < 0 ? width * 4 : pitch);
    if (!pixels.empty()) file.Write(pixels.data(), pixels.size());
    return name;
}

class RendererTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 768;

    void SetUp() override { Open(kWidth, kHeight); }
    void TearDown() override { Close(); }

    void Open(int width, int height, bool fullScreen = false) {
        Close();
        window_ = std::make_unique<PAL::Window>(width, height);
        ASSERT_NE(window_->GetHandle(), nullptr) << SDL_GetError();
        DisplaySettings settings(width, height);
        settings.window = window_.get();
        settings.fullScreen = fullScreen;
        renderer_ = OGLRenderer::Create(settings);
        ASSERT_TRUE(renderer_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void Close() {
        renderer_.Release();
        window_.reset();
    }

    // One pixel of a read-back buffer of the display's size: RGB rows bottom first, padded to 4.
    static Rgba PixelOf(const std::vector<std::uint8_t>& buffer, int width, int x, int y) {
        const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        const std::uint8_t* p = &buffer[row * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3];
        return Rgba{p[0], p[1], p[2], 255};
    }

    std::unique_ptr<PAL::Window> window_;
    Core::RefPtr<OGLRenderer> renderer_;
};

inline bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline GLint GetInteger(GLenum name) {
    GLint value = -12345;
    glGetIntegerv(name, &value);
    return value;
}

inline GLfloat GetFloat(GLenum name) {
    GLfloat value = -12345.0f;
    glGetFloatv(name, &value);
    return value;
}

// Where a screenshot named `name` goes: <name>.png in $TAVRIN_SCREENSHOT_DIR, or in the working
// folder when it is not set.
inline std::string ScreenshotPath(const std::string& name) {
    const char* folder = std::getenv("TAVRIN_SCREENSHOT_DIR");
    return std::string(folder && *folder ? folder : ".") + "/" + name + ".png";
}

// Reads the `width` x `height` picture the renderer has drawn, writes it as a screenshot named
// `name` for a person to look at, and gives back the pixels as read (RGB, bottom row first, rows
// padded to four bytes) for the test to check.
inline std::vector<std::uint8_t> ReadAndWriteScreenshot(IRenderer& renderer, int width, int height,
                                                        const std::string& name) {
    std::vector<std::uint8_t> pixels;
    renderer.ReadPixels(pixels);
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (pixels.size() < row * static_cast<std::size_t>(height)) {
        ADD_FAILURE() << "the renderer gave " << pixels.size() << " bytes for a " << width << " x " << height << " picture";
        return pixels;
    }
    std::vector<std::uint8_t> topFirst(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[row * static_cast<std::size_t>(height - 1 - y)], width * 3,
                    &topFirst[static_cast<std::size_t>(y) * width * 3]);
    EXPECT_NE(stbi_write_png(ScreenshotPath(name).c_str(), width, height, 3, topFirst.data(), width * 3), 0) << name;
    return pixels;
}

}  // namespace testing
}  // namespace Renderer
