#pragma once
// The window system's side of a pixel format: SDL takes the format as context attributes that
// must be set before the window is made, because the window system fixes a window's format then.
#include "renderer/Renderer_AdapterInformation.h"

namespace Renderer {

struct GLAttributes {
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int accelerated = -1;   // -1: either kind will do
    int sampleBuffers = 0;
    int samples = 0;

    bool operator==(const GLAttributes& other) const {
        return redBits == other.redBits && greenBits == other.greenBits && blueBits == other.blueBits &&
               alphaBits == other.alphaBits && depthBits == other.depthBits && stencilBits == other.stencilBits &&
               accelerated == other.accelerated && sampleBuffers == other.sampleBuffers && samples == other.samples;
    }
    bool operator!=(const GLAttributes& other) const { return !(*this == other); }
};

// SDL has no swap method; the attempts that differ only in it ask the same question.
GLAttributes ToGLAttributes(const PixelFormatAttempt& attempt);

// Sets every attribute, double buffering and the compatibility context the fixed-function
// pipeline needs. Video must be started.
void ApplyGLAttributes(const GLAttributes& attributes);

// Only the context's profile and version, leaving the pixel attributes as they are.
void ApplyContextVersion();

}  // namespace Renderer
