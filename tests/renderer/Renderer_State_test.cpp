// Render states: the table of constructed and default values, clones, and applying and capturing
// through the recording fake renderer.
#include <gtest/gtest.h>

#include <typeinfo>

#include "renderer/Renderer_FakeRenderer.h"
#include "renderer/Renderer_State.h"

namespace Renderer {
namespace {

// Expected colours for the default checks below. Dim grey is the ambient value that both
// LightingState and Material take by default, and white is the default of the fog colour and the
// current colour.
const Math::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Math::Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const Math::Color kDimGrey(0.2f, 0.2f, 0.2f, 1.0f);

// Every field of each class set away from its defaults; `seed` makes two different fillings.
void Scramble(Material& s, int seed) {
    // The seed moves one channel of each colour, so two fillings differ in all of them: seed 1
    // gives an ambient red of 0.1, seed 2 gives 0.2. The reserved integer becomes 7 or 14, away
    // from its initial 0.
    s.ambient = Math::Color(0.1f * seed, 0.2f, 0.3f, 0.4f);
    s.diffuse = Math::Color(0.5f, 0.1f * seed, 0.7f, 0.8f);
    s.specular = Math::Color(0.9f, 0.8f, 0.1f * seed, 0.6f);
    s.emission = Math::Color(0.5f, 0.4f, 0.3f, 0.1f * seed);
    s.shininess = 10.0f * seed;
    s.reserved = 7 * seed;
}
// The flag is true for any seed, so two fillings of this class are told apart by the reserved
// integer alone.
void Scramble(NormalizeNormalsState& s, int seed) { s.enabled = true, s.reserved = seed; }
void Scramble(LightingState& s, int seed) {
    s.ambient = Math::Color(0.3f, 0.1f * seed, 0.5f, 0.5f);
    s.localViewer = false;
    s.enabled = true;
    s.reserved = seed;
}
// Taking the base class by reference lets this one overload fill all eight texture unit classes.
// The seed shows up in unitReserved (41 for seed 1, 42 for seed 2) and in reserved; the enums and
// flags are the same in each filling.
void Scramble(TexturingState& s, int seed) {
    s.environment = kTextureModulate;
    s.filter = kFilterLinear;
    s.wrapS = kWrapClampToEdge;
    s.wrapT = kWrapClampToBorder;
    s.unitReserved = 40 + seed;
    s.enabled = true;
    s.generateCoordinates = true;
    s.oneDimensional = true;
    s.reserved = seed;
}
void Scramble(LineState& s, int seed) { s.width = 2.5f * seed, s.reserved = seed; }
void Scramble(PointState& s, int seed) { s.size = 3.5f * seed, s.reserved = seed; }
// Dithering starts out enabled, so false is the value that differs from the default here, unlike
// most of the other flags.
void Scramble(DitheringState& s, int seed) { s.enabled = false, s.reserved = seed; }
void Scramble(TriangleOffsetState& s, int seed) {
    s.factor = -1.0f * seed;
    s.units = -2.0f * seed;
    s.enabled = true;
    s.reserved = seed;
}
// Reference and compare mask scale with the seed: seed 1 gives 3 and 0x0F, seed 2 gives 6 and
// 0x1E. Both masks stay away from the default of all 32 bits set.
void Scramble(StencilBufferState& s, int seed) {
    s.function = kCompareNotEqual;
    s.failOperation = kStencilZero;
    s.depthFailOperation = kStencilReplace;
    s.passOperation = kStencilInvert;
    s.reference = 3 * seed;
    s.compareMask = 0x0Fu * static_cast<unsigned>(seed);
    s.writeMask = 0xF0u;
    s.enabled = true;
    s.reserved = seed;
}
// Testing and writing are both on by default, so both are turned off here.
void Scramble(DepthBufferState& s, int seed) {
    s.function = kCompareGreaterEqual;
    s.testEnabled = false;
    s.writeEnabled = false;
    s.reserved = seed;
}
void Scramble(ShadingState& s, int seed) { s.mode = kShadeFlat, s.reserved = seed; }
void Scramble(FillingState& s, int seed) { s.mode = kFillLines, s.reserved = seed; }
void Scramble(FogState& s, int seed) {
    s.mode = kFogSquaredExponential;
    s.color = Math::Color(0.1f * seed, 0.2f, 0.3f, 0.4f);
    s.start = 5.0f * seed;
    s.end = 50.0f;
    s.density = 0.25f;
    s.enabled = true;
    s.reserved = seed;
}
// Culling is enabled with back faces by default, hence the front face and a cleared flag.
void Scramble(CullingState& s, int seed) { s.face = kCullFront, s.enabled = false, s.reserved = seed; }
void Scramble(AlphaTestingState& s, int seed) {
    s.function = kCompareGreater;
    s.reference = 0.1f * seed;
    s.enabled = true;
    s.reserved = seed;
}
void Scramble(AlphaBlendingState& s, int seed) {
    s.sourceFactor = kBlendOne;
    s.destinationFactor = kBlendDestinationColor;
    s.enabled = true;
    s.reserved = seed;
}
void Scramble(ScissorState& s, int seed) {
    s.x = 10 * seed;
    s.y = 20;
    s.width = 300;
    s.height = 200;
    s.enabled = true;
    s.reserved = seed;
}
// Four booleans leave little room for two fillings, so green follows the parity of the seed: seed
// 1 gives false, seed 2 gives true. Callers that need two different fillings must pass one odd and
// one even seed, as the tests do with 1 and 2, and with 3 and 4. The reserved integer is not
// touched.
void Scramble(ColorMaskState& s, int seed) { s.red = false, s.green = seed % 2 == 0, s.blue = false, s.alpha = false; }
// Blue alone carries the seed, 0.1 against 0.2, and the reserved integer keeps the value it had.
void Scramble(CurrentColorState& s, int seed) { s.color = Math::Color(0.25f, 0.5f, 0.1f * seed, 0.5f); }

// Field by field, the base's reserved integer included.
bool Same(const Material& a, const Material& b) {
    // Floats are compared with no tolerance, because a state that goes to the renderer and back
    // should return the very values it was given. A field added to a state class has to be added
    // both here and in Scramble, or the typed tests will not notice it being lost.
    return a.reserved == b.reserved && a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.emission == b.emission && a.shininess == b.shininess;
}
bool Same(const NormalizeNormalsState& a, const NormalizeNormalsState& b) {
    return a.reserved == b.reserved && a.enabled == b.enabled;
}
bool Same(const LightingState& a, const LightingState& b) {
    return a.reserved == b.reserved && a.ambient == b.ambient && a.localViewer == b.localViewer && a.enabled == b.enabled;
}
// Serves all eight texture unit classes through their base, so it cannot tell unit 3 from unit 4.
// The clone test therefore compares typeid as well.
bool Same(const TexturingState& a, const TexturingState& b) {
    return a.reserved == b.reserved && a.environment == b.environment && a.filter == b.filter && a.wrapS == b.wrapS &&
           a.wrapT == b.wrapT && a.unitReserved == b.unitReserved && a.enabled == b.enabled &&
           a.generateCoordinates == b.generateCoordinates && a.oneDimensional == b.oneDimensional;
}
bool Same(const LineState& a, const LineState& b) { return a.reserved == b.reserved && a.width == b.width; }
bool Same(const PointState& a, const PointState& b) { return a.reserved == b.reserved && a.size == b.size; }
bool Same(const DitheringState& a, const DitheringState& b) { return a.reserved == b.reserved && a.enabled == b.enabled; }
bool Same(const TriangleOffsetState& a, const TriangleOffsetState& b) {
    return a.reserved == b.reserved && a.factor == b.factor && a.units == b.units && a.enabled == b.enabled;
}
bool Same(const StencilBufferState& a, const StencilBufferState& b) {
    return a.reserved == b.reserved && a.function == b.function && a.failOperation == b.failOperation &&
           a.depthFailOperation == b.depthFailOperation && a.passOperation == b.passOperation &&
           a.reference == b.reference && a.compareMask == b.compareMask && a.writeMask == b.writeMask &&
           a.enabled == b.enabled;
}
bool Same(const DepthBufferState& a, const DepthBufferState& b) {
    return a.reserved == b.reserved && a.function == b.function && a.testEnabled == b.testEnabled &&
           a.writeEnabled == b.writeEnabled;
}
bool Same(const ShadingState& a, const ShadingState& b) { return a.reserved == b.reserved && a.mode == b.mode; }
bool Same(const FillingState& a, const FillingState& b) { return a.reserved == b.reserved && a.mode == b.mode; }
bool Same(const FogState& a, const FogState& b) {
    return a.reserved == b.reserved && a.mode == b.mode && a.color == b.color && a.start == b.start && a.end == b.end &&
           a.density == b.density && a.enabled == b.enabled;
}
bool Same(const CullingState& a, const CullingState& b) {
    return a.reserved == b.reserved && a.face == b.face && a.enabled == b.enabled;
}
bool Same(const AlphaTestingState& a, const AlphaTestingState& b) {
    return a.reserved == b.reserved && a.function == b.function && a.reference == b.reference && a.enabled == b.enabled;
}
bool Same(const AlphaBlendingState& a, const AlphaBlendingState& b) {
    return a.reserved == b.reserved && a.sourceFactor == b.sourceFactor && a.destinationFactor == b.destinationFactor &&
           a.enabled == b.enabled;
}
bool Same(const ScissorState& a, const ScissorState& b) {
    return a.reserved == b.reserved && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.enabled == b.enabled;
}
bool Same(const ColorMaskState& a, const ColorMaskState& b) {
    return a.reserved == b.reserved && a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
bool Same(const CurrentColorState& a, const CurrentColorState& b) { return a.reserved == b.reserved && a.color == b.color; }

// Four colours and a shininess, as the constructor asks. The ambient colour is black here, while
// SetDefaults sets dim grey, so a Material made this way is not in its default state.
Material MakeMaterial() { return Material(kBlack, kBlack, kBlack, kBlack, 0.0f); }

// Gives the typed tests one way to build any state class: by default construction, except for
// Material, which has the specialization below.
template <class T>
T Make() {
    return T();
}
// An explicit specialization must be declared before the first use that would instantiate the
// general template, so this has to stay above the typed tests.
template <>
Material Make<Material>() {
    return MakeMaterial();
}

// Every class of state with its setter and getter names.
template <class T>
struct Kind;
// The general Kind is declared but not defined, so a class added to StateClasses without a
// TAV_KIND line fails to compile as soon as a test asks for its setter or getter name.
#define TAV_KIND(Type, Setter, Getter)                \
    template <>                                       \
    struct Kind<Type> {                               \
        static constexpr const char* kSetter = Setter; \
        static constexpr const char* kGetter = Getter; \
    };
// The strings must match the names under which the fake renderer records its calls, since
// CountCalls looks them up by text. CurrentColorState departs from the pattern: it goes through
// SetColor and GetColor.
TAV_KIND(Material, "SetMaterial", "GetMaterial")
TAV_KIND(NormalizeNormalsState, "SetNormalizeNormalsState", "GetNormalizeNormalsState")
TAV_KIND(LightingState, "SetLightingState", "GetLightingState")
TAV_KIND(TextureUnit0State, "SetTextureUnit0State", "GetTextureUnit0State")
TAV_KIND(TextureUnit1State, "SetTextureUnit1State", "GetTextureUnit1State")
TAV_KIND(TextureUnit2State, "SetTextureUnit2State", "GetTextureUnit2State")
TAV_KIND(TextureUnit3State, "SetTextureUnit3State", "GetTextureUnit3State")
TAV_KIND(TextureUnit4State, "SetTextureUnit4State", "GetTextureUnit4State")
TAV_KIND(TextureUnit5State, "SetTextureUnit5State", "GetTextureUnit5State")
TAV_KIND(TextureUnit6State, "SetTextureUnit6State", "GetTextureUnit6State")
TAV_KIND(TextureUnit7State, "SetTextureUnit7State", "GetTextureUnit7State")
TAV_KIND(LineState, "SetLineState", "GetLineState")
TAV_KIND(PointState, "SetPointState", "GetPointState")
TAV_KIND(DitheringState, "SetDitheringState", "GetDitheringState")
TAV_KIND(TriangleOffsetState, "SetTriangleOffsetState", "GetTriangleOffsetState")
TAV_KIND(StencilBufferState, "SetStencilBufferState", "GetStencilBufferState")
TAV_KIND(DepthBufferState, "SetDepthBufferState", "GetDepthBufferState")
TAV_KIND(ShadingState, "SetShadingState", "GetShadingState")
TAV_KIND(FillingState, "SetFillingState", "GetFillingState")
TAV_KIND(FogState, "SetFogState", "GetFogState")
TAV_KIND(CullingState, "SetCullingState", "GetCullingState")
TAV_KIND(AlphaTestingState, "SetAlphaTestingState", "GetAlphaTestingState")
TAV_KIND(AlphaBlendingState, "SetAlphaBlendingState", "GetAlphaBlendingState")
TAV_KIND(ScissorState, "SetScissorState", "GetScissorState")
TAV_KIND(ColorMaskState, "SetColorMaskState", "GetColorMaskState")
TAV_KIND(CurrentColorState, "SetColor", "GetColor")
#undef TAV_KIND

template <class T>
class EveryState : public ::testing::Test {};

using StateClasses =
    ::testing::Types<Material, NormalizeNormalsState, LightingState, TextureUnit0State, TextureUnit1State,
                     TextureUnit2State, TextureUnit3State, TextureUnit4State, TextureUnit5State, TextureUnit6State,
                     TextureUnit7State, LineState, PointState, DitheringState, TriangleOffsetState, StencilBufferState,
                     DepthBufferState, ShadingState, FillingState, FogState, CullingState, AlphaTestingState,
                     AlphaBlendingState, ScissorState, ColorMaskState, CurrentColorState>;
// Runs each TYPED_TEST below once for each of the 26 classes in the list, with TypeParam standing
// for the class.
TYPED_TEST_SUITE(EveryState, StateClasses);

// A round trip: the state is written to the renderer, a clone is filled with other values, and
// capturing must bring the first values back. A field that either Apply or Capture leaves out
// keeps its seed 2 value in the clone and fails the last check, provided the seed changes that
// field.
TYPED_TEST(EveryState, ApplyThenCaptureIntoAClonedStateReturnsEveryField) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    TypeParam state = Make<TypeParam>();
    Scramble(state, 1);
    state.Apply(*renderer);
    EXPECT_EQ(renderer->CountCalls(Kind<TypeParam>::kSetter), 1);

    // The reference owns the clone; the pointer from dynamic_cast below merely borrows it and is
    // valid as long as copy lives.
    Core::RefPtr<State> copy(state.Clone());
    auto* clone = dynamic_cast<TypeParam*>(copy.Get());
    // Has to be an ASSERT, since the pointer is dereferenced on the next line.
    ASSERT_NE(clone, nullptr);
    Scramble(*clone, 2);
    // Guards the test itself: if the two fillings were equal, a Capture that did nothing would
    // pass.
    ASSERT_FALSE(Same(*clone, state));
    clone->Capture(*renderer);
    EXPECT_EQ(renderer->CountCalls(Kind<TypeParam>::kGetter), 1);
    EXPECT_TRUE(Same(*clone, state));
}

// The source lives on the heap because its reference count is raised and then brought down to zero
// by hand.
TYPED_TEST(EveryState, CloneIsAnUncountedCopyOfTheSameClassSharingNothing) {
    TypeParam* state = new TypeParam(Make<TypeParam>());
    Scramble(*state, 3);
    // Raises the count of the source so that a copied count would show: the check below would then
    // see at least 6 instead of 1.
    for (int i = 0; i < 5; ++i) state->AddRef();
    Core::RefPtr<State> copy(state->Clone());
    EXPECT_EQ(copy->GetRefCount(), 1);   // 0 from Clone, 1 from this reference
    // Applied to a reference to a polymorphic object, typeid gives the dynamic class. This catches
    // a class that inherits Clone from its base and so returns an object of the wrong type.
    const State& cloned = *copy;
    EXPECT_EQ(typeid(cloned), typeid(TypeParam));
    EXPECT_TRUE(Same(static_cast<TypeParam&>(*copy), *state));
    // Refills the copy alone. If the two objects shared storage, the source would change along
    // with it and they would still compare equal.
    Scramble(static_cast<TypeParam&>(*copy), 4);
    EXPECT_FALSE(Same(static_cast<TypeParam&>(*copy), *state));
    // No RefPtr holds the source, so the loop gives back the references taken above until
    // ReleaseRef reports zero. The pointer must not be used after that.
    while (state->ReleaseRef() > 0) {
    }
}

// Compares with a fresh Core::Object instead of a literal, so the test follows the base class if
// its name or size changes. It fails once a state class overrides either method with a different
// answer.
TYPED_TEST(EveryState, ReportsTheBaseObjectsClassName) {
    const TypeParam state = Make<TypeParam>();
    EXPECT_STREQ(state.GetClassName(), Core::Object().GetClassName());
    EXPECT_EQ(state.GetSize(), Core::Object().GetSize());
}

// Restoring defaults is a change to the object's own fields; the values would reach a renderer
// through a later Apply.
TYPED_TEST(EveryState, SetDefaultsLeavesTheRendererAlone) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    TypeParam state = Make<TypeParam>();
    Scramble(state, 1);
    state.SetDefaults();
    EXPECT_TRUE(renderer->GetCalls().empty());
}

// Pins the constructed value of each field that the tests rely on, except those of Material, which
// has its own test below. One texture unit stands for all eight. The SetDefaults tests further
// down compare against freshly constructed objects, so a wrong constructor value would be caught
// here and not there.
TEST(StateDefaults, ConstructedValuesMatchTheTable) {
    const NormalizeNormalsState normalize;
    EXPECT_FALSE(normalize.enabled);
    const LightingState lighting;
    EXPECT_EQ(lighting.ambient, kDimGrey);
    EXPECT_TRUE(lighting.localViewer);
    EXPECT_FALSE(lighting.enabled);
    const TextureUnit5State unit;
    EXPECT_EQ(unit.environment, kTextureDecal);
    EXPECT_EQ(unit.filter, kFilterNearest);
    EXPECT_EQ(unit.wrapS, kWrapRepeat);
    EXPECT_EQ(unit.wrapT, kWrapRepeat);
    EXPECT_EQ(unit.unitReserved, 0);
    EXPECT_FALSE(unit.enabled);
    EXPECT_FALSE(unit.generateCoordinates);
    EXPECT_FALSE(unit.oneDimensional);
    EXPECT_EQ(LineState().width, 1.0f);
    EXPECT_EQ(PointState().size, 1.0f);
    EXPECT_TRUE(DitheringState().enabled);
    const TriangleOffsetState offset;
    EXPECT_EQ(offset.factor, 0.0f);
    EXPECT_EQ(offset.units, 0.0f);
    EXPECT_FALSE(offset.enabled);
    const StencilBufferState stencil;
    EXPECT_EQ(stencil.function, kCompareAlways);
    EXPECT_EQ(stencil.failOperation, kStencilKeep);
    EXPECT_EQ(stencil.depthFailOperation, kStencilKeep);
    EXPECT_EQ(stencil.passOperation, kStencilKeep);
    EXPECT_EQ(stencil.reference, 0);
    // Both masks start with all 32 bits set, so no stencil bit is excluded from comparing or
    // writing.
    EXPECT_EQ(stencil.compareMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.writeMask, 0xFFFFFFFFu);
    EXPECT_FALSE(stencil.enabled);
    const DepthBufferState depth;
    EXPECT_EQ(depth.function, kCompareLess);
    EXPECT_TRUE(depth.testEnabled);
    EXPECT_TRUE(depth.writeEnabled);
    EXPECT_EQ(ShadingState().mode, kShadeSmooth);
    EXPECT_EQ(FillingState().mode, kFillSolid);
    const FogState fog;
    EXPECT_EQ(fog.mode, kFogLinear);
    EXPECT_EQ(fog.color, kWhite);
    EXPECT_EQ(fog.start, 0.0f);
    EXPECT_EQ(fog.end, 100.0f);
    EXPECT_EQ(fog.density, 0.0f);
    EXPECT_FALSE(fog.enabled);
    const CullingState culling;
    EXPECT_EQ(culling.face, kCullBack);
    EXPECT_TRUE(culling.enabled);
    const AlphaTestingState alphaTest;
    EXPECT_EQ(alphaTest.function, kCompareAlways);
    EXPECT_EQ(alphaTest.reference, 0.0f);
    EXPECT_FALSE(alphaTest.enabled);
    const AlphaBlendingState blending;
    EXPECT_EQ(blending.sourceFactor, kBlendSourceAlpha);
    EXPECT_EQ(blending.destinationFactor, kBlendOneMinusSourceAlpha);
    EXPECT_FALSE(blending.enabled);
    const ScissorState scissor;
    EXPECT_EQ(scissor.x, 0);
    EXPECT_EQ(scissor.y, 0);
    EXPECT_EQ(scissor.width, 640);
    EXPECT_EQ(scissor.height, 480);
    EXPECT_FALSE(scissor.enabled);
    const ColorMaskState mask;
    EXPECT_TRUE(mask.red && mask.green && mask.blue && mask.alpha);
    EXPECT_EQ(CurrentColorState().color, kWhite);
    // The base class on its own: its reserved integer starts at zero, which the derived classes
    // inherit.
    EXPECT_EQ(State().reserved, 0);
}

// The four colours are all different, so a constructor that stored one argument in the wrong field
// would fail.
TEST(StateDefaults, MaterialStoresItsArgumentsAndDefaultsToABlackDiffuse) {
    Material material(Math::Color(0.1f, 0.2f, 0.3f, 0.4f), kWhite, kDimGrey, kBlack, 12.0f);
    EXPECT_EQ(material.ambient, Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material.diffuse, kWhite);
    EXPECT_EQ(material.specular, kDimGrey);
    EXPECT_EQ(material.emission, kBlack);
    EXPECT_EQ(material.shininess, 12.0f);
    // Ambient was set to another colour above, so finding dim grey afterwards shows that
    // SetDefaults wrote it. Emission was already black and does not change.
    material.SetDefaults();
    EXPECT_EQ(material.ambient, kDimGrey);
    EXPECT_EQ(material.diffuse, kBlack);
    EXPECT_EQ(material.specular, kBlack);
    EXPECT_EQ(material.emission, kBlack);
    EXPECT_EQ(material.shininess, 0.0f);
}

// SetDefaults after every field was changed gives the constructed values, except for the
// fields the table keeps.
template <class T>
void ExpectDefaultsAreConstructedValues() {
    // Needs a class with a default constructor. Material has none of its tests here for that
    // reason and is checked separately above.
    T state;
    Scramble(state, 1);
    // Read after Scramble, so it is 1 for most classes and still 0 for ColorMaskState and
    // CurrentColorState, whose fillings leave it alone.
    const std::int32_t reserved = state.reserved;
    state.SetDefaults();
    T constructed;
    constructed.reserved = reserved;   // derived classes leave the base's integer alone
    // Same also compares the reserved integer, which is why it was made equal first. The class
    // name is printed because a single test runs this for many classes.
    EXPECT_TRUE(Same(state, constructed)) << typeid(T).name();
}

// FogState and the texture units are left out because their SetDefaults keeps some fields; the
// next two tests cover them.
TEST(StateDefaults, SetDefaultsGivesTheConstructedValuesOfEveryPlainClass) {
    ExpectDefaultsAreConstructedValues<NormalizeNormalsState>();
    ExpectDefaultsAreConstructedValues<LightingState>();
    ExpectDefaultsAreConstructedValues<LineState>();
    ExpectDefaultsAreConstructedValues<PointState>();
    ExpectDefaultsAreConstructedValues<DitheringState>();
    ExpectDefaultsAreConstructedValues<TriangleOffsetState>();
    ExpectDefaultsAreConstructedValues<StencilBufferState>();
    ExpectDefaultsAreConstructedValues<DepthBufferState>();
    ExpectDefaultsAreConstructedValues<ShadingState>();
    ExpectDefaultsAreConstructedValues<FillingState>();
    ExpectDefaultsAreConstructedValues<CullingState>();
    ExpectDefaultsAreConstructedValues<AlphaTestingState>();
    ExpectDefaultsAreConstructedValues<AlphaBlendingState>();
    ExpectDefaultsAreConstructedValues<ScissorState>();
    ExpectDefaultsAreConstructedValues<ColorMaskState>();
    ExpectDefaultsAreConstructedValues<CurrentColorState>();
}

// The filling sets the colour to (0.1, 0.2, 0.3, 0.4), which is not the constructed white, so a
// reset of the colour would be seen. The other fields go back to their constructed values.
TEST(StateDefaults, FogKeepsItsColour) {
    FogState fog;
    Scramble(fog, 1);
    const Math::Color color = fog.color;
    fog.SetDefaults();
    EXPECT_EQ(fog.color, color);
    EXPECT_EQ(fog.mode, kFogLinear);
    EXPECT_EQ(fog.start, 0.0f);
    EXPECT_EQ(fog.end, 100.0f);
    EXPECT_EQ(fog.density, 0.0f);
    EXPECT_FALSE(fog.enabled);
}

// Scramble sets both of the kept flags to true while a new unit has them false, so finding them
// true at the end shows that SetDefaults did not write them.
TEST(StateDefaults, TextureUnitsResetSixValuesAndKeepGenerationAndDimension) {
    TextureUnit2State unit;
    Scramble(unit, 1);
    unit.SetDefaults();
    EXPECT_EQ(unit.environment, kTextureDecal);
    EXPECT_EQ(unit.filter, kFilterNearest);
    EXPECT_EQ(unit.wrapS, kWrapRepeat);
    EXPECT_EQ(unit.wrapT, kWrapRepeat);
    EXPECT_EQ(unit.unitReserved, 0);
    EXPECT_FALSE(unit.enabled);
    EXPECT_TRUE(unit.generateCoordinates);
    EXPECT_TRUE(unit.oneDimensional);
}

// A derived SetDefaults that also called the base version would turn the 9 into 0 and fail here.
// DepthBufferState stands for the derived classes; the comparison helper above makes the same
// allowance for the others.
TEST(StateDefaults, OnlyTheBaseClassResetsTheReservedInteger) {
    State base;
    base.reserved = 9;
    base.SetDefaults();
    EXPECT_EQ(base.reserved, 0);
    DepthBufferState depth;
    depth.reserved = 9;
    depth.SetDefaults();
    EXPECT_EQ(depth.reserved, 9);
}

// Getters are recorded as well as setters, so an empty list shows that the base class neither
// writes nor reads.
TEST(StateApply, TheBaseStateAppliesAndCapturesNothing) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    State state;
    state.Apply(*renderer);
    state.Capture(*renderer);
    EXPECT_TRUE(renderer->GetCalls().empty());
}

TEST(StateApply, CurrentColourGoesThroughTheColourOperations) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    // The test itself puts a colour in place for Capture to find. All four channels are exact
    // binary fractions, so the comparison below involves no rounding.
    renderer->SetColor(Math::Color(0.5f, 0.25f, 0.125f, 1.0f));
    CurrentColorState color;
    color.Capture(*renderer);
    EXPECT_EQ(color.color, Math::Color(0.5f, 0.25f, 0.125f, 1.0f));
    color.color = Math::Color(0.0f, 1.0f, 0.0f, 0.5f);
    color.Apply(*renderer);
    // This has to come before the GetColor check: reading the colour is recorded too and would
    // become the last call.
    EXPECT_EQ(renderer->GetCalls().back(), "SetColor(0,1,0,0.5)");
    EXPECT_EQ(renderer->GetColor(), Math::Color(0.0f, 1.0f, 0.0f, 0.5f));
}

// Unit 3 is written and unit 4 read back: a slot number mixed up between neighbours would make
// unit 4 come back enabled. The second unit 3 object starts from defaults, so its true and 33 can
// have come from the renderer alone.
TEST(StateApply, EachTextureUnitReachesItsOwnSlot) {
    Core::RefPtr<FakeRenderer> renderer(new FakeRenderer());
    TextureUnit3State three;
    three.enabled = true;
    three.unitReserved = 33;
    three.Apply(*renderer);
    TextureUnit4State four;
    four.Capture(*renderer);
    EXPECT_FALSE(four.enabled);
    TextureUnit3State back;
    back.Capture(*renderer);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.unitReserved, 33);
}

}  // namespace
}  // namespace Renderer
