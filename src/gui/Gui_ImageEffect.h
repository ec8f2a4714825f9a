#pragma once
// The effect GUI images are drawn with: modulated, clamped texturing on unit 0 with a chosen
// filter, depth tested but not written, alpha blended, fully transparent texels discarded, no
// lighting. The filter can change between draws: ApplyFilter writes it into the unit-0 state.
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_State.h"

namespace GUI {

class ImageEffect : public Renderer::Effect {
public:
    explicit ImageEffect(int filterValue = Renderer::kFilterNearest);
    ~ImageEffect() override = default;

    // Copies `filter` into the texture-unit-0 state.
    virtual void ApplyFilter();

    std::int32_t filter;
    Core::RefPtr<Renderer::TextureUnit0State> unitState;
};

}  // namespace GUI
