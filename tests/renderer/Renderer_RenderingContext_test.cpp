// The adapter and the rendering context on a real (headless) display: SDL's offscreen driver
// with Mesa's software renderer.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "pal/PAL_Window.h"
#include "renderer/Internal_GLExtensions.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_IRenderer.h"

namespace Renderer {
namespace {

PixelFormatRequest GameRequest() {
    PixelFormatRequest request;
    request.colorBits = 32;
    request.depthBits = 24;
    request.stencilBits = 8;
    return request;
}

int Attribute(SDL_GLattr attribute) {
    int value = -1;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

TEST(Adapter, OneAdapterLivesWhileHandlesHoldIt) {
    EXPECT_FALSE(Adapter::Get());
    {
        AdapterHandle first;
        ASSERT_TRUE(first.Get());
        EXPECT_EQ(Adapter::Get().Get(), first.Get());
        AdapterHandle second;
        EXPECT_EQ(second.Get(), first.Get());
    }
    EXPECT_FALSE(Adapter::Get());
}

TEST(Adapter, ListsTheModesAndFindsTheNearestTo1280x768x32At85Hz) {
    AdapterHandle adapter;
    const DisplayModes& modes = adapter->GetDisplayModes();
    ASSERT_FALSE(modes.IsEmpty());
    for (const DisplayMode& mode : modes.GetModes()) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
        EXPECT_GT(mode.colorBits, 0);
        EXPECT_GT(mode.refreshRate, 0);
    }
    const DisplayMode nearest = modes.FindNearestMode(DisplayMode(1280, 768, 32, 85));
    const auto& listed = modes.GetModes();
    EXPECT_NE(std::find(listed.begin(), listed.end(), nearest), listed.end());
    // The offscreen display offers its desktop mode alone, 32-bit colour, refresh unknown (60).
    const DisplayMode desktop = DisplayModes::GetCurrentDisplayMode();
    EXPECT_EQ(nearest, DisplayMode(desktop.width, desktop.height, 32, kDefaultRefreshRate));

    adapter->SetRequestedMode(DisplayMode(1280, 768, 32, 85));
    EXPECT_TRUE(adapter->TestDisplayMode());
}

TEST(Adapter, DisplaySettingsTakeTheDesktopsRateAndColourBits) {
    const DisplaySettings settings(1280, 768);
    const DisplayMode desktop = DisplayModes::GetCurrentDisplayMode();
    EXPECT_EQ(settings.width, 1280);
    EXPECT_EQ(settings.height, 768);
    EXPECT_EQ(settings.refreshRate, desktop.refreshRate);
    EXPECT_EQ(settings.colorBits, desktop.colorBits);
    EXPECT_EQ(settings.depthBits, 24);
    EXPECT_EQ(settings.stencilBits, 8);
    EXPECT_EQ(settings.samples, 0);
    EXPECT_EQ(settings.window, nullptr);
    EXPECT_FALSE(settings.fullScreen);
    EXPECT_FALSE(settings.verticalSync);
}

TEST(RenderingContext, OpensAHiddenWindowWithACompatibilityContextDepth24Stencil8) {
    AdapterHandle adapter;
    const int index = adapter->GetPixelFormat(GameRequest());
    ASSERT_GT(index, 0);
    ASSERT_TRUE(adapter->ApplyPixelFormat(index));
    PAL::Window window(320, 200);
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_FALSE(window.IsVisible());
    window.SetPixelFormatIndex(index);

    Core::RefPtr<RenderingContext> context(TAV_NEW RenderingContext(&window));
    ASSERT_TRUE(context->IsValid());
    EXPECT_EQ(context->GetPixelFormatIndex(), index);
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_GE(Attribute(SDL_GL_DEPTH_SIZE), 24);
    EXPECT_GE(Attribute(SDL_GL_STENCIL_SIZE), 8);

    // The fixed-function pipeline answers: a core profile would refuse the matrix stack.
    glGetError();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version[0], '2');
    EXPECT_NE(GetGLExtensions().ActiveTextureARB, nullptr);
    EXPECT_NE(GetGLExtensions().ClientActiveTextureARB, nullptr);

    // Drawing reaches the window's buffer.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);

    context.Release();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

// SDL unloads the GL library whenever its last OpenGL window goes, and loading the software
// driver again is the largest cost of start-up: the adapter's probe window keeps it loaded until
// the first rendering context has a window of its own, and then goes.
TEST(Adapter, KeepsTheGLLibraryLoadedFromItsProbesUntilTheFirstContextExists) {
    AdapterHandle adapter;
    // Nothing is left current by the probes.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_NE(SDL_GL_GetProcAddress("glClear"), nullptr) << "loaded with no window of the caller's";
    const int index = adapter->GetPixelFormat(GameRequest());
    ASSERT_GT(index, 0);
    ASSERT_TRUE(adapter->ApplyPixelFormat(index));
    {
        PAL::Window window(64, 64);
        window.SetPixelFormatIndex(index);
        Core::RefPtr<RenderingContext> context(TAV_NEW RenderingContext(&window));
        ASSERT_TRUE(context->IsValid());
        // SDL makes a new context current on its window; the probe goes without undoing that.
        EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
        EXPECT_EQ(SDL_GL_GetCurrentWindow(), window.GetHandle());
        EXPECT_TRUE(context->MakeCurrent());
    }
    // The probe went with the first context: with the caller's windows gone, so is the library.
    EXPECT_EQ(SDL_GL_GetProcAddress("glClear"), nullptr);
}

// A format handed out once had its window made: asking again makes no window.
TEST(Adapter, AsksTheDriverOnceForAFormat) {
    AdapterHandle adapter;
    const int index = adapter->GetPixelFormat(GameRequest());
    ASSERT_GT(index, 0);
    const std::uint64_t made = PAL::Window::GetWindowsMade();
    EXPECT_EQ(adapter->GetPixelFormat(GameRequest()), index);
    EXPECT_EQ(PAL::Window::GetWindowsMade(), made);
}

// A window has the format applied last when it was made after that format was put in force;
// applying the same format again changes nothing, another one does.
TEST(Adapter, TellsWhetherAWindowWasMadeWithTheAppliedFormat) {
    AdapterHandle adapter;
    const int plain = adapter->GetPixelFormat(GameRequest());
    PixelFormatRequest deeper = GameRequest();
    deeper.alphaBits = 8;
    const int alpha = adapter->GetPixelFormat(deeper);
    ASSERT_GT(plain, 0);
    ASSERT_GT(alpha, 0);
    ASSERT_NE(plain, alpha);

    PAL::Window before(64, 64);
    ASSERT_TRUE(adapter->ApplyPixelFormat(plain));
    EXPECT_FALSE(Adapter::IsMadeWithAppliedFormat(before)) << "made before the format was applied";
    PAL::Window window(64, 64);
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_TRUE(Adapter::IsMadeWithAppliedFormat(window));
    ASSERT_TRUE(adapter->ApplyPixelFormat(plain));
    EXPECT_TRUE(Adapter::IsMadeWithAppliedFormat(window)) << "the same format again";
    ASSERT_TRUE(adapter->ApplyPixelFormat(alpha));
    EXPECT_FALSE(Adapter::IsMadeWithAppliedFormat(window));
    ASSERT_TRUE(adapter->ApplyPixelFormat(plain));
    EXPECT_FALSE(Adapter::IsMadeWithAppliedFormat(window)) << "another format came between";
    ASSERT_TRUE(window.Recreate());
    EXPECT_TRUE(Adapter::IsMadeWithAppliedFormat(window)) << "made again";
    window.Destory();
    EXPECT_FALSE(Adapter::IsMadeWithAppliedFormat(window)) << "no window";
}

TEST(RenderingContext, MovesToAnotherWindow) {
    AdapterHandle adapter;
    const int index = adapter->GetPixelFormat(GameRequest());
    ASSERT_TRUE(adapter->ApplyPixelFormat(index));
    PAL::Window first(64, 64);
    PAL::Window second(64, 64);
    first.SetPixelFormatIndex(index);
    second.SetPixelFormatIndex(index);
    Core::RefPtr<RenderingContext> context(TAV_NEW RenderingContext(&first));
    ASSERT_TRUE(context->MakeCurrent());
    ASSERT_TRUE(context->MakeCurrent(&second));
    EXPECT_EQ(context->GetWindow(), &second);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), second.GetHandle());
}

TEST(Adapter, MultisamplingIsKeptWhenTheDriverOffersIt) {
    AdapterHandle adapter;
    ASSERT_TRUE(adapter->IsMultisampleAvailable());   // Mesa's software renderer offers 4 samples
    PixelFormatRequest request = GameRequest();
    request.samples = 4;
    request.sampleBuffers = true;
    const int index = adapter->GetPixelFormat(request);
    ASSERT_GT(index, 0);
    PixelFormatRequest chosen;
    ASSERT_TRUE(adapter->GetPixelFormatDescription(index, chosen));
    EXPECT_EQ(chosen.samples, 4);
    EXPECT_TRUE(chosen.sampleBuffers);
}

TEST(Adapter, FallsBackToAPlainFormatWhenMultisamplingIsRefused) {
    AdapterHandle adapter;
    PixelFormatRequest request = GameRequest();
    request.samples = 64;   // more than any driver here offers
    request.sampleBuffers = true;
    const int index = adapter->GetPixelFormat(request);
    ASSERT_GT(index, 0);
    PixelFormatRequest chosen;
    ASSERT_TRUE(adapter->GetPixelFormatDescription(index, chosen));
    EXPECT_EQ(chosen.samples, 0);
    EXPECT_FALSE(chosen.sampleBuffers);
    EXPECT_EQ(chosen.depthBits, 24);
    EXPECT_EQ(chosen.stencilBits, 8);

    // The fallback makes a working window and context.
    ASSERT_TRUE(adapter->ApplyPixelFormat(index));
    PAL::Window window(64, 64);
    ASSERT_NE(window.GetHandle(), nullptr);
    window.SetPixelFormatIndex(index);
    Core::RefPtr<RenderingContext> context(TAV_NEW RenderingContext(&window));
    EXPECT_TRUE(context->MakeCurrent());
    EXPECT_EQ(Attribute(SDL_GL_MULTISAMPLEBUFFERS), 0);
}

TEST(Adapter, AFormatNoDriverHasGivesIndexZero) {
    AdapterHandle adapter;
    PixelFormatRequest request = GameRequest();
    request.depthBits = 64;
    EXPECT_EQ(adapter->GetPixelFormat(request), 0);
    PixelFormatRequest unused;
    EXPECT_FALSE(adapter->GetPixelFormatDescription(0, unused));
    EXPECT_FALSE(adapter->ApplyPixelFormat(0));
    EXPECT_FALSE(adapter->ApplyPixelFormat(99));
}

TEST(Adapter, FullScreenSwitchesOnceAndRestoresTheDesktop) {
    AdapterHandle adapter;
    PAL::Window window(320, 200);
    adapter->SetFullScreen(false, &window);   // windowed already: nothing happens
    EXPECT_FALSE(adapter->IsFullScreen());
    adapter->SetFullScreen(true);             // no window to fill the screen
    EXPECT_FALSE(adapter->IsFullScreen());

    adapter->SetRequestedMode(DisplayMode(1280, 768, 32, 85));
    adapter->SetFullScreen(true, &window);
    ASSERT_TRUE(adapter->IsFullScreen());
    EXPECT_NE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    adapter->SetFullScreen(true, &window);
    EXPECT_TRUE(adapter->IsFullScreen());

    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST(Adapter, AWindowDestroyedInFullScreenLeavesTheAdapterWindowed) {
    AdapterHandle adapter;
    {
        PAL::Window window(320, 200);
        adapter->SetFullScreen(true, &window);
        ASSERT_TRUE(adapter->IsFullScreen());
    }
    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());
}

}  // namespace
}  // namespace Renderer
