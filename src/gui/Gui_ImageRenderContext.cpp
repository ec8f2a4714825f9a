/*
 * Gives each GUI quad its own texture filter by writing it into the effect just before the quad is
 * drawn.
 */
#include "gui/Gui_ImageRenderContext.h"

#include "gui/Gui_ImageEffect.h"

namespace GUI {

void ImageRenderContext::Reset() {
    smoothFilter = 0;
    TextRenderContext::Reset();
}

void ImageRenderContext::Prepare() {
    const Core::RefPtr<Renderer::Effect> effect = GetEffect();
    auto* image = dynamic_cast<ImageEffect*>(effect.Get());
    if (!image) return;
    image->filter = smoothFilter;
    image->ApplyFilter();
}

}  // namespace GUI
