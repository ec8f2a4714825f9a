#pragma once
// Reading the fake renderer's call log as a list of draws: which item was drawn (the first
// channel of the last colour set before the draw) and with which effect (the marker state whose
// value was saved last before it). Tests tag effects with marker states of classes no preset
// uses, so that the log tells the queue's effects apart.
#include <map>
#include <string>
#include <vector>

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace Engine {

struct DrawRecord {
    int id;
    std::string effect;
    bool operator==(const DrawRecord& other) const { return id == other.id && effect == other.effect; }
};

inline std::ostream& operator<<(std::ostream& out, const DrawRecord& draw) {
    return out << "{" << draw.id << "," << draw.effect << "}";
}

// Adds `marker` to the pass of `effect` and rebuilds its restore list.
inline void TagEffect(const Core::RefPtr<Renderer::Effect>& effect, Renderer::State* marker) {
    Core::RefPtr<Renderer::Technique> technique = effect->GetTechnique(0);
    technique->GetPass(0)->AddState(Core::RefPtr<Renderer::State>(marker));
    technique->BuildRestoreStates();
}

// Marker getters as the fake renderer logs them, with the name each stands for.
inline const std::map<std::string, std::string>& EffectMarkers() {
    static const std::map<std::string, std::string> markers = {
        {"GetLineState", "line"},         {"GetPointState", "point"},         {"GetDitheringState", "quad"},
        {"GetShadingState", "particle"},  {"GetFillingState", "background"}, {"GetFogState", "own"},
        {"GetStencilBufferState", "ownBlended"}, {"GetTriangleOffsetState", "other"},
    };
    return markers;
}

inline std::vector<DrawRecord> DrawsIn(const std::vector<std::string>& calls) {
    std::vector<DrawRecord> draws;
    int id = -1;
    std::string effect = "none";
    for (const std::string& call : calls) {
        if (call.compare(0, 9, "SetColor(") == 0) {
            id = std::stoi(call.substr(9));
        } else if (call.compare(0, 9, "Elements(") == 0) {
            draws.push_back(DrawRecord{id, effect});
        } else {
            const auto marker = EffectMarkers().find(call);
            if (marker != EffectMarkers().end()) effect = marker->second;
        }
    }
    return draws;
}

inline std::vector<int> DrawnIds(const std::vector<std::string>& calls) {
    std::vector<int> ids;
    for (const DrawRecord& draw : DrawsIn(calls)) ids.push_back(draw.id);
    return ids;
}

}  // namespace Engine
