// The OpenGL context of a window on SDL, and the entry points loaded for it.
#include <SDL.h>

#include "pal/PAL_Failure.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_GLExtensions.h"
#include "renderer/Internal_PixelFormat.h"
#include "renderer/Renderer_AdapterInformation.h"

namespace Renderer {
namespace {

constexpr const char* kSourceFile = "Renderer_AdapterInformation";

// One table serves the whole process. Each successful MakeCurrent overwrites it, so it holds what
// was looked up for the context bound last.
GLExtensionEntryPoints g_extensions;

// The cast gives the untyped address the entry's own function type, so the field's declaration
// must match the GL signature. An entry not found is left null, and users such as
// TextureOGL::Upload test for that before calling.
template <class Function>
void Load(Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

SDL_Window* HandleOf(PAL::Window* window) { return window ? window->GetHandle() : nullptr; }

}  // namespace

const GLExtensionEntryPoints& GetGLExtensions() { return g_extensions; }

// Needs a current context, because on some platforms the addresses depend on it.
void LoadExtensionEntryPoints() {
    Load(g_extensions.ActiveTextureARB, "glActiveTextureARB");
    Load(g_extensions.ClientActiveTextureARB, "glClientActiveTextureARB");
    Load(g_extensions.SecondaryColorPointer, "glSecondaryColorPointer");
    Load(g_extensions.FogCoordPointer, "glFogCoordPointer");
    Load(g_extensions.SecondaryColorPointerEXT, "glSecondaryColorPointerEXT");
    Load(g_extensions.BindBufferARB, "glBindBufferARB");
    Load(g_extensions.BufferDataARB, "glBufferDataARB");
    Load(g_extensions.BufferSubDataARB, "glBufferSubDataARB");
    Load(g_extensions.DeleteBuffersARB, "glDeleteBuffersARB");
    Load(g_extensions.GenBuffersARB, "glGenBuffersARB");
    Load(g_extensions.MapBufferARB, "glMapBufferARB");
    Load(g_extensions.UnmapBufferARB, "glUnmapBufferARB");
    Load(g_extensions.FenceSync, "glFenceSync");
    Load(g_extensions.ClientWaitSync, "glClientWaitSync");
    Load(g_extensions.DeleteSync, "glDeleteSync");
    Load(g_extensions.GetSynciv, "glGetSynciv");
    Load(g_extensions.TexStorage2D, "glTexStorage2D");
}

// A failed creation leaves context_ null, which MakeCurrent later reports by returning false.
RenderingContext::RenderingContext(PAL::Window* window)
    : window_(window), pixelFormatIndex_(window ? window->GetPixelFormatIndex() : 0) {
    // The context keeps video up so that it can still be deleted after its window is gone.
    videoStarted_ = PAL::StartVideo();
    // The context must be made for the format the window was made with.
    Core::RefPtr<Adapter> adapter = Adapter::Get();
    // Without an adapter, or when the format is refused, only profile and version are set and the
    // pixel attributes stay as they were.
    if (!adapter || !adapter->ApplyPixelFormat(pixelFormatIndex_)) ApplyContextVersion();
    PAL::RecordApiCall("SDL_GL_CreateContext", "Renderer::RenderingContext::RenderingContext", __LINE__, kSourceFile);
    // SDL also makes the new context current, but the entry points are loaded only in MakeCurrent.
    context_ = SDL_GL_CreateContext(HandleOf(window_));
    PAL::CheckApiCall(context_ == nullptr);
    // From here this context's window keeps the GL library loaded.
    if (adapter && context_) adapter->ReleaseProbeWindow();
}

RenderingContext::~RenderingContext() {
    if (context_) {
        // Unbinds only its own context, so another renderer's current context is left alone.
        if (SDL_GL_GetCurrentContext() == context_) {
            PAL::RecordApiCall("SDL_GL_MakeCurrent", "Renderer::RenderingContext::~RenderingContext", __LINE__,
                               kSourceFile);
            PAL::CheckApiCall(SDL_GL_MakeCurrent(nullptr, nullptr) != 0);
        }
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    // Comes last, since deleting the context needs video running, and only balances a start that
    // succeeded.
    if (videoStarted_) PAL::StopVideo();
}

// A null window means the remembered one is bound again.
bool RenderingContext::MakeCurrent(PAL::Window* window) {
    if (window) {
        // Lets go of the old window before switching. The second test keeps a null context_ from
        // matching "nothing current".
        if (SDL_GL_GetCurrentContext() == context_ && context_) {
            PAL::RecordApiCall("SDL_GL_MakeCurrent", "Renderer::RenderingContext::MakeCurrent", __LINE__, kSourceFile);
            PAL::CheckApiCall(SDL_GL_MakeCurrent(nullptr, nullptr) != 0);
        }
        // The new window is remembered even if binding it fails below.
        window_ = window;
    }
    SDL_Window* handle = HandleOf(window_);
    if (!context_ || !handle) return false;
    PAL::RecordApiCall("SDL_GL_MakeCurrent", "Renderer::RenderingContext::MakeCurrent", __LINE__, kSourceFile);
    const bool failed = SDL_GL_MakeCurrent(handle, static_cast<SDL_GLContext>(context_)) != 0;
    PAL::CheckApiCall(failed);
    // Returning here leaves the earlier entry points in place.
    if (failed) return false;
    LoadExtensionEntryPoints();
    return true;
}

}  // namespace Renderer
