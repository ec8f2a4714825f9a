// The preset effects that fix the engine's 2D look: depth tested against what is drawn already
// but never written, standard alpha blending, fully transparent texels discarded, no lighting and
// no face culling. The order of the states in each pass is part of the preset.
#include "renderer/Renderer_Effect.h"

#include <initializer_list>

namespace Renderer {
namespace {

using StateRef = Core::RefPtr<State>;

StateRef Depth() {
    DepthBufferState* state = TAV_NEW DepthBufferState();
    state->function = kCompareLess;
    state->testEnabled = true;
    state->writeEnabled = false;
    return StateRef(state);
}

Core::RefPtr<AlphaBlendingState> Blending() {
    AlphaBlendingState* state = TAV_NEW AlphaBlendingState();
    state->sourceFactor = kBlendSourceAlpha;
    state->destinationFactor = kBlendOneMinusSourceAlpha;
    state->enabled = true;
    return Core::RefPtr<AlphaBlendingState>(state);
}

StateRef AlphaTest() {
    AlphaTestingState* state = TAV_NEW AlphaTestingState();
    state->function = kCompareNotEqual;
    state->reference = 0.0f;
    state->enabled = true;
    return StateRef(state);
}

StateRef LightingOff() { return StateRef(TAV_NEW LightingState()); }

StateRef CullingOff() {
    CullingState* state = TAV_NEW CullingState();
    state->face = kCullBack;
    state->enabled = false;
    return StateRef(state);
}

StateRef White() {
    CurrentColorState* state = TAV_NEW CurrentColorState();
    state->color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    return StateRef(state);
}

StateRef Unit0(TextureEnvironment environment, TextureFilter filter, TextureWrap wrap) {
    TextureUnit0State* state = TAV_NEW TextureUnit0State();
    state->enabled = true;
    state->environment = environment;
    state->filter = filter;
    state->wrapS = wrap;
    state->wrapT = wrap;
    state->unitReserved = 0;
    state->generateCoordinates = false;
    state->oneDimensional = false;
    return StateRef(state);
}

// One technique of one pass holding `states` in order.
template <class EffectType>
Core::RefPtr<EffectType> Build(Core::RefPtr<EffectType> effect, std::initializer_list<StateRef> states, bool blended) {
    Core::RefPtr<Technique> technique(TAV_NEW Technique());
    Core::RefPtr<Pass> pass(TAV_NEW Pass());
    for (const StateRef& state : states) pass->AddState(state);
    technique->AddPass(pass);
    technique->BuildRestoreStates();
    effect->AddTechnique(technique);
    effect->blended = blended;
    return effect;
}

Core::RefPtr<Effect> NewEffect() { return Core::RefPtr<Effect>(TAV_NEW Effect()); }

}  // namespace

Core::RefPtr<Effect> Effect::CreateDefaultEffect() {
    return Build(NewEffect(), {Depth(), Blending(), CullingOff()}, true);
}

Core::RefPtr<Effect> Effect::CreateTextEffect() {
    return Build(NewEffect(),
                 {Unit0(kTextureModulate, kFilterLinear, kWrapRepeat), Depth(), Blending(), AlphaTest(), LightingOff(),
                  CullingOff()},
                 false);
}

// No culling state: drawing with it leaves culling as the renderer had it.
Core::RefPtr<Effect> Effect::CreateNearestTextEffect() {
    return Build(NewEffect(),
                 {Unit0(kTextureModulate, kFilterNearest, kWrapClampToEdge), Depth(), Blending(), AlphaTest(),
                  LightingOff()},
                 false);
}

Core::RefPtr<Effect> Effect::CreateBackgroundEffect() {
    return Build(NewEffect(), {Unit0(kTextureReplace, kFilterLinear, kWrapRepeat), Depth()}, false);
}

Core::RefPtr<Effect> Effect::CreateQuadEffect() {
    return Build(NewEffect(),
                 {White(), Unit0(kTextureModulate, kFilterLinear, kWrapClampToEdge), Depth(), Blending(), AlphaTest(),
                  LightingOff(), CullingOff()},
                 true);
}

Core::RefPtr<Effect> Effect::CreateTileMapEffect() {
    return Build(NewEffect(),
                 {Unit0(kTextureModulate, kFilterNearest, kWrapClampToEdge), Depth(), Blending(), AlphaTest(),
                  LightingOff(), CullingOff()},
                 true);
}

// The blending state is linked before it joins the pass, so UpdateStates changes the state the
// pass applies. The effect's own factors stay at their defaults.
Core::RefPtr<ParticleEffect> Effect::CreateParticleEffect() {
    Core::RefPtr<ParticleEffect> effect(TAV_NEW ParticleEffect());
    effect->blendingState = Blending();
    return Build(effect,
                 {White(), Unit0(kTextureModulate, kFilterLinear, kWrapRepeat), Depth(),
                  StateRef(effect->blendingState.Get()), AlphaTest(), LightingOff(), CullingOff()},
                 true);
}

Core::RefPtr<Effect> Effect::CreateLineEffect() {
    return Build(NewEffect(), {White(), LightingOff(), Depth(), Blending(), AlphaTest()}, false);
}

Core::RefPtr<Effect> Effect::CreatePointEffect() {
    return Build(NewEffect(), {White(), LightingOff(), Depth(), Blending(), AlphaTest()}, false);
}

}  // namespace Renderer
