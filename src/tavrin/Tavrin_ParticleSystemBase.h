#pragma once
// The game object that shows a fixed set of textured particles: it owns one Engine::ParticleSystem
// node under its scene node and keeps a pointer to the node's records, their number, the edge of
// the node's cubic bounding box and whether the particles live in the object's own coordinates.
// It does not move the particles (Tavrin::ParticleSystem does); it saves and loads the node's
// records, loading the texture again by its file name from Resources/ParticleSystems.
//
// The records pointer and the count always describe the node held: both change only together with
// the node. An object without a node (made by the registry before Load, or by a script with too
// few arguments) draws nothing; its node-dependent methods do nothing and answer false or 0.
//
// Not a script class of its own: its objects reach scripts as GameObject values.
#include <cstdint>
#include <string>

#include "engine/Engine_ParticleSystem.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

class Viewport;

class ParticleSystemBase : public GameObject {
    friend struct ParticleSystemBaseScript;   // its script methods
public:
    static constexpr const char* kTextureFolder = "ParticleSystems";
    // No system holds more particles than this, whoever made it: a script, a saved game or a peer.
    static constexpr std::int32_t kMaxParticleCount = 1 << 20;

    ParticleSystemBase() = default;
    // A script's `new` for the derived class: the game object's script construction.
    explicit ParticleSystemBase(lua_State* L) : GameObject(L) {}
    ParticleSystemBase(const ParticleSystemBase& other);
    ~ParticleSystemBase() override;

    TAV_DECLARE_CLASS(ParticleSystemBase)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void AfterUpdate(float) override {}

    // Builds the node for the texture `texturePath` names inside Resources (a name that leaves
    // that folder gives a node without texture, which draws nothing; a missing or damaged file
    // inside it draws the placeholder pattern) with
    // `count` records (none for a negative count), and replaces any node held before.
    void CreateParticleNode(const Core::String& texturePath, std::int32_t count, float boundsSize);

    const Core::RefPtr<Engine::ParticleSystem>& GetParticleNode() const { return node_; }
    Engine::Particle* GetParticleRecords() const { return records_; }
    std::int32_t GetParticleCountValue() const { return particleCount_; }
    float GetBoundsSizeValue() const { return boundsSize_; }
    bool GetUseLocalCoordinatesValue() const { return useLocalCoordinates_; }
    void SetUseLocalCoordinatesValue(bool local);
    void SetSrcBlendFactorValue(std::int32_t code);
    std::int32_t GetSrcBlendFactorValue() const;
    void SetDstBlendFactorValue(std::int32_t code);
    std::int32_t GetDstBlendFactorValue() const;
    void SetHUDObjectValue(bool hud);
    bool IsHUDObjectValue() const;
    // Whether the node's world box reaches into the view volume of the viewport's camera (a box
    // partly inside counts); false for no viewport, no camera or no node.
    bool IsInViewportValue(const Viewport* viewport) const;
    // The current level's viewport of that number.
    bool IsInViewportValue(std::uint32_t index) const;
    // The texture's file name (what Save writes), empty without a texture.
    Core::String GetTextureFileName() const;

protected:
    // The part of the record this class adds, read whole before anything changes.
    struct NodeRecord {
        Core::String textureName;
        std::vector<Engine::Particle> records;
        float boundsSize = 0.0f;
        std::int32_t sourceBlend = 0;
        std::int32_t destinationBlend = 0;
        bool hud = false;
        bool local = true;
    };
    // False (the file failed) unless the whole record reads and holds together.
    static bool ReadNodeRecord(Core::File& file, NodeRecord& record);
    // Builds the node the record describes and puts its records in.
    void ApplyNodeRecord(const NodeRecord& record);

private:
    void SetNode(Engine::ParticleSystem* node);

    Engine::Particle* records_ = nullptr;   // the node's first record; not owned
    std::int32_t particleCount_ = 0;
    bool useLocalCoordinates_ = true;
    Core::RefPtr<Engine::ParticleSystem> node_;
    float boundsSize_ = 0.0f;
};

}  // namespace Tavrin
