#pragma once
// The quad context of the GUI: a TextRenderContext whose effect (a GUI::ImageEffect) is set to
// the context's own filter right before it is drawn, so nearest and linear images can share one
// effect.
#include <cstdint>

#include "engine/Engine_TextRenderContext.h"

namespace GUI {

class ImageRenderContext : public Engine::TextRenderContext {
public:
    ImageRenderContext() { smoothFilter = 0; }
    ~ImageRenderContext() override = default;

    // Clears the filter, then resets the quad.
    void Reset() override;
    // Writes the filter into the effect and applies it; nothing for another kind of effect.
    void Prepare() override;

    std::int32_t smoothFilter = 0;
};

}  // namespace GUI
