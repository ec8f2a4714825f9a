#pragma once
// OpenGL entry points beyond version 1.1, looked up by name each time a context is made current.
// A name the driver does not know stays null: every caller tests the pointer (or the extension
// flag behind it) before the call.
#include <GL/gl.h>
#include <GL/glext.h>

namespace Renderer {

struct GLExtensionEntryPoints {
    PFNGLACTIVETEXTUREARBPROC ActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLFOGCOORDPOINTERPROC FogCoordPointer = nullptr;
    PFNGLSECONDARYCOLORPOINTEREXTPROC SecondaryColorPointerEXT = nullptr;
    PFNGLBINDBUFFERARBPROC BindBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC BufferDataARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC BufferSubDataARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC DeleteBuffersARB = nullptr;
    PFNGLGENBUFFERSARBPROC GenBuffersARB = nullptr;
    PFNGLMAPBUFFERARBPROC MapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC UnmapBufferARB = nullptr;
    // Sync objects (OpenGL 3.2, ARB_sync): how the renderer knows when a presented frame is done.
    PFNGLFENCESYNCPROC FenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC DeleteSync = nullptr;
    PFNGLGETSYNCIVPROC GetSynciv = nullptr;
    // Immutable texture storage (OpenGL 4.2, ARB_texture_storage): every mipmap level made at once.
    PFNGLTEXSTORAGE2DPROC TexStorage2D = nullptr;
};

// The entry points of the context made current last (all null before any).
const GLExtensionEntryPoints& GetGLExtensions();

}  // namespace Renderer
