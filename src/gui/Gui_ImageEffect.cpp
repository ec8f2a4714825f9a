/*
 * Builds the render state for GUI images once, as a single pass in a single technique, and
 * afterwards changes only the texture filter. The constructor keeps unitState as a handle into
 * that pass, and ApplyFilter writes through it.
 */
#include "gui/Gui_ImageEffect.h"

#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_Technique.h"

namespace GUI {

ImageEffect::ImageEffect(int filterValue) : filter(filterValue) {
    using namespace Renderer;
    unitState = Core::RefPtr<TextureUnit0State>(TAV_NEW TextureUnit0State());
    unitState->environment = kTextureModulate;
    unitState->filter = filter;
    unitState->wrapS = kWrapClampToEdge;
    unitState->wrapT = kWrapClampToEdge;
    unitState->enabled = true;

    DepthBufferState* depth = TAV_NEW DepthBufferState();
    // Images are hidden by nearer geometry but, with depth writes off, leave no depth behind to
    // hide one another.
    depth->function = kCompareLess;
    depth->testEnabled = true;
    depth->writeEnabled = false;
    AlphaBlendingState* blending = TAV_NEW AlphaBlendingState();
    blending->sourceFactor = kBlendSourceAlpha;
    blending->destinationFactor = kBlendOneMinusSourceAlpha;
    blending->enabled = true;
    AlphaTestingState* alphaTest = TAV_NEW AlphaTestingState();
    // Passes any alpha other than 0, so faint edge texels such as 0.01 are still blended.
    alphaTest->function = kCompareNotEqual;
    alphaTest->reference = 0.0f;
    alphaTest->enabled = true;
    LightingState* lighting = TAV_NEW LightingState();
    lighting->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    lighting->localViewer = true;
    lighting->enabled = false;

    Core::RefPtr<Pass> pass(TAV_NEW Pass());
    // The pass shares this very object with the member; a copy here would cut ApplyFilter off from
    // what is drawn.
    pass->AddState(Core::RefPtr<State>(unitState.Get()));
    pass->AddState(Core::RefPtr<State>(depth));
    pass->AddState(Core::RefPtr<State>(blending));
    pass->AddState(Core::RefPtr<State>(alphaTest));
    pass->AddState(Core::RefPtr<State>(lighting));
    Core::RefPtr<Technique> technique(TAV_NEW Technique());
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    AddTechnique(technique);
}

void ImageEffect::ApplyFilter() {
    if (unitState) unitState->filter = filter;
}

}  // namespace GUI
