// Passes, techniques and effects on the recording fake renderer: a state replaces one of its own
// class, the restore list holds one state per class, saving, applying and restoring leave the
// renderer as it was, and a clone shares nothing but its textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_FakeRenderer.h"
#include "renderer/Renderer_StateDescription.h"

namespace Renderer {
namespace {

// The new object starts out with this pointer as its one owner. The reference counts in the tests
// build on that: a state held by a local variable alone reads 1, and 2 once a pass holds it too.
template <class T>
Core::RefPtr<T> Make() {
    return Core::RefPtr<T>(new T());
}

// Sets just the function and the write flag. Whatever else the state holds keeps its constructed
// value, so two results of this helper differ in these two fields at most.
Core::RefPtr<DepthBufferState> DepthState(std::int32_t function, bool write) {
    Core::RefPtr<DepthBufferState> state = Make<DepthBufferState>();
    state->function = function;
    state->writeEnabled = write;
    return state;
}

// Compares the whole logged line, so "FogState" matches "SetFogState" and "GetFogState" but not a
// line that carries arguments. It suits the kinds that log their name alone.
bool IsGetterOrSetterOf(const std::string& call, const std::string& kind) {
    return call == "Set" + kind || call == "Get" + kind;
}

TEST(Pass, StateOfTheSameClassReplacesTheOldOneInPlace) {
    Core::RefPtr<Pass> pass = Make<Pass>();
    Core::RefPtr<DepthBufferState> first = DepthState(kCompareLess, false);
    // AddState answers the position at which the state now stands, so three states of three
    // classes give 0, 1 and 2.
    EXPECT_EQ(pass->AddState(Make<CullingState>()), 0);
    EXPECT_EQ(pass->AddState(first), 1);
    EXPECT_EQ(pass->AddState(Make<AlphaBlendingState>()), 2);
    // Two owners at this point: the local pointer and the pass.
    EXPECT_EQ(first->GetRefCount(), 2);

    Core::RefPtr<DepthBufferState> second = DepthState(kCompareGreater, true);
    // The answer is 1 again, not 3: the new depth state takes the slot of the old one, and the
    // neighbours at 0 and 2 keep their places.
    EXPECT_EQ(pass->AddState(second), 1);
    EXPECT_EQ(pass->GetStateCount(), 3);
    EXPECT_EQ(pass->GetState(1).Get(), second.Get());
    EXPECT_EQ(first->GetRefCount(), 1);   // the pass let go of it
    EXPECT_EQ(Describe(*pass->GetState(0)), "culling on=1 face=0");
    EXPECT_EQ(Describe(*pass->GetState(2)), "blending on=0 src=6 dst=7");
}

// Replacement goes by class and each texture unit has a class of its own. Units 0 and 1 therefore
// stand side by side, while a second unit 0 state goes back into slot 0 and the count stays at 2.
TEST(Pass, TextureUnitStatesOfDifferentUnitsAreDifferentClasses) {
    Core::RefPtr<Pass> pass = Make<Pass>();
    EXPECT_EQ(pass->AddState(Make<TextureUnit0State>()), 0);
    EXPECT_EQ(pass->AddState(Make<TextureUnit1State>()), 1);
    EXPECT_EQ(pass->AddState(Make<TextureUnit0State>()), 0);
    EXPECT_EQ(pass->GetStateCount(), 2);
}

TEST(Pass, RefusesNullStatesAndAnswersEmptyOutsideItsList) {
    Core::RefPtr<Pass> pass = Make<Pass>();
    // A null state is answered with -1 and takes no slot, so code that walks the list does not
    // meet an empty entry from this call.
    EXPECT_EQ(pass->AddState(Core::RefPtr<State>()), -1);
    EXPECT_EQ(pass->GetStateCount(), 0);
    EXPECT_FALSE(pass->GetState(0));
    EXPECT_FALSE(pass->GetState(-1));
}

TEST(Pass, AppliesItsStatesInListOrderAndNothingWithoutARenderer) {
    Core::RefPtr<Pass> pass = Make<Pass>();
    pass->AddState(Make<CullingState>());
    pass->AddState(Make<CurrentColorState>());
    pass->AddState(Make<DepthBufferState>());
    pass->Apply();   // no renderer yet: nothing to do, nothing to crash on
    // Constructing the fake makes it the current renderer. Apply takes no renderer argument, so
    // this step alone makes the second call reach a log.
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    pass->Apply();
    // The colour state arrives as SetColor with its values, here the default white, while the
    // other two kinds log a bare name. The order is that of the AddState calls.
    EXPECT_EQ(renderer->GetCalls(),
              (std::vector<std::string>{"SetCullingState", "SetColor(1,1,1,1)", "SetDepthBufferState"}));
}

TEST(Technique, RestoreListHoldsOneDefaultStatePerClassSortedByClass) {
    Core::RefPtr<Technique> technique = Make<Technique>();
    Core::RefPtr<Pass> first = Make<Pass>();
    first->AddState(DepthState(kCompareAlways, false));
    Core::RefPtr<AlphaBlendingState> blending = Make<AlphaBlendingState>();
    blending->enabled = true;
    first->AddState(blending);
    Core::RefPtr<Pass> second = Make<Pass>();
    // The second pass names the same two classes in the opposite order and with other values, so a
    // restore list merged by position instead of by class would not come out right.
    second->AddState(Make<AlphaBlendingState>());
    second->AddState(DepthState(kCompareEqual, true));
    technique->AddPass(first);
    technique->AddPass(second);
    EXPECT_EQ(technique->GetRestoreStateCount(), 0);   // adding passes does not build it

    technique->BuildRestoreStates();
    // Four states of two classes shrink to two entries.
    ASSERT_EQ(technique->GetRestoreStateCount(), 2);
    std::vector<std::string> kinds;
    for (int i = 0; i < 2; ++i) {
        Core::RefPtr<State> state = technique->GetRestoreState(i);
        // At index i the two passes hold one depth state and one blending state between them.
        // Whichever class the restore list has at i, it is compared with a pass state of that
        // class, and it must be a separate object because saving writes into it.
        EXPECT_NE(state.Get(), first->GetState(i).Get());
        EXPECT_NE(state.Get(), second->GetState(i).Get());
        kinds.push_back(Describe(*state));
    }
    // Sorting the texts takes the list's own order out of the comparison, so the check does not
    // depend on which class comes first.
    std::sort(kinds.begin(), kinds.end());
    // These are constructed values, not those of a pass: blending reads on=0 although the first
    // pass turned it on, and depth reads write=1 although the first pass turned writing off.
    EXPECT_EQ(kinds, (std::vector<std::string>{"blending on=0 src=6 dst=7", "depth func=1 test=1 write=1"}));

    // A second build adds nothing; a class a later pass brings in is added.
    const Core::RefPtr<State> kept = technique->GetRestoreState(0);
    technique->BuildRestoreStates();
    EXPECT_EQ(technique->GetRestoreStateCount(), 2);
    Core::RefPtr<Pass> third = Make<Pass>();
    third->AddState(Make<FogState>());
    technique->AddPass(third);
    technique->BuildRestoreStates();
    EXPECT_EQ(technique->GetRestoreStateCount(), 3);
    bool keptStill = false;
    // The new class may land in front of the kept state and shift it, so every position is
    // searched for the same object instead of looking at index 0.
    for (int i = 0; i < 3; ++i) keptStill |= technique->GetRestoreState(i) == kept;
    EXPECT_TRUE(keptStill);
}

TEST(Technique, WithoutPassesSavesAndRestoresNothing) {
    // With a renderer present, the empty log must come from the empty restore list and not from
    // the lack of anything to call.
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Core::RefPtr<Technique> technique = Make<Technique>();
    technique->BuildRestoreStates();
    EXPECT_EQ(technique->GetRestoreStateCount(), 0);
    technique->SaveStates();
    technique->RestoreStates();
    EXPECT_TRUE(renderer->GetCalls().empty());
    EXPECT_FALSE(technique->GetPass(0));
}

// A pass touching seven kinds of state, set away from the renderer's initial values.
Core::RefPtr<Technique> BusyTechnique() {
    Core::RefPtr<Pass> pass = Make<Pass>();
    Core::RefPtr<CurrentColorState> color = Make<CurrentColorState>();
    color->color = Math::Color(0.5f, 0.25f, 0.75f, 0.5f);
    // The colour goes in first and so stands at index 0. The clone test casts state 0 to
    // CurrentColorState and depends on this order.
    pass->AddState(color);
    Core::RefPtr<TextureUnit0State> unit = Make<TextureUnit0State>();
    unit->enabled = true;
    unit->environment = kTextureModulate;
    unit->filter = kFilterLinear;
    unit->wrapS = unit->wrapT = kWrapClampToEdge;
    pass->AddState(unit);
    pass->AddState(DepthState(kCompareLessEqual, false));
    Core::RefPtr<AlphaBlendingState> blending = Make<AlphaBlendingState>();
    blending->enabled = true;
    // The destination factor is left alone, so this state describes itself as "blending on=1 src=1
    // dst=7".
    blending->sourceFactor = kBlendOne;
    pass->AddState(blending);
    Core::RefPtr<AlphaTestingState> alphaTest = Make<AlphaTestingState>();
    alphaTest->enabled = true;
    alphaTest->function = kCompareNotEqual;
    pass->AddState(alphaTest);
    Core::RefPtr<CullingState> culling = Make<CullingState>();
    culling->enabled = false;
    pass->AddState(culling);
    Core::RefPtr<LightingState> lighting = Make<LightingState>();
    lighting->enabled = true;
    pass->AddState(lighting);
    Core::RefPtr<Technique> technique = Make<Technique>();
    technique->AddPass(pass);
    // Has to follow AddPass, which does not build the restore list itself. Without this call
    // SaveStates and RestoreStates would have nothing to work on.
    technique->BuildRestoreStates();
    return technique;
}

TEST(Technique, SaveApplyRestoreLeavesTheRememberedStateAsBefore) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    // Something other than the initial values, so that restoring to defaults would show.
    DepthBufferState depth;
    depth.function = kCompareGreater;
    renderer->SetDepthBufferState(depth);
    renderer->SetColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    FogState fog;
    fog.enabled = true;
    renderer->SetFogState(fog);

    Core::RefPtr<Technique> technique = BusyTechnique();
    Core::RefPtr<Pass> pass = technique->GetPass(0);
    const std::vector<std::string> passBefore = DescribePass(*pass);
    const std::vector<std::string> before = DescribeRendererFor(*technique, *renderer);
    // One entry for each of the seven state classes that BusyTechnique adds. The assertion guards
    // against two empty lists comparing equal further down.
    ASSERT_EQ(before.size(), 7u);

    // The fog set above is logged as "SetFogState". Left in the log, it would make the loop over
    // untouched kinds fail.
    renderer->ClearCalls();
    // Saving has to come before Apply. The other way round, the restore list would hold the pass's
    // own values and restoring would keep them in force.
    technique->SaveStates();
    pass->Apply();
    // What the draw would see: exactly the pass's values, in every kind the pass names.
    std::vector<std::string> during = DescribeRendererFor(*technique, *renderer);
    std::vector<std::string> expected = DescribePass(*pass);
    // One list follows the technique's restore order and the other the pass's order, so both are
    // sorted before they are compared.
    std::sort(during.begin(), during.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(during, expected);
    technique->RestoreStates();

    // No sorting is needed here, since both lists are made for the same technique and so name the
    // kinds in the same order.
    EXPECT_EQ(DescribeRendererFor(*technique, *renderer), before);
    EXPECT_EQ(DescribePass(*pass), passBefore);   // applying never changes the pass
    // Kinds the pass does not touch are neither saved nor restored.
    for (const std::string& call : renderer->GetCalls()) {
        for (const char* untouched : {"FogState", "ScissorState", "Material", "StencilBufferState", "TextureUnit1State"})
            EXPECT_FALSE(IsGetterOrSetterOf(call, untouched)) << call;
    }
    FogState fogAfter;
    renderer->GetFogState(fogAfter);
    EXPECT_TRUE(fogAfter.enabled);
}

TEST(Technique, SavesIntoTheRestoreListInListOrder) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    Core::RefPtr<Technique> technique = BusyTechnique();
    technique->SaveStates();
    // GetCalls returns a reference to the live log, so the lines are copied before ClearCalls
    // empties it.
    std::vector<std::string> saved = renderer->GetCalls();
    renderer->ClearCalls();
    technique->RestoreStates();
    ASSERT_EQ(saved.size(), 7u);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // "GetXState" is followed, one for one, by "SetXState"; the colour by SetColor(...).
        const std::string set = renderer->GetCalls()[i];
        // Strips "Set" or "Get" and any arguments. For "SetColor(0,0,0,1)" the parenthesis is at
        // 8, so 5 characters from position 3 give "Color", matching "GetColor" without its prefix.
        // For a name without a parenthesis, find gives npos and substr simply runs to the end.
        EXPECT_EQ(set.substr(3, set.find('(') - 3), saved[i].substr(3)) << set;
    }
}

TEST(Effect, StartsEmptyAndIgnoresSlotsOutsideItsThirtyTwo) {
    Core::RefPtr<Effect> effect = Make<Effect>();
    EXPECT_EQ(effect->GetTechniqueCount(), 0);
    EXPECT_FALSE(effect->GetTechnique(0));
    EXPECT_FALSE(effect->blended);
    EXPECT_EQ(effect->reserved, 0.0f);
    Core::RefPtr<ITexture> texture(new FakeTexture("t.png"));
    for (int slot = 0; slot < Effect::kTextureSlots; ++slot) EXPECT_FALSE(effect->GetTexture(slot));
    // 32 and -1 are the nearest values outside 0 to 31. The count of 1 that follows shows that
    // neither call kept a reference.
    effect->SetTexture(32, texture);
    effect->SetTexture(-1, texture);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_FALSE(effect->GetTexture(32));
    effect->SetTexture(31, texture);
    EXPECT_EQ(effect->GetTexture(31).Get(), texture.Get());
    // Setting an empty pointer clears the slot and gives up its reference, which brings the count
    // back to the local owner.
    effect->SetTexture(31, Core::RefPtr<ITexture>());
    EXPECT_EQ(texture->GetRefCount(), 1);
}

TEST(Effect, CloneSharesOnlyItsTextures) {
    Core::RefPtr<Effect> source = Make<Effect>();
    Core::RefPtr<Technique> technique = BusyTechnique();
    source->AddTechnique(technique);
    source->blended = true;
    source->reserved = 2.5f;
    Core::RefPtr<ITexture> texture(new FakeTexture("atlas.png"));
    source->SetTexture(1, texture);

    Core::RefPtr<Effect> clone(source->Clone());
    EXPECT_TRUE(clone->blended);
    EXPECT_EQ(clone->reserved, 2.5f);
    EXPECT_EQ(clone->GetTexture(1).Get(), texture.Get());
    // Three owners: the local pointer, the source's slot and the clone's slot.
    EXPECT_EQ(texture->GetRefCount(), 3);
    ASSERT_EQ(clone->GetTechniqueCount(), 1);
    Core::RefPtr<Technique> copied = clone->GetTechnique(0);
    EXPECT_NE(copied.Get(), technique.Get());
    ASSERT_EQ(copied->GetPassCount(), 1);
    EXPECT_NE(copied->GetPass(0).Get(), technique->GetPass(0).Get());
    EXPECT_EQ(DescribePass(*copied->GetPass(0)), DescribePass(*technique->GetPass(0)));
    // The clone comes with its restore list filled; nothing here calls BuildRestoreStates on it.
    ASSERT_EQ(copied->GetRestoreStateCount(), technique->GetRestoreStateCount());
    for (int i = 0; i < copied->GetPass(0)->GetStateCount(); ++i)
        EXPECT_NE(copied->GetPass(0)->GetState(i).Get(), technique->GetPass(0)->GetState(i).Get());
    for (int i = 0; i < copied->GetRestoreStateCount(); ++i) {
        EXPECT_NE(copied->GetRestoreState(i).Get(), technique->GetRestoreState(i).Get());
        EXPECT_EQ(Describe(*copied->GetRestoreState(i)), Describe(*technique->GetRestoreState(i)));
    }

    // Changing the clone's state leaves the source's alone.
    const std::string sourceFirst = Describe(*technique->GetPass(0)->GetState(0));
    // The cast holds because BusyTechnique puts the colour state at index 0 and the clone keeps
    // the order of the states.
    static_cast<CurrentColorState*>(copied->GetPass(0)->GetState(0).Get())->color = Math::Color(0, 0, 0, 0);
    EXPECT_EQ(Describe(*technique->GetPass(0)->GetState(0)), sourceFirst);

    // Releasing the effects releases their textures.
    clone.Release();
    EXPECT_EQ(texture->GetRefCount(), 2);
    // Both techniques are still held by local pointers here, yet the count falls to 1, so the
    // references belonged to the effects' slots and not to their techniques.
    source.Release();
    EXPECT_EQ(texture->GetRefCount(), 1);
}

// Describes the pass before and after the call. This is the counterpart of the particle effect,
// where the same call does write into the pass.
TEST(Effect, UpdateStatesOfAPlainEffectChangesNothing) {
    Core::RefPtr<Effect> effect = Effect::CreateDefaultEffect();
    const std::vector<std::string> before = DescribePass(*effect->GetTechnique(0)->GetPass(0));
    effect->UpdateStates();
    EXPECT_EQ(DescribePass(*effect->GetTechnique(0)->GetPass(0)), before);
}

TEST(ParticleEffect, UpdateStatesWritesTheFactorsIntoThePassesBlendingState) {
    Core::RefPtr<ParticleEffect> effect = Effect::CreateParticleEffect();
    EXPECT_EQ(effect->sourceFactor, kBlendSourceAlpha);
    EXPECT_EQ(effect->destinationFactor, kBlendOneMinusSourceAlpha);
    Core::RefPtr<Pass> pass = effect->GetTechnique(0)->GetPass(0);
    // The effect's blendingState and the pass's fourth state are one object. That link is how
    // factors written by UpdateStates reach the pass.
    EXPECT_EQ(pass->GetState(3).Get(), effect->blendingState.Get());

    effect->sourceFactor = kBlendOne;
    effect->destinationFactor = kBlendOne;
    effect->UpdateStates();
    EXPECT_EQ(Describe(*pass->GetState(3)), "blending on=1 src=1 dst=1");
    effect->blendingState->enabled = false;
    effect->sourceFactor = kBlendZero;
    // Only the factors are written. The state stays off as set directly above, and dst=1 is still
    // the destination factor from the earlier change.
    effect->UpdateStates();
    EXPECT_EQ(Describe(*pass->GetState(3)), "blending on=0 src=0 dst=1");
}

TEST(ParticleEffect, CloneKeepsTheFactorsAndLinksNoBlendingState) {
    Core::RefPtr<ParticleEffect> effect = Effect::CreateParticleEffect();
    // UpdateStates is not called on the source after this, so the two new factors are set on the
    // effect without being written to its pass here.
    effect->sourceFactor = kBlendDestinationColor;
    effect->destinationFactor = kBlendZero;
    Core::RefPtr<ParticleEffect> clone(effect->Clone());
    EXPECT_EQ(clone->sourceFactor, kBlendDestinationColor);
    EXPECT_EQ(clone->destinationFactor, kBlendZero);
    EXPECT_TRUE(clone->blended);
    EXPECT_FALSE(clone->blendingState);
    // Unlinked, UpdateStates has nothing to write to and leaves the cloned pass alone.
    const std::vector<std::string> before = DescribePass(*clone->GetTechnique(0)->GetPass(0));
    clone->UpdateStates();
    EXPECT_EQ(DescribePass(*clone->GetTechnique(0)->GetPass(0)), before);
    // The clone's fourth state is an object of its own; if it were shared, UpdateStates on the
    // source would change the clone's pass too.
    EXPECT_NE(clone->GetTechnique(0)->GetPass(0)->GetState(3).Get(), effect->blendingState.Get());
}

}  // namespace
}  // namespace Renderer
