// The nine preset effects: the states of their one pass with their values and order, the
// blended flag, the restore list, and that every call builds new objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_StateDescription.h"

namespace Renderer {
namespace {

// These strings are compared whole with the output of Describe, so labels, spaces and field order
// must match it exactly. Flags print as 1 or 0, and the numbers are the raw field values.
const char* const kDepth = "depth func=1 test=1 write=0";
const char* const kBlending = "blending on=1 src=6 dst=7";
const char* const kAlphaTest = "alphatest on=1 func=6 ref=0";
const char* const kLightingOff = "lighting on=0 ambient=(0.2,0.2,0.2,1) local=1";
const char* const kCullingOff = "culling on=0 face=0";
const char* const kWhite = "color (1,1,1,1)";
const char* const kUnitModulateLinearRepeat = "unit0 on=1 env=2 filter=1 wrap=0,0 reserved=0 gen=0 1d=0";
const char* const kUnitModulateNearestClamp = "unit0 on=1 env=2 filter=0 wrap=2,2 reserved=0 gen=0 1d=0";
const char* const kUnitModulateLinearClamp = "unit0 on=1 env=2 filter=1 wrap=2,2 reserved=0 gen=0 1d=0";
const char* const kUnitReplaceLinearRepeat = "unit0 on=1 env=0 filter=1 wrap=0,0 reserved=0 gen=0 1d=0";

// One expected effect. The order of states is the order in the pass, and particle tells whether
// the built object must be a ParticleEffect.
struct Preset {
    const char* name;
    // Gives the handles one type: the particle builder returns a handle to the derived class, so
    // its entry wraps it in a lambda that converts it to the base.
    std::function<Core::RefPtr<Effect>()> build;
    std::vector<std::string> states;
    bool blended;
    bool particle;
};

// The table is built on the first call and then shared, so the returned reference stays good for
// the whole run.
const std::vector<Preset>& Presets() {
    static const std::vector<Preset> presets = {
        {"Default", &Effect::CreateDefaultEffect, {kDepth, kBlending, kCullingOff}, true, false},
        {"Text",
         &Effect::CreateTextEffect,
         {kUnitModulateLinearRepeat, kDepth, kBlending, kAlphaTest, kLightingOff, kCullingOff},
         false,
         false},
        {"NearestText",
         &Effect::CreateNearestTextEffect,
         {kUnitModulateNearestClamp, kDepth, kBlending, kAlphaTest, kLightingOff},
         false,
         false},
        {"Background", &Effect::CreateBackgroundEffect, {kUnitReplaceLinearRepeat, kDepth}, false, false},
        {"Quad",
         &Effect::CreateQuadEffect,
         {kWhite, kUnitModulateLinearClamp, kDepth, kBlending, kAlphaTest, kLightingOff, kCullingOff},
         true,
         false},
        {"TileMap",
         &Effect::CreateTileMapEffect,
         {kUnitModulateNearestClamp, kDepth, kBlending, kAlphaTest, kLightingOff, kCullingOff},
         true,
         false},
        {"Particle",
         [] { return Core::RefPtr<Effect>(Effect::CreateParticleEffect()); },
         {kWhite, kUnitModulateLinearRepeat, kDepth, kBlending, kAlphaTest, kLightingOff, kCullingOff},
         true,
         true},
        {"Line", &Effect::CreateLineEffect, {kWhite, kLightingOff, kDepth, kBlending, kAlphaTest}, false, false},
        {"Point", &Effect::CreatePointEffect, {kWhite, kLightingOff, kDepth, kBlending, kAlphaTest}, false, false},
    };
    return presets;
}

// The class part of a description: what comes before the first space.
std::string KindOf(const std::string& description) { return description.substr(0, description.find(' ')); }

TEST(PresetEffects, HoldTheirStatesInOrderWithTheirValuesAndBlendedFlag) {
    for (const Preset& preset : Presets()) {
        SCOPED_TRACE(preset.name);
        Core::RefPtr<Effect> effect = preset.build();
        // A failed ASSERT leaves the whole test, so the presets after this one are not checked
        // either.
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->blended, preset.blended);
        // The pointer cast gives null for other effect classes, so this fails both for a missing
        // ParticleEffect and for an unexpected one.
        EXPECT_EQ(dynamic_cast<ParticleEffect*>(effect.Get()) != nullptr, preset.particle);
        for (int slot = 0; slot < Effect::kTextureSlots; ++slot) EXPECT_FALSE(effect->GetTexture(slot));
        ASSERT_EQ(effect->GetTechniqueCount(), 1);
        Core::RefPtr<Technique> technique = effect->GetTechnique(0);
        ASSERT_EQ(technique->GetPassCount(), 1);
        // Comparing vectors checks the number and order of the states as well as their values.
        EXPECT_EQ(DescribePass(*technique->GetPass(0)), preset.states);

        // One default-valued restore state for each class of the pass, none for any other.
        std::multiset<std::string> restoreKinds, passKinds;
        for (int i = 0; i < technique->GetRestoreStateCount(); ++i) {
            Core::RefPtr<State> restore = technique->GetRestoreState(i);
            // Resetting a clone supplies the defaults of the same class, so they need not be
            // spelled out here, and the technique's own restore state stays untouched.
            Core::RefPtr<State> fresh(restore->Clone());
            fresh->SetDefaults();
            EXPECT_EQ(Describe(*restore), Describe(*fresh));
            restoreKinds.insert(KindOf(Describe(*restore)));
        }
        for (const std::string& state : preset.states) passKinds.insert(KindOf(state));
        // Multisets ignore order but count duplicates. For Background both sides must hold one
        // "unit0" and one "depth", in whichever order the restore list has them.
        EXPECT_EQ(restoreKinds, passKinds);
    }
}

TEST(PresetEffects, EveryCallBuildsNewObjects) {
    for (const Preset& preset : Presets()) {
        SCOPED_TRACE(preset.name);
        Core::RefPtr<Effect> a = preset.build();
        // Both effects stay alive through the comparisons; otherwise the second could be given the
        // freed address of the first and look like the same object.
        Core::RefPtr<Effect> b = preset.build();
        EXPECT_NE(a.Get(), b.Get());
        EXPECT_NE(a->GetTechnique(0).Get(), b->GetTechnique(0).Get());
        Core::RefPtr<Pass> passA = a->GetTechnique(0)->GetPass(0);
        Core::RefPtr<Pass> passB = b->GetTechnique(0)->GetPass(0);
        EXPECT_NE(passA.Get(), passB.Get());
        for (int i = 0; i < passA->GetStateCount(); ++i) {
            EXPECT_NE(passA->GetState(i).Get(), passB->GetState(i).Get());
            // The pass holds the only reference (and the particle effect its blending state's).
            const Core::RefPtr<State> state = passA->GetState(i);
            // The local handle counts too: pass plus local makes 2. In the particle pass index 3
            // is the blending state, after colour, unit and depth, and the effect's blendingState
            // link makes it 3.
            EXPECT_EQ(state->GetRefCount(), preset.particle && i == 3 ? 3 : 2);
        }
    }
}

TEST(PresetEffects, ParticlePresetLinksThePassesOwnBlendingState) {
    Core::RefPtr<ParticleEffect> effect = Effect::CreateParticleEffect();
    ASSERT_TRUE(effect->blendingState);
    // Compares addresses, not values: a change made through blendingState has to reach the state
    // the pass applies. Index 3 follows the order listed for Particle in the table.
    EXPECT_EQ(effect->GetTechnique(0)->GetPass(0)->GetState(3).Get(), effect->blendingState.Get());
}

TEST(PresetEffects, DrawingThroughOneLeavesTheRendererAsItFoundIt) {
    for (const Preset& preset : Presets()) {
        SCOPED_TRACE(preset.name);
        // A new renderer for each preset keeps values left by one from hiding a failure in the
        // next.
        Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
        Core::RefPtr<Effect> effect = preset.build();
        Core::RefPtr<Technique> technique = effect->GetTechnique(0);
        // Taken before SaveStates and Apply, since it is what the last comparison measures
        // against. It covers just the classes in the restore list, which an earlier test matches
        // to the classes of the pass.
        const std::vector<std::string> before = DescribeRendererFor(*technique, *renderer);
        technique->SaveStates();
        technique->GetPass(0)->Apply();
        // Reading the depth state back between Apply and RestoreStates shows that the pass did
        // reach the renderer; without it, an Apply that did nothing would also pass the final
        // comparison.
        DepthBufferState depth;
        renderer->GetDepthBufferState(depth);
        EXPECT_EQ(Describe(depth), kDepth);   // every preset tests with less and never writes depth
        technique->RestoreStates();
        EXPECT_EQ(DescribeRendererFor(*technique, *renderer), before);
    }
}

}  // namespace
}  // namespace Renderer
