/*
 * Builds, replaces, saves and restores the particle node beneath a game object's scene node, and
 * offers its settings to Lua. Every change of node goes through SetNode, which keeps the records
 * pointer and the count in step with it. Blend factors and the HUD flag live only in the node, so
 * a new node starts without the old ones, while the local-coordinates flag and the bounds size are
 * also held in the object. Loading fills a NodeRecord first and touches the node only once that
 * has been read whole.
 */
#include "tavrin/Tavrin_ParticleSystemBase.h"

#include <algorithm>

#include <lua.hpp>

#include "core/Core_File.h"
#include "math/Math_Box.h"
#include "math/Math_Frustum.h"
#include "renderer/Internal_TextureOGL.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_Viewport.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(ParticleSystemBase, "Tavrin::ParticleSystemBase")

namespace {

// One particle's size in a saved game, which must match the fields WriteRecord and ReadRecord
// handle: ten 4-byte floats make 40 bytes.
constexpr std::size_t kRecordBytes = 10 * sizeof(float);

Core::RefPtr<Renderer::ITexture> LoadTexture(const std::string& file) {
    if (file.empty()) return Core::RefPtr<Renderer::ITexture>();
    return Renderer::TextureOGL::Load(file.c_str(), true);
}

// The order of these fields is the file layout, so ReadRecord must list the same ten in the same
// order.
void WriteRecord(Core::File& file, const Engine::Particle& p) {
    const float fields[10] = {p.x, p.y, p.z, p.sizeX, p.sizeY, p.rotation, p.red, p.green, p.blue, p.alpha};
    for (float field : fields) file.WriteF32(field);
}

// A failed read leaves the particle partly filled; ReadNodeRecord then gives up the whole record.
bool ReadRecord(Core::File& file, Engine::Particle& p) {
    float* fields[10] = {&p.x, &p.y, &p.z, &p.sizeX, &p.sizeY, &p.rotation, &p.red, &p.green, &p.blue, &p.alpha};
    for (float* field : fields)
        if (!file.ReadF32(*field)) return false;
    return true;
}

}  // namespace

ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& other)
    : GameObject(other), particleCount_(other.particleCount_), useLocalCoordinates_(other.useLocalCoordinates_),
      boundsSize_(other.boundsSize_) {
    // The copy gets its own clone, and SetNode points records_ at the clone's list rather than at
    // the other object's.
    if (other.node_) SetNode(other.node_->Clone());
}

// The GameObject part still exists here, so its scene node can still be reached to detach the
// particle node.
ParticleSystemBase::~ParticleSystemBase() { SetNode(nullptr); }

void ParticleSystemBase::SetNode(Engine::ParticleSystem* node) {
    // The old node must leave the scene while node_ still refers to it.
    if (node_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(node_.Get()));
    node_ = node;
    // Reset before the early return, so an object left without a node has a null pointer and a
    // count of 0.
    records_ = nullptr;
    particleCount_ = 0;
    if (!node_) return;
    GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(node_.Get()));
    std::vector<Engine::Particle>& records = node_->GetParticles();
    // This pointer holds only while the node's vector keeps its storage; resizing that vector
    // elsewhere would leave it dangling.
    records_ = records.empty() ? nullptr : records.data();
    particleCount_ = static_cast<std::int32_t>(records.size());
}

void ParticleSystemBase::CreateParticleNode(const Core::String& texturePath, std::int32_t count, float boundsSize) {
    SetNode(TAV_NEW Engine::ParticleSystem(LoadTexture(ContainedResourcePath(texturePath)), count));
    // SetNode has to come first, since these settings go to the new node.
    boundsSize_ = boundsSize;
    node_->SetBoundsSize(boundsSize);
    node_->SetUseLocalCoordinates(useLocalCoordinates_);
}

Core::String ParticleSystemBase::GetTextureFileName() const {
    if (!node_ || !node_->GetTexture()) return Core::String();
    const std::string path = node_->GetTexture()->GetPath().ToStd();
    // Either separator may end the folder part: "a\b/c.png" gives "c.png", and a path with no
    // separator is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return Core::String(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

// --- node settings ---

void ParticleSystemBase::SetUseLocalCoordinatesValue(bool local) {
    // Kept even without a node, so that CreateParticleNode can hand it to one built later.
    useLocalCoordinates_ = local;
    if (node_) node_->SetUseLocalCoordinates(local);
}

void ParticleSystemBase::SetSrcBlendFactorValue(std::int32_t code) {
    // The node takes both factors in one call, so the destination factor is read back and passed
    // unchanged.
    if (node_) node_->SetBlendFactors(code, node_->GetDestinationBlendFactor());
}

std::int32_t ParticleSystemBase::GetSrcBlendFactorValue() const { return node_ ? node_->GetSourceBlendFactor() : 0; }

void ParticleSystemBase::SetDstBlendFactorValue(std::int32_t code) {
    if (node_) node_->SetBlendFactors(node_->GetSourceBlendFactor(), code);
}

std::int32_t ParticleSystemBase::GetDstBlendFactorValue() const { return node_ ? node_->GetDestinationBlendFactor() : 0; }

void ParticleSystemBase::SetHUDObjectValue(bool hud) {
    if (node_) node_->SetHUDObject(hud);
}

bool ParticleSystemBase::IsHUDObjectValue() const { return node_ && node_->IsHUDObject(); }

bool ParticleSystemBase::IsInViewportValue(const Viewport* viewport) const {
    if (!viewport || !node_) return false;
    const Camera* camera = viewport->GetCameraValue();
    if (!camera) return false;
    Math::Box box;
    node_->GetWorldBoundingBox(box);
    Math::Frustum frustum;
    // The view volume depends on the viewport's width and height as well as on the camera.
    camera->BuildFrustumValue(frustum, viewport->GetWidthValue(), viewport->GetHeightValue());
    return !frustum.IsBoxOutside(box);
}

bool ParticleSystemBase::IsInViewportValue(std::uint32_t index) const {
    const Game* game = Game::GetInstance();
    const Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    return level && IsInViewportValue(level->GetViewportValue(index));
}

// --- saved games ---

// Only the texture's file name is written: a loaded system finds it in Resources/ParticleSystems.
void ParticleSystemBase::Save(Core::File& file) {
    // The base part goes first, and Load reads everything back in this same order. An object
    // without a node still writes the full layout, with an empty name, a count of 0 and zero blend
    // factors.
    GameObject::Save(file);
    Core::WriteString(file, GetTextureFileName());
    file.WriteI32(particleCount_);
    for (std::int32_t i = 0; i < particleCount_; ++i) WriteRecord(file, records_[i]);
    file.WriteF32(boundsSize_);
    file.WriteI32(GetSrcBlendFactorValue());
    file.WriteI32(GetDstBlendFactorValue());
    file.WriteBool(IsHUDObjectValue());
    file.WriteBool(useLocalCoordinates_);
}

bool ParticleSystemBase::ReadNodeRecord(Core::File& file, NodeRecord& record) {
    std::int32_t count = 0;
    Core::ReadString(file, record.textureName);
    if (file.Fail() || !file.ReadI32(count)) return false;
    // Checked before the resize, so a damaged count cannot ask for more memory than the file's
    // contents justify. A count of 1000 needs 40000 bytes left; with 39999 it is refused.
    if (count < 0 || count > kMaxParticleCount || static_cast<std::uint64_t>(count) * kRecordBytes > file.Remaining()) {
        // The count itself was read without error, so the file must be marked failed explicitly
        // for the caller to notice.
        file.SetFailed();
        return false;
    }
    record.records.resize(static_cast<std::size_t>(count));
    for (Engine::Particle& particle : record.records)
        if (!ReadRecord(file, particle)) return false;
    std::uint8_t hud = 0, local = 1;
    if (!file.ReadF32(record.boundsSize) || !file.ReadI32(record.sourceBlend) || !file.ReadI32(record.destinationBlend) ||
        !file.ReadU8(hud) || !file.ReadU8(local)) {
        return false;
    }
    record.hud = hud != 0;
    record.local = local != 0;
    return true;
}

void ParticleSystemBase::ApplyNodeRecord(const NodeRecord& record) {
    // A saved name is a bare file name in the particle-system folder; anything else loads no
    // texture (the node is built all the same).
    std::string file;
    if (IsPlainResourceName(record.textureName)) {
        // The folder is put back here because Save wrote only the file name.
        file = ContainedResourcePath(ResourceFolder(kTextureFolder) + "\\" + record.textureName, kTextureFolder);
    }
    SetNode(TAV_NEW Engine::ParticleSystem(LoadTexture(file), static_cast<std::int32_t>(record.records.size())));
    // The new node follows the object's visibility.
    SetVisibleValue(GetVisibleValue());
    // The node was built with this many records, so the copy fits. Overwriting elements in place
    // also keeps records_ valid, which replacing the vector might not.
    std::copy(record.records.begin(), record.records.end(), node_->GetParticles().begin());
    boundsSize_ = record.boundsSize;
    node_->SetBoundsSize(boundsSize_);
    node_->SetBlendFactors(record.sourceBlend, record.destinationBlend);
    node_->SetHUDObject(record.hud);
    // Going through the setter updates both the object's flag and the node's.
    SetUseLocalCoordinatesValue(record.local);
}

void ParticleSystemBase::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.Fail()) return;
    NodeRecord record;
    // On failure the current node and its records stay as they were, though the base part has
    // already been loaded.
    if (!ReadNodeRecord(file, record)) return;
    ApplyNodeRecord(record);
}

// --- script methods ---

using namespace LuaMethodArgs;

int ParticleSystemBaseScript::LuaSetSrcBlendFactor(ParticleSystemBase& self, lua_State* L) {
    self.SetSrcBlendFactorValue(Integer(L, 1));
    return 0;
}

int ParticleSystemBaseScript::LuaGetSrcBlendFactor(ParticleSystemBase& self, lua_State* L) { return PushNumber(L, self.GetSrcBlendFactorValue()); }

int ParticleSystemBaseScript::LuaSetDstBlendFactor(ParticleSystemBase& self, lua_State* L) {
    self.SetDstBlendFactorValue(Integer(L, 1));
    return 0;
}

int ParticleSystemBaseScript::LuaGetDstBlendFactor(ParticleSystemBase& self, lua_State* L) { return PushNumber(L, self.GetDstBlendFactorValue()); }

// A number names a viewport of the current level (an index at or beyond their number answers
// false); a userdata is taken as a viewport (another class's value is none); anything else
// answers nothing.
int ParticleSystemBaseScript::LuaIsInViewport(ParticleSystemBase& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    if (lua_type(L, 1) == LUA_TUSERDATA) return PushBool(L, self.IsInViewportValue(LuaBinding<Viewport>::To(L, 1)));
    // Lua also counts a numeric string as a number here, so "2" names viewport 2.
    if (lua_isnumber(L, 1)) {
        const lua_Number number = lua_tonumber(L, 1);
        // The cast drops the fraction, so -0.5 gives 0 and 1.9 gives 1. Values outside these
        // bounds have no defined conversion, and not-a-number fails both comparisons; for these
        // the && skips the cast and the answer is false.
        const bool inRange = number > -1.0 && number < 4294967296.0;
        return PushBool(L, inRange && self.IsInViewportValue(static_cast<std::uint32_t>(number)));
    }
    return 0;
}

int ParticleSystemBaseScript::LuaSetHUDObject(ParticleSystemBase& self, lua_State* L) {
    // Without an argument the flag keeps its value instead of being cleared.
    if (Has(L, 1)) self.SetHUDObjectValue(Flag(L, 1));
    return 0;
}

int ParticleSystemBaseScript::LuaIsHUDObject(ParticleSystemBase& self, lua_State* L) { return PushBool(L, self.IsHUDObjectValue()); }

int ParticleSystemBaseScript::LuaSetUseLocalCoordinates(ParticleSystemBase& self, lua_State* L) {
    if (Has(L, 1)) self.SetUseLocalCoordinatesValue(Flag(L, 1));
    return 0;
}

// Reads the object's own flag, so it answers with the stored choice even when there is no node,
// unlike the HUD query, which then gives false.
int ParticleSystemBaseScript::LuaGetUseLocalCoordinates(ParticleSystemBase& self, lua_State* L) { return PushBool(L, self.useLocalCoordinates_); }

}  // namespace Tavrin
