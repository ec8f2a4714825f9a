#include "engine/Internal_RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/Engine_Camera.h"
#include "renderer/Renderer_State.h"
#include "renderer/Renderer_Technique.h"

namespace Engine {
namespace {

RenderQueue* g_queue = nullptr;

const Math::Matrix4 kIdentity;

// With the camera pulled back by h / (2 tan(fov / 2)), one overlay unit at z = 0 is one pixel,
// with the origin at the centre of the screen.
constexpr float kOverlayFieldOfView = 45.0f;
constexpr float kOverlayNear = 1.0f;
constexpr float kOverlayFar = 10000.0f;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Ascending, every NaN after every number, so that a bad depth cannot break the sort.
bool DepthLess(float a, float b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

// Technique 0 of an effect and its pass 0; both empty when the effect lacks either.
struct EffectParts {
    Core::RefPtr<Renderer::Technique> technique;
    Core::RefPtr<Renderer::Pass> pass;

    explicit EffectParts(const Renderer::Effect* effect) {
        if (!effect) return;
        technique = effect->GetTechnique(0);
        if (technique) pass = technique->GetPass(0);
        if (!pass) technique.Release();
    }
    bool IsUsable() const { return static_cast<bool>(pass); }
};

// The effect that draws an item (lines and points have their own), with the item's texture put in
// its drawing slot where the queue owns the effect.
Renderer::Effect* ItemEffect(RenderItem& item, Renderer::Effect* lineEffect, Renderer::Effect* pointEffect) {
    if ((item.useQueueQuad || item.particleBlend) && item.effect)
        item.effect->SetTexture(Renderer::Effect::kDrawTextureSlot, item.texture);
    return item.primitiveType == Renderer::kPrimitiveLines    ? lineEffect
           : item.primitiveType == Renderer::kPrimitivePoints ? pointEffect
                                                              : item.effect.Get();
}

// Binds the effect's texture and saves and applies its states for the lead item of a run.
void BeginItemStates(Renderer::IRenderer& renderer, const RenderItem& lead, Renderer::Effect* effect,
                     const EffectParts& parts) {
    if (lead.screenSpace) renderer.SetViewMatrix(kIdentity);
    renderer.SetPrimitiveType(lead.primitiveType);
    // Texturing is applied only while a texture is bound, so the bind comes before the states.
    renderer.SetTexture(0, effect->GetTexture(Renderer::Effect::kDrawTextureSlot));
    if (lead.particleBlend) {
        if (auto* particles = dynamic_cast<Renderer::ParticleEffect*>(effect)) {
            particles->sourceFactor = lead.sourceBlendFactor;
            particles->destinationFactor = lead.destinationBlendFactor;
            particles->UpdateStates();
        }
    }
    parts.technique->SaveStates();
    parts.pass->Apply();
}

void EndItemStates(Renderer::IRenderer& renderer, const RenderItem& lead, const EffectParts& parts,
                   const Math::Matrix4& view) {
    // Restored while the texture is still bound, for the same reason.
    parts.technique->RestoreStates();
    renderer.SetTexture(0, Core::RefPtr<Renderer::ITexture>());
    if (lead.screenSpace) renderer.SetViewMatrix(view);
}

// What a screen-space element may share with its neighbours. All empty for an element that
// cannot be drawn: no usable effect, or indices that reach past its vertices.
struct Binding {
    Core::RefPtr<Renderer::Technique> technique;
    Core::RefPtr<Renderer::Pass> pass;
    Core::RefPtr<Renderer::ITexture> texture;

    bool IsDrawable() const { return static_cast<bool>(pass); }
};

bool HasValidGeometry(const ScreenObject& object) {
    const int indexCount = object.GetIndexCount();
    if (indexCount == 0) return true;
    const std::uint16_t* indices = object.GetIndices();
    if (indexCount < 0 || !object.GetVertices() || !object.GetTextureCoordinates() || !indices) return false;
    const int vertexCount = object.GetVertexCount();
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return false;
    return true;
}

Binding BindingOf(const ScreenObject* object) {
    Binding binding;
    if (!object || !HasValidGeometry(*object)) return binding;
    const Core::RefPtr<Renderer::Effect> effect = object->GetEffect();
    EffectParts parts(effect.Get());
    if (!parts.IsUsable()) return binding;
    binding.technique = parts.technique;
    binding.pass = parts.pass;
    binding.texture = object->GetTexture();
    return binding;
}

// The drawing order of `count` elements of a blended or overlay list: ascending depth, equal
// depths in list order (what a stable sort gives, without moving anything). A list already in
// order, as sprites on one plane are, costs one pass.
template <class DepthAt, class Key>
void SortByDepth(std::size_t count, DepthAt depthAt, std::vector<std::uint32_t>& order, std::vector<Key>& keys) {
    order.resize(count);
    keys.resize(count);
    bool sorted = true;
    for (std::size_t i = 0; i < count; ++i) {
        const float depth = depthAt(i);
        keys[i] = Key{depth, static_cast<std::uint32_t>(i)};
        order[i] = static_cast<std::uint32_t>(i);
        if (i > 0 && DepthLess(depth, keys[i - 1].depth)) sorted = false;
    }
    if (sorted) return;
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (DepthLess(a.depth, b.depth)) return true;
        if (DepthLess(b.depth, a.depth)) return false;
        return a.index < b.index;
    });
    for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].index;
}

// Bit for bit, so that a record gives back exactly the matrix it was made from (a negative zero
// included).
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// A texture matrix that only scales and moves: the identity everywhere but m[0], m[5], m[12] and
// m[13], as a sprite's cell is.
bool IsCellMatrix(const Math::Matrix4& m) {
    static const int kZeros[] = {1, 2, 3, 4, 6, 7, 8, 9, 11, 14};
    for (int i : kZeros)
        if (!SameBits(m.m[i], 0.0f)) return false;
    return SameBits(m.m[10], 1.0f) && SameBits(m.m[15], 1.0f);
}

// Items sharing an effect, and within it a mesh, end up side by side.
template <class Items>
void SortOpaque(Items& items) {
    const std::less<const void*> before;
    std::stable_sort(items.begin(), items.end(), [&before](const RenderItem& a, const RenderItem& b) {
        if (a.effect.Get() != b.effect.Get()) return before(a.effect.Get(), b.effect.Get());
        if (a.mesh.Get() != b.mesh.Get()) return before(a.mesh.Get(), b.mesh.Get());
        return static_cast<std::uint32_t>(a.meshPartIndex) < static_cast<std::uint32_t>(b.meshPartIndex);
    });
}

template <class Objects>
void SortScreenObjects(Objects& objects) {
    std::stable_sort(objects.begin(), objects.end(),
                     [](const Core::RefPtr<ScreenObject>& a, const Core::RefPtr<ScreenObject>& b) {
                         return DepthLess(a->GetDepth(), b->GetDepth());
                     });
}

// Points and lines draw with the queue's own effects; anything else needs a usable one of its own.
bool HasDrawingEffect(const RenderItem& item) {
    if (item.primitiveType == Renderer::kPrimitivePoints || item.primitiveType == Renderer::kPrimitiveLines)
        return true;
    return EffectParts(item.effect.Get()).IsUsable();
}

// Items that can share one application of their effect's states: the same drawing effect, mesh,
// part and texture, and nothing that the states or the view would have to change in between.
// A particle item's blend factors go into its effect, so only equal factors share a run.
bool SameRun(const RenderItem& a, const RenderItem& b) {
    const bool aLine = a.primitiveType == Renderer::kPrimitiveLines || a.primitiveType == Renderer::kPrimitivePoints;
    if (a.primitiveType != b.primitiveType) return false;
    if (!aLine && a.effect != b.effect) return false;
    if (a.mesh != b.mesh || a.meshPartIndex != b.meshPartIndex || a.texture != b.texture) return false;
    if (a.screenSpace != b.screenSpace || a.useQueueQuad != b.useQueueQuad || a.particleBlend != b.particleBlend)
        return false;
    if (a.particleBlend && (a.sourceBlendFactor != b.sourceBlendFactor ||
                            a.destinationBlendFactor != b.destinationBlendFactor))
        return false;
    return true;
}

// A matrix whose last row is (0, 0, 0, 1) maps points without a projective divide, so the
// CPU can apply it and leave w at 1 as the driver would.
bool IsAffine(const Math::Matrix4& m) {
    return m.m[3] == 0.0f && m.m[7] == 0.0f && m.m[11] == 0.0f && m.m[15] == 1.0f;
}

Renderer::ScissorState FullScissor(int width, int height) {
    Renderer::ScissorState scissor;
    scissor.x = 0;
    scissor.y = 0;
    scissor.width = width;
    scissor.height = height;
    scissor.enabled = false;
    return scissor;
}

void UnbindScreenArrays(Renderer::IRenderer& renderer) {
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

}  // namespace

RenderQueue::RenderQueue()
    : lineEffect_(Renderer::Effect::CreateLineEffect()), pointEffect_(Renderer::Effect::CreatePointEffect()),
      quadEffect_(Renderer::Effect::CreateQuadEffect()), backgroundEffect_(Renderer::Effect::CreateBackgroundEffect()),
      particleEffect_(Renderer::Effect::CreateParticleEffect()), unitQuad_(TAV_NEW Mesh()) {
    BuildUnitQuad();
    g_queue = this;
}

RenderQueue::~RenderQueue() {
    if (g_queue == this) g_queue = nullptr;
}

RenderQueue* RenderQueue::Get() { return g_queue; }

void RenderQueue::SetCamera(const Core::RefPtr<Camera>& camera) { camera_ = camera; }

// Two triangles of a unit square centred on the origin; nodes scale it with their world matrix.
void RenderQueue::BuildUnitQuad() {
    static const float kCorners[6][4] = {
        {-0.5f, -0.5f, 0.0f, 0.0f}, {0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 1.0f},
        {0.5f, 0.5f, 1.0f, 1.0f},   {-0.5f, 0.5f, 0.0f, 1.0f}, {-0.5f, -0.5f, 0.0f, 0.0f},
    };
    MeshPart part;
    part.first = 0;
    part.last = 5;
    part.material = -1;
    part.blended = true;
    unitQuad_->AddPart(part);
    for (std::uint32_t i = 0; i < 6; ++i) {
        unitQuad_->AddVertex(Math::Vector3(kCorners[i][0], kCorners[i][1], 0.0f));
        unitQuad_->AddIndex(i);
        unitQuad_->AddTextureCoordinate(kCorners[i][2], kCorners[i][3]);
    }
}

void RenderQueue::Submit(RenderItem& item) {
    if (item.useQueueQuad) {
        item.effect = quadEffect_;
        item.mesh = unitQuad_;
        item.meshPartIndex = 0;   // the unit quad's one part, whatever the caller's mesh had
        if (!item.overlay) {
            AddBlended(item);
        } else if (IsLastViewport()) {
            overlay_.push_back(item);
        }
        return;
    }
    if (item.overlay) {
        if (!IsLastViewport()) return;
        if (item.particleBlend) item.effect = particleEffect_;
        if (HasDrawingEffect(item)) overlay_.push_back(item);
        return;
    }
    const bool blendedEffect = item.effect && item.effect->blended;
    if (item.mesh) {
        if (item.particleBlend) item.effect = particleEffect_;
        if (!HasDrawingEffect(item)) return;
        if (item.mesh->GetPart(item.meshPartIndex).blended || blendedEffect) {
            AddBlended(item);
        } else {
            opaque_.push_back(item);
        }
        return;
    }
    if (item.primitiveType == Renderer::kPrimitivePoints || item.primitiveType == Renderer::kPrimitiveLines)
        AddBlended(item);
}

void RenderQueue::AddBlended(const RenderItem& item) {
    blended_.push_back(item);
    AddBlendedEntry(static_cast<std::uint32_t>(blended_.size() - 1), item.worldMatrix.m[14]);
}

void RenderQueue::AddBlendedEntry(std::uint32_t entry, float depth) {
    if (!blendedEntries_.empty() && DepthLess(depth, lastBlendedDepth_)) blendedInOrder_ = false;
    lastBlendedDepth_ = depth;
    blendedEntries_.push_back(entry);
}

const QueueQuad* RenderQueue::SubmitQueueQuad(const Math::Matrix4& worldMatrix, const Math::Matrix4& textureMatrix,
                                              const Math::Color& color,
                                              const Core::RefPtr<Renderer::ITexture>& texture, bool overlay) {
    if (overlay && !IsLastViewport()) return nullptr;
    if (!overlay && IsCellMatrix(textureMatrix) && quads_.size() < kQuadEntry) {
        return &AppendQuadRecord(QueueQuad{
            worldMatrix,
            {textureMatrix.m[0], textureMatrix.m[5], textureMatrix.m[12], textureMatrix.m[13]},
            color,
            texture.Get()});
    }
    ItemList& list = overlay ? overlay_ : blended_;
    list.emplace_back();
    if (!overlay) AddBlendedEntry(static_cast<std::uint32_t>(list.size() - 1), worldMatrix.m[14]);
    RenderItem& item = list.back();
    item.worldMatrix = worldMatrix;
    item.textureMatrix = textureMatrix;
    item.color = color;
    item.effect = quadEffect_;
    item.mesh = unitQuad_;
    item.texture = texture;
    item.meshPartIndex = 0;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    item.useQueueQuad = true;
    item.overlay = overlay;
    return nullptr;
}

void RenderQueue::ResubmitQuads(const QueueQuad* quads, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const QueueQuad& quad = quads[i];
        if (quads_.size() >= kQuadEntry) {
            // No room for another record: the item its first submission would have made now.
            AddBlended(QuadItem(quad));
            continue;
        }
        AppendQuadRecord(quad);
    }
}

const QueueQuad& RenderQueue::AppendQuadRecord(const QueueQuad& quad) {
    quads_.push_back(quad);
    AddBlendedEntry(static_cast<std::uint32_t>(quads_.size() - 1) | kQuadEntry, quad.worldMatrix.m[14]);
    if (quadTextures_.empty() || quadTextures_.back().Get() != quad.texture)
        quadTextures_.push_back(Core::RefPtr<Renderer::ITexture>(quad.texture));
    return quads_.back();
}

void RenderQueue::SubmitLines(const RenderItem& item) {
    if (item.vertexArray) lines_.push_back(item);
}

void RenderQueue::SubmitPoints(const RenderItem& item) {
    if (item.vertexArray) points_.push_back(item);
}

void RenderQueue::SubmitBackground(TextRenderContext& quad) {
    if (!quad.GetTexture()) return;
    quad.SetEffect(backgroundEffect_);
    backgrounds_.push_back(quad);
}

void RenderQueue::SubmitTextQuad(const TextRenderContext& quad) {
    if (quad.IsDrawable()) textQuads_.push_back(quad);
}

void RenderQueue::AddScreenObject(const Core::RefPtr<ScreenObject>& object) {
    if (object && object->IsDrawable()) guiObjects_.push_back(object);
}

void RenderQueue::Flush() {
    if (!renderer_) return;
    DrawBackgrounds();
    SortOpaque(opaque_);
    order_.resize(opaque_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
    DrawItems(opaque_);
    DrawLineList(lines_, *lineEffect_, Renderer::kPrimitiveLines);
    DrawLineList(points_, *pointEffect_, Renderer::kPrimitivePoints);
    SortBlended();
    DrawItems(blended_);
    DrawTextQuads();
    DrawSceneScreenObjects();
    if (IsLastViewport()) DrawOverlay();
}

void RenderQueue::Clear() {
    opaque_.clear();
    blended_.clear();
    quads_.clear();
    quadTextures_.clear();
    blendedEntries_.clear();
    blendedInOrder_ = true;
    textQuads_.clear();
    backgrounds_.clear();
    sceneObjects_.clear();
    lines_.clear();
    points_.clear();
    if (IsLastViewport()) overlay_.clear();
}

void RenderQueue::SortBlended() {
    // Submitted in order, as the sprites of one plane are: the records need not be read again.
    if (blendedInOrder_) {
        for (RenderItem& item : blended_) item.depth = item.worldMatrix.m[14];
        order_.assign(blendedEntries_.begin(), blendedEntries_.end());
        return;
    }
    SortByDepth(
        blendedEntries_.size(),
        [this](std::size_t i) {
            const std::uint32_t entry = blendedEntries_[i];
            if (entry & kQuadEntry) return quads_[entry & ~kQuadEntry].worldMatrix.m[14];
            RenderItem& item = blended_[entry];
            item.depth = item.worldMatrix.m[14];
            return item.depth;
        },
        order_, depthKeys_);
    for (std::uint32_t& index : order_) index = blendedEntries_[index];
}

RenderItem RenderQueue::QuadItem(const QueueQuad& quad) const {
    RenderItem item;
    item.worldMatrix = quad.worldMatrix;
    item.textureMatrix.m[0] = quad.cell[0];
    item.textureMatrix.m[5] = quad.cell[1];
    item.textureMatrix.m[12] = quad.cell[2];
    item.textureMatrix.m[13] = quad.cell[3];
    item.color = quad.color;
    item.effect = quadEffect_;
    item.mesh = unitQuad_;
    item.texture = Core::RefPtr<Renderer::ITexture>(quad.texture);
    item.depth = quad.worldMatrix.m[14];
    item.meshPartIndex = 0;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    item.useQueueQuad = true;
    return item;
}

// Entries of the blended order marked kQuadEntry are quad records; no other list has them.
void RenderQueue::DrawItems(ItemList& items) {
    if (order_.empty()) return;
    const Math::Matrix4 view = renderer_->GetViewMatrix();
    const std::size_t count = order_.size();
    if (!drawRuns_) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t entry = order_[k];
            if (entry & kQuadEntry) {
                RenderItem item = QuadItem(quads_[entry & ~kQuadEntry]);
                DrawItem(item, view);
            } else if (entry < items.size()) {
                DrawItem(items[entry], view);
            }
        }
        return;
    }
    std::size_t first = 0;
    while (first < count) {
        const std::uint32_t lead = order_[first];
        std::size_t end = first + 1;
        if (lead & kQuadEntry) {
            const Renderer::ITexture* texture = quads_[lead & ~kQuadEntry].texture;
            while (end < count && (order_[end] & kQuadEntry) && quads_[order_[end] & ~kQuadEntry].texture == texture)
                ++end;
            DrawQuadRecords(first, end, view);
        } else if (lead < items.size()) {
            while (end < count && !(order_[end] & kQuadEntry) && order_[end] < items.size() &&
                   SameRun(items[lead], items[order_[end]]))
                ++end;
            DrawRun(items, first, end, view);
        }
        first = end;
    }
}

// The per-item path: every item saves, applies and restores its effect's states and binds its
// texture.
void RenderQueue::DrawItem(RenderItem& item, const Math::Matrix4& view) {
    Renderer::IRenderer& renderer = *renderer_;
    Renderer::Effect* effect = ItemEffect(item, lineEffect_.Get(), pointEffect_.Get());
    const EffectParts parts(effect);
    if (!parts.IsUsable()) return;
    if (!item.mesh && (!item.vertexArray || item.vertexCount <= 0)) return;

    BeginItemStates(renderer, item, effect, parts);
    if (item.mesh) {
        item.mesh->BindArrays(renderer);
        renderer.SetColor(item.color);
        renderer.SetWorldMatrix(item.worldMatrix);
        renderer.SetTextureMatrix(0, item.textureMatrix);
        item.mesh->DrawPart(renderer, item.meshPartIndex);
        item.mesh->UnbindArrays(renderer);
    } else {
        renderer.SetWorldMatrix(item.worldMatrix);
        renderer.SetVertexArray(item.vertexArray);
        renderer.SetColor(item.color);
        renderer.Draw(item.vertexCount);
        renderer.SetVertexArray(nullptr);
        renderer.SetColorArray(nullptr);
    }
    EndItemStates(renderer, item, parts, view);
}

void RenderQueue::DrawRun(ItemList& items, std::size_t first, std::size_t end, const Math::Matrix4& view) {
    if (end - first == 1) {
        DrawItem(items[order_[first]], view);
        return;
    }
    Renderer::IRenderer& renderer = *renderer_;
    RenderItem& lead = items[order_[first]];
    Renderer::Effect* effect = ItemEffect(lead, lineEffect_.Get(), pointEffect_.Get());
    const EffectParts parts(effect);
    if (!parts.IsUsable()) return;

    BeginItemStates(renderer, lead, effect, parts);
    if (lead.mesh) {
        const auto at = [this, &items](std::size_t k) {
            const RenderItem& item = items[order_[k]];
            const float* t = item.textureMatrix.m;
            return QuadView{&item.worldMatrix, &item.color, &item.textureMatrix, {t[0], t[1], t[4], t[5], t[12], t[13]}};
        };
        const bool merged = lead.mesh == unitQuad_ && lead.meshPartIndex == 0 && DrawQuadRun(at, first, end);
        if (!merged) {
            lead.mesh->BindArrays(renderer);
            for (std::size_t k = first; k < end; ++k) {
                const RenderItem& item = items[order_[k]];
                renderer.SetColor(item.color);
                renderer.SetWorldMatrix(item.worldMatrix);
                renderer.SetTextureMatrix(0, item.textureMatrix);
                item.mesh->DrawPart(renderer, item.meshPartIndex);
            }
            lead.mesh->UnbindArrays(renderer);
        }
    } else {
        for (std::size_t k = first; k < end; ++k) {
            const RenderItem& item = items[order_[k]];
            if (!item.vertexArray || item.vertexCount <= 0) continue;
            renderer.SetWorldMatrix(item.worldMatrix);
            renderer.SetVertexArray(item.vertexArray);
            renderer.SetColor(item.color);
            renderer.Draw(item.vertexCount);
            renderer.SetVertexArray(nullptr);
            renderer.SetColorArray(nullptr);
        }
    }
    EndItemStates(renderer, lead, parts, view);
}

void RenderQueue::DrawQuadRecords(std::size_t first, std::size_t end, const Math::Matrix4& view) {
    RenderItem lead = QuadItem(quads_[order_[first] & ~kQuadEntry]);
    if (end - first == 1) {
        DrawItem(lead, view);
        return;
    }
    Renderer::IRenderer& renderer = *renderer_;
    Renderer::Effect* effect = ItemEffect(lead, lineEffect_.Get(), pointEffect_.Get());
    const EffectParts parts(effect);
    if (!parts.IsUsable()) return;

    BeginItemStates(renderer, lead, effect, parts);
    const auto at = [this](std::size_t k) {
        const QueueQuad& quad = quads_[order_[k] & ~kQuadEntry];
        return QuadView{&quad.worldMatrix, &quad.color, nullptr,
                        {quad.cell[0], 0.0f, 0.0f, quad.cell[1], quad.cell[2], quad.cell[3]}};
    };
    if (!DrawQuadRun(at, first, end)) {
        unitQuad_->BindArrays(renderer);
        for (std::size_t k = first; k < end; ++k) {
            const RenderItem item = QuadItem(quads_[order_[k] & ~kQuadEntry]);
            renderer.SetColor(item.color);
            renderer.SetWorldMatrix(item.worldMatrix);
            renderer.SetTextureMatrix(0, item.textureMatrix);
            unitQuad_->DrawPart(renderer, 0);
        }
        unitQuad_->UnbindArrays(renderer);
    }
    EndItemStates(renderer, lead, parts, view);
}

template <class At>
bool RenderQueue::DrawQuadRun(At at, std::size_t first, std::size_t end) {
    Renderer::IRenderer& renderer = *renderer_;
    const Math::Matrix4 view = renderer.GetViewMatrix();
    if (!IsAffine(view)) return false;
    const std::size_t count = end - first;
    // One draw takes at most INT32_MAX indices, and every vertex needs an index.
    if (count > static_cast<std::size_t>(INT32_MAX / 6)) return false;
    // The unit quad's distinct corners (its vertices 0, 1, 2 and 4), their texture coordinates,
    // and its two triangles over them in the unit quad's own order: the rasterizer then sets up
    // each triangle exactly as for the item's own draw.
    static const float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const float kCoordinates[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    static const std::uint32_t kTriangles[6] = {0, 1, 2, 2, 3, 0};
    runPositions_.resize(count * 12);
    runCoordinates_.resize(count * 8);
    for (std::size_t quad = runIndices_.size() / 6; quad < count; ++quad)
        for (std::uint32_t corner : kTriangles) runIndices_.push_back(static_cast<std::uint32_t>(quad * 4) + corner);
    float* position = runPositions_.data();
    float* coordinate = runCoordinates_.data();
    const float* v = view.m;
    // One pass over the run: the affine test, where each stretch of one colour starts, and the
    // corners. Nothing reaches the renderer before the pass is through.
    runStretches_.clear();
    const Math::Color* stretchColor = nullptr;
    for (std::size_t k = first; k < end; ++k) {
        const QuadView quad = at(k);
        if (!IsAffine(*quad.worldMatrix) || (quad.textureMatrix && !IsAffine(*quad.textureMatrix))) return false;
        if (!stretchColor || !(*quad.color == *stretchColor)) {
            runStretches_.push_back(k);
            stretchColor = quad.color;
        }
        // The elements of the model-view matrix the corners use (the upper three rows of
        // columns 0, 1 and 3), exactly as the renderer's product makes them, so that the corners
        // land where the item's own draw would put them: the products with the corners' halves
        // are exact, and the sums are taken in the order the driver takes them.
        const float* m = quad.worldMatrix->m;
        float w[16];
        for (int column : {0, 1, 3}) {
            for (int row = 0; row < 3; ++row) {
                float sum = 0.0f;
                for (int k4 = 0; k4 < 4; ++k4) sum += v[4 * k4 + row] * m[4 * column + k4];
                w[4 * column + row] = sum;
            }
        }
        const float* t = quad.texture;
        for (int c = 0; c < 4; ++c) {
            const float x = kCorners[c][0], y = kCorners[c][1];
            *position++ = w[0] * x + w[4] * y + w[12];
            *position++ = w[1] * x + w[5] * y + w[13];
            *position++ = w[2] * x + w[6] * y + w[14];
            const float s = kCoordinates[c][0], r = kCoordinates[c][1];
            *coordinate++ = t[0] * s + t[2] * r + t[4];
            *coordinate++ = t[1] * s + t[3] * r + t[5];
        }
    }
    renderer.SetViewMatrix(kIdentity);
    renderer.SetWorldMatrix(kIdentity);
    renderer.SetTextureMatrix(0, kIdentity);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetVertexArray(runPositions_.data());
    renderer.SetTextureCoordinateArray(0, runCoordinates_.data());
    renderer.SetIndexArray32(runIndices_.data());
    renderer.SetPrimitiveType(Renderer::kPrimitiveTriangles);
    // The colour is the current colour, never a colour array: the driver interpolates array
    // colours with a perspective divide, whose rounding would show. Each stretch of one colour is
    // one draw.
    for (std::size_t i = 0; i < runStretches_.size(); ++i) {
        const std::size_t stretch = runStretches_[i];
        const std::size_t stop = i + 1 < runStretches_.size() ? runStretches_[i + 1] : end;
        renderer.SetColor(*at(stretch).color);
        renderer.DrawRange(static_cast<int>((stretch - first) * 6), static_cast<int>((stop - first) * 6 - 1));
    }
    renderer.SetIndexArray32(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
    renderer.SetVertexArray(nullptr);
    // The renderer is left remembering what the per-item path leaves: the view, and the last
    // item's matrices.
    const QuadView last = at(end - 1);
    Math::Matrix4 lastTexture;
    if (last.textureMatrix) {
        lastTexture = *last.textureMatrix;
    } else {
        lastTexture.m[0] = last.texture[0];
        lastTexture.m[5] = last.texture[3];
        lastTexture.m[12] = last.texture[4];
        lastTexture.m[13] = last.texture[5];
    }
    renderer.SetViewMatrix(view);
    renderer.SetWorldMatrix(*last.worldMatrix);
    renderer.SetTextureMatrix(0, lastTexture);
    return true;
}

void RenderQueue::DrawLineList(ItemList& items, const Renderer::Effect& effect, Renderer::PrimitiveType type) {
    if (items.empty()) return;
    const EffectParts parts(&effect);
    if (!parts.IsUsable()) return;
    Renderer::IRenderer& renderer = *renderer_;
    parts.technique->SaveStates();
    parts.pass->Apply();
    for (const RenderItem& item : items) {
        renderer.SetWorldMatrix(item.worldMatrix);
        renderer.SetPrimitiveType(type);
        renderer.SetVertexArray(item.vertexArray);
        if (type == Renderer::kPrimitiveLines) {
            renderer.SetColor(item.color);
        } else {
            renderer.SetColorArray(item.colorArray);
        }
        renderer.Draw(item.vertexCount);
        renderer.SetVertexArray(nullptr);
        renderer.SetColorArray(nullptr);
    }
    parts.technique->RestoreStates();
}

template <class Draw>
void RenderQueue::WithScreenProjection(float left, float right, float bottom, float top, Draw draw) {
    Renderer::IRenderer& renderer = *renderer_;
    const Math::Matrix4 view = renderer.GetViewMatrix();
    const Math::Matrix4 projection = renderer.GetProjectionMatrix();
    renderer.SetViewMatrix(kIdentity);
    // An empty rectangle shows nothing, and its projection would divide by zero.
    if (right > left && top > bottom) {
        Math::Matrix4 ortho;
        Math::OrthographicMatrix4(ortho, left, right, bottom, top);
        renderer.SetProjectionMatrix(ortho);
        draw();
    }
    renderer.SetTextureMatrix(0, kIdentity);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(view);
}

// Background quads are placed in window pixels.
void RenderQueue::DrawBackgrounds() {
    if (backgrounds_.empty()) return;
    const Renderer::Viewport viewport = renderer_->GetViewport();
    const float left = static_cast<float>(viewport.x), bottom = static_cast<float>(viewport.y);
    WithScreenProjection(left, left + static_cast<float>(viewport.width), bottom,
                         bottom + static_cast<float>(viewport.height), [this] {
                             DrawBatched(backgrounds_.size(), [this](std::size_t i) { return &backgrounds_[i]; },
                                         BatchKind::kBackgrounds);
                         });
}

// Text quads and scene screen objects are placed in pixels of the current viewport.
void RenderQueue::DrawTextQuads() {
    if (textQuads_.empty()) return;
    std::stable_sort(textQuads_.begin(), textQuads_.end(), [](const TextRenderContext& a, const TextRenderContext& b) {
        return DepthLess(a.GetDepth(), b.GetDepth());
    });
    const Renderer::Viewport viewport = renderer_->GetViewport();
    WithScreenProjection(0.0f, static_cast<float>(viewport.width), 0.0f, static_cast<float>(viewport.height), [this] {
        DrawBatched(textQuads_.size(), [this](std::size_t i) { return &textQuads_[i]; }, BatchKind::kTextQuads);
    });
}

void RenderQueue::DrawSceneScreenObjects() {
    if (sceneObjects_.empty()) return;
    SortScreenObjects(sceneObjects_);
    const Renderer::Viewport viewport = renderer_->GetViewport();
    WithScreenProjection(0.0f, static_cast<float>(viewport.width), 0.0f, static_cast<float>(viewport.height), [this] {
        DrawBatched(sceneObjects_.size(), [this](std::size_t i) { return sceneObjects_[i].Get(); },
                    BatchKind::kScreenObjects);
    });
}

template <class At>
void RenderQueue::DrawBatched(std::size_t count, At at, BatchKind kind) {
    Renderer::IRenderer& renderer = *renderer_;
    Binding previous;
    Binding current = count > 0 ? BindingOf(at(0)) : Binding();
    for (std::size_t i = 0; i < count; ++i) {
        Binding next = i + 1 < count ? BindingOf(at(i + 1)) : Binding();
        ScreenObject& element = *at(i);
        if (current.IsDrawable()) {
            if (kind == BatchKind::kScreenObjects) element.Prepare();
            // Filtering and wrapping are parameters of the texture object: a texture bound anew
            // takes them only when the pass is applied with it bound (a texture without mipmaps
            // left at OpenGL's default filter would not draw).
            const bool newTexture = current.texture && current.texture != previous.texture;
            if (newTexture) renderer.SetTexture(0, current.texture);
            if (current.technique != previous.technique) current.technique->SaveStates();
            if (current.pass != previous.pass || newTexture) current.pass->Apply();

            renderer.SetWorldMatrix(element.GetWorldMatrix());
            renderer.SetTextureMatrix(0, element.GetTextureMatrix());
            renderer.SetColorArray(nullptr);
            renderer.SetSecondaryColorArray(nullptr);
            renderer.SetNormalArray(nullptr);
            renderer.SetVertexArray(element.GetVertices() ? &element.GetVertices()->x : nullptr);
            renderer.SetIndexArray16(element.GetIndices());
            renderer.SetTextureCoordinateArray(0, element.GetTextureCoordinates());
            renderer.SetColor(element.GetColor());
            renderer.SetPrimitiveType(kind == BatchKind::kScreenObjects ? element.GetPrimitiveType()
                                                                        : Renderer::kPrimitiveTriangles);
            if (kind == BatchKind::kTextQuads) {
                renderer.DrawRange(0, TextRenderContext::kIndices - 1);
            } else if (element.GetIndexCount() != 0) {
                renderer.DrawRange(0, element.GetIndexCount() - 1);
            }
            UnbindScreenArrays(renderer);

            if (current.technique != next.technique) current.technique->RestoreStates();
            if (current.texture && current.texture != next.texture)
                renderer.SetTexture(0, Core::RefPtr<Renderer::ITexture>());
        }
        previous = std::move(current);
        current = std::move(next);
    }
}

void RenderQueue::DrawOverlay() {
    if (overlay_.empty()) return;
    Renderer::IRenderer& renderer = *renderer_;
    const Renderer::DisplaySettings display = renderer.GetDisplaySettings();
    const int width = display.width, height = display.height;
    if (width <= 0 || height <= 0) return;

    Renderer::ScissorState scissor;
    renderer.GetScissorState(scissor);
    renderer.SetScissorState(FullScissor(width, height));
    const Renderer::Viewport viewport = renderer.GetViewport();
    renderer.SetViewport(Renderer::Viewport(0, 0, width, height, 0.0f, 1.0f));
    SortByDepth(
        overlay_.size(),
        [this](std::size_t i) {
            RenderItem& item = overlay_[i];
            item.depth = item.worldMatrix.m[14];
            return item.depth;
        },
        order_, depthKeys_);

    const Math::Matrix4 view = renderer.GetViewMatrix();
    const Math::Matrix4 projection = renderer.GetProjectionMatrix();
    Math::Matrix4 perspective;
    Math::PerspectiveMatrix4(perspective, kOverlayFieldOfView,
                             static_cast<float>(width) / static_cast<float>(height), kOverlayNear, kOverlayFar);
    renderer.SetProjectionMatrix(perspective);
    const double distance =
        static_cast<double>(height) / (2.0 * std::tan(0.5 * kOverlayFieldOfView * kDegreesToRadians));
    Math::Matrix4 pullBack;
    Math::TranslationMatrix4(pullBack, 0.0f, 0.0f, static_cast<float>(-distance));
    renderer.SetViewMatrix(pullBack);

    DrawItems(overlay_);

    renderer.SetViewMatrix(view);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewport(viewport);
    renderer.SetScissorState(scissor);
}

// The GUI covers the whole display, whatever viewport the last pass left set.
void RenderQueue::DrawScreenObjects() {
    if (!renderer_) {
        guiObjects_.clear();
        return;
    }
    Renderer::IRenderer& renderer = *renderer_;
    SortScreenObjects(guiObjects_);
    const Renderer::DisplaySettings display = renderer.GetDisplaySettings();
    Renderer::ScissorState scissor;
    renderer.GetScissorState(scissor);
    renderer.SetScissorState(FullScissor(display.width, display.height));
    const Renderer::Viewport viewport = renderer.GetViewport();
    renderer.SetViewport(Renderer::Viewport(0, 0, display.width, display.height, 0.0f, 1.0f));
    WithScreenProjection(0.0f, static_cast<float>(display.width), 0.0f, static_cast<float>(display.height), [this] {
        DrawBatched(guiObjects_.size(), [this](std::size_t i) { return guiObjects_[i].Get(); },
                    BatchKind::kScreenObjects);
    });
    renderer.SetViewport(viewport);
    renderer.SetScissorState(scissor);
    guiObjects_.clear();
}

}  // namespace Engine
