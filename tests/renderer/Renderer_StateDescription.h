/*
 * Turns render states into text that tests can compare and print. Describe finds the concrete
 * class of a state and writes a tag followed by its fields; DescribePass does this for a pass in
 * order, and DescribeRendererFor for values captured from a fake renderer. Nothing is kept between
 * calls. Tests spell these lines out literally and take the tag up to the first space as the
 * class, so changing a label, space or field order changes what they must expect.
 */
#pragma once
// One line of text per render state: its class and every value it holds, so that tests compare
// states, and whole passes, as readable strings.
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "renderer/Renderer_FakeRenderer.h"
#include "renderer/Renderer_Pass.h"
#include "renderer/Renderer_State.h"
#include "renderer/Renderer_Technique.h"

namespace Renderer {

// A stream prints six significant digits by default, so 0.2f reads as 0.2, and values that differ
// only beyond those digits give the same text.
inline std::string DescribeColor(const Math::Color& c) {
    std::ostringstream out;
    out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
    return out.str();
}

// The texture units share the fields of TexturingState, so one function serves them all; the
// caller passes the tag, which alone tells two units with equal values apart.
inline std::string DescribeUnit(const char* name, const TexturingState& s) {
    std::ostringstream out;
    out << name << " on=" << s.enabled << " env=" << s.environment << " filter=" << s.filter << " wrap=" << s.wrapS
        << "," << s.wrapT << " reserved=" << s.unitReserved << " gen=" << s.generateCoordinates
        << " 1d=" << s.oneDimensional;
    return out.str();
}

// Class name and values of any of the engine's state classes.
inline std::string Describe(const State& state) {
    std::ostringstream out;
    // The pointer form of dynamic_cast gives null on a mismatch, so control falls through to the
    // next class. The first match wins: a class derived from another one listed here must be
    // tested before its base.
    if (auto* s = dynamic_cast<const Material*>(&state)) {
        out << "material " << DescribeColor(s->ambient) << DescribeColor(s->diffuse) << DescribeColor(s->specular)
            << DescribeColor(s->emission) << " " << s->shininess;
    } else if (auto* s = dynamic_cast<const NormalizeNormalsState*>(&state)) {
        out << "normalize on=" << s->enabled;
    } else if (auto* s = dynamic_cast<const LightingState*>(&state)) {
        out << "lighting on=" << s->enabled << " ambient=" << DescribeColor(s->ambient) << " local=" << s->localViewer;
    } else if (auto* s = dynamic_cast<const TextureUnit0State*>(&state)) {
        out << DescribeUnit("unit0", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit1State*>(&state)) {
        out << DescribeUnit("unit1", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit2State*>(&state)) {
        out << DescribeUnit("unit2", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit3State*>(&state)) {
        out << DescribeUnit("unit3", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit4State*>(&state)) {
        out << DescribeUnit("unit4", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit5State*>(&state)) {
        out << DescribeUnit("unit5", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit6State*>(&state)) {
        out << DescribeUnit("unit6", *s);
    } else if (auto* s = dynamic_cast<const TextureUnit7State*>(&state)) {
        out << DescribeUnit("unit7", *s);
    } else if (auto* s = dynamic_cast<const LineState*>(&state)) {
        out << "line width=" << s->width;
    } else if (auto* s = dynamic_cast<const PointState*>(&state)) {
        out << "point size=" << s->size;
    } else if (auto* s = dynamic_cast<const DitheringState*>(&state)) {
        out << "dithering on=" << s->enabled;
    } else if (auto* s = dynamic_cast<const TriangleOffsetState*>(&state)) {
        out << "offset on=" << s->enabled << " " << s->factor << "," << s->units;
    } else if (auto* s = dynamic_cast<const StencilBufferState*>(&state)) {
        out << "stencil on=" << s->enabled << " func=" << s->function << " ops=" << s->failOperation << ","
            << s->depthFailOperation << "," << s->passOperation << " ref=" << s->reference << " masks=" << s->compareMask
            << "," << s->writeMask;
    } else if (auto* s = dynamic_cast<const DepthBufferState*>(&state)) {
        // With function 1, testing on and writing off this gives "depth func=1 test=1 write=0".
        out << "depth func=" << s->function << " test=" << s->testEnabled << " write=" << s->writeEnabled;
    } else if (auto* s = dynamic_cast<const ShadingState*>(&state)) {
        out << "shading mode=" << s->mode;
    } else if (auto* s = dynamic_cast<const FillingState*>(&state)) {
        out << "filling mode=" << s->mode;
    } else if (auto* s = dynamic_cast<const FogState*>(&state)) {
        out << "fog on=" << s->enabled << " mode=" << s->mode << " " << DescribeColor(s->color) << " " << s->start
            << "," << s->end << "," << s->density;
    } else if (auto* s = dynamic_cast<const CullingState*>(&state)) {
        out << "culling on=" << s->enabled << " face=" << s->face;
    } else if (auto* s = dynamic_cast<const AlphaTestingState*>(&state)) {
        out << "alphatest on=" << s->enabled << " func=" << s->function << " ref=" << s->reference;
    } else if (auto* s = dynamic_cast<const AlphaBlendingState*>(&state)) {
        out << "blending on=" << s->enabled << " src=" << s->sourceFactor << " dst=" << s->destinationFactor;
    } else if (auto* s = dynamic_cast<const ScissorState*>(&state)) {
        out << "scissor on=" << s->enabled << " " << s->x << "," << s->y << "," << s->width << "," << s->height;
    } else if (auto* s = dynamic_cast<const ColorMaskState*>(&state)) {
        // The four values run together without separators: 1, 1, 1, 0 reads "mask 1110".
        out << "mask " << s->red << s->green << s->blue << s->alpha;
    } else if (auto* s = dynamic_cast<const CurrentColorState*>(&state)) {
        out << "color " << DescribeColor(s->color);
    } else {
        // A class without a branch above gives the bare word and none of its values, so two such
        // states compare equal. A new state class needs its own branch before its values count in
        // a comparison.
        out << "state";
    }
    // Added for any class, and only when the field is not zero, so the usual expected strings need
    // not mention it.
    out << (state.reserved != 0 ? " reserved" : "");
    return out.str();
}

inline std::vector<std::string> DescribePass(const Pass& pass) {
    std::vector<std::string> lines;
    // The handle returned by GetState lasts until the end of the full expression, so the state
    // stays referenced while Describe reads it.
    for (int i = 0; i < pass.GetStateCount(); ++i) lines.push_back(Describe(*pass.GetState(i)));
    return lines;
}

// The renderer's remembered values of every class the restore list of `technique` names.
inline std::vector<std::string> DescribeRendererFor(const Technique& technique, FakeRenderer& renderer) {
    std::vector<std::string> lines;
    for (int i = 0; i < technique.GetRestoreStateCount(); ++i) {
        // The clone has the concrete class of the restore state, which decides what is captured.
        // Capturing into it, not into the technique's own state, keeps the values that
        // RestoreStates relies on.
        Core::RefPtr<State> probe(technique.GetRestoreState(i)->Clone());
        probe->Capture(renderer);
        lines.push_back(Describe(*probe));
    }
    // Lines follow the restore list, so two results for the same technique match up entry by
    // entry, as when taken before and after drawing.
    return lines;
}

}  // namespace Renderer
