#pragma once
// The one place where the engine draws. During a viewport pass scene nodes submit render items,
// the viewport its background quad and the GUI its screen objects; Flush then sorts what is held
// and draws it in a fixed order, wrapping every draw in the states of an effect:
// backgrounds, opaque items, lines, points, blended items by depth, text quads, scene screen
// objects, and on the frame's last viewport the overlay items (head-up-display objects), drawn
// once over everything in a pixel-exact full-screen projection. The GUI's screen objects are
// drawn by a pass of their own after all viewports.
//
// The scene graph holds the queue by value; the newest queue is the process-wide one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_ScreenObject.h"
#include "engine/Engine_TextRenderContext.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"

namespace Engine {

class Camera;

class RenderQueue {
public:
    // Builds the line, point, quad, background and particle effects and the unit quad, and
    // becomes the process-wide queue.
    RenderQueue();
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // The newest queue alive, or null.
    static RenderQueue* Get();

    // Not owned; every draw goes through it. Flush and the GUI pass draw nothing without one.
    void SetRenderer(Renderer::IRenderer* renderer) { renderer_ = renderer; }
    Renderer::IRenderer* GetRenderer() const { return renderer_; }
    // The camera of the current viewport pass, held only.
    void SetCamera(const Core::RefPtr<Camera>& camera);
    const Core::RefPtr<Camera>& GetCamera() const { return camera_; }

    // Where the current pass stands among the frame's viewports; whoever renders the viewports
    // sets both. A pass is the last one when index = count - 1, so with a count of 0 no pass is.
    void SetViewportCount(int count) { viewportCount_ = count; }
    void SetViewportIndex(int index) { viewportIndex_ = index; }
    int GetViewportCount() const { return viewportCount_; }
    int GetViewportIndex() const { return viewportIndex_; }
    bool IsLastViewport() const { return viewportCount_ > 0 && viewportIndex_ == viewportCount_ - 1; }

    // Routes a copy of the item to its list. Queue-quad and particle-blend items get the queue's
    // effect (and unit quad) written into the caller's item first. Dropped: overlay items outside
    // the last viewport, mesh-less items that are neither points nor lines, and items left
    // without an effect to draw them.
    void Submit(RenderItem& item);
    // Submit of a queue-quad item with these matrices, colour and texture (and every other field
    // as a fresh item has it): sprites submit one each per frame. A blended one whose texture
    // matrix only scales and moves is kept as a compact quad record, drawn as that item would be;
    // the record is returned (valid until the next submission), null for any other.
    const QueueQuad* SubmitQueueQuad(const Math::Matrix4& worldMatrix, const Math::Matrix4& textureMatrix,
                                     const Math::Color& color, const Core::RefPtr<Renderer::ITexture>& texture,
                                     bool overlay);
    // Submits again, in order, copies of quad records this queue returned before, exactly as their
    // first submission did: what a settled part of the scene submitted last time.
    void ResubmitQuads(const QueueQuad* quads, std::size_t count);
    // The quad records of this pass, in submission order.
    std::size_t GetQuadRecordCount() const { return quads_.size(); }
    const QueueQuad* GetQuadRecords() const { return quads_.data(); }
    // The batched line and point lists: drawn under one application of the line (point) effect.
    // Items without a vertex array are dropped.
    void SubmitLines(const RenderItem& item);
    void SubmitPoints(const RenderItem& item);
    // A viewport background: given the background effect (on the caller's quad too) and queued;
    // nothing without a texture.
    void SubmitBackground(TextRenderContext& quad);
    // A quad drawn in the current viewport's pixels; nothing when not drawable.
    void SubmitTextQuad(const TextRenderContext& quad);

    // Draws everything queued for the current viewport pass.
    void Flush();

    // On (the default): consecutive opaque, blended or overlay items that share their drawing
    // effect, mesh, part, texture and flags form a run, drawn under one application of the
    // effect's states, and a run of queue quads is drawn with one draw call per stretch of one
    // colour, its quads placed on the CPU (pixels may differ by float rounding, one unit per
    // channel at most). Off: every item saves, applies and restores its effect's states on its own.
    void SetDrawRuns(bool enabled) { drawRuns_ = enabled; }
    bool IsDrawingRuns() const { return drawRuns_; }
    // Empties the lists of the pass; the overlay list only on the last viewport.
    void Clear();

    // The GUI's screen objects: queued while the HUD updates, drawn once per frame after the
    // viewports over the whole display, then released.
    void AddScreenObject(const Core::RefPtr<ScreenObject>& object);
    void DrawScreenObjects();
    void ClearScreenObjects() { guiObjects_.clear(); }

    const Core::RefPtr<Renderer::Effect>& GetLineEffect() const { return lineEffect_; }
    const Core::RefPtr<Renderer::Effect>& GetPointEffect() const { return pointEffect_; }
    const Core::RefPtr<Renderer::Effect>& GetQuadEffect() const { return quadEffect_; }
    const Core::RefPtr<Renderer::Effect>& GetBackgroundEffect() const { return backgroundEffect_; }
    const Core::RefPtr<Renderer::ParticleEffect>& GetParticleEffect() const { return particleEffect_; }
    const Core::RefPtr<Mesh>& GetUnitQuad() const { return unitQuad_; }

    std::size_t GetOpaqueCount() const { return opaque_.size(); }
    std::size_t GetBlendedCount() const { return blended_.size() + quads_.size(); }
    std::size_t GetOverlayCount() const { return overlay_.size(); }
    std::size_t GetLineCount() const { return lines_.size(); }
    std::size_t GetPointCount() const { return points_.size(); }
    std::size_t GetBackgroundCount() const { return backgrounds_.size(); }
    std::size_t GetTextQuadCount() const { return textQuads_.size(); }
    std::size_t GetSceneScreenObjectCount() const { return sceneObjects_.size(); }
    std::size_t GetScreenObjectCount() const { return guiObjects_.size(); }

private:
    template <class T>
    using List = std::vector<T, Core::PoolAllocator<T>>;
    using ItemList = List<RenderItem>;
    using QuadList = List<TextRenderContext>;
    using ObjectList = List<Core::RefPtr<ScreenObject>>;

    enum class BatchKind { kBackgrounds, kTextQuads, kScreenObjects };

    // An entry of the blended order with this bit set indexes quads_, otherwise blended_.
    static constexpr std::uint32_t kQuadEntry = 0x80000000u;
    // What the run of quad records draws with: the corners' texture mapping and the colour.
    struct QuadView {
        const Math::Matrix4* worldMatrix;
        const Math::Color* color;
        const Math::Matrix4* textureMatrix;   // null for a quad record
        float texture[6];                     // its m[0], m[1], m[4], m[5], m[12], m[13]
    };

    void BuildUnitQuad();
    void DrawBackgrounds();
    // The items in the order order_ holds (a sort fills it just before).
    void DrawItems(ItemList& items);
    // Appends to the blended items, and to the blended order.
    void AddBlended(const RenderItem& item);
    void AddBlendedEntry(std::uint32_t entry, float depth);
    // A quad record at the end of the list and of the blended order; its texture held until the
    // lists are cleared. There must be room for it (fewer than kQuadEntry records).
    const QueueQuad& AppendQuadRecord(const QueueQuad& quad);
    // The drawing order of the blended items and quad records (SortByDepth over both).
    void SortBlended();
    // The item a quad record stands for.
    RenderItem QuadItem(const QueueQuad& quad) const;
    // Quad records order_[first] to order_[end - 1], which share their texture.
    void DrawQuadRecords(std::size_t first, std::size_t end, const Math::Matrix4& view);
    void DrawItem(RenderItem& item, const Math::Matrix4& view);
    // Items order_[first] to order_[end - 1] of `items`, which share what a run shares.
    void DrawRun(ItemList& items, std::size_t first, std::size_t end, const Math::Matrix4& view);
    // The run's unit quads, placed by their world and texture matrices into the scratch arrays
    // and drawn with one draw per stretch of one colour; false, with nothing drawn, when some
    // matrix is not affine.
    template <class At>
    bool DrawQuadRun(At at, std::size_t first, std::size_t end);
    void DrawLineList(ItemList& items, const Renderer::Effect& effect, Renderer::PrimitiveType type);
    void DrawTextQuads();
    void DrawSceneScreenObjects();
    void DrawOverlay();
    // Draws `count` screen-space elements, skipping state saves, pass applications and texture
    // binds between neighbours that share them.
    template <class At>
    void DrawBatched(std::size_t count, At at, BatchKind kind);
    // Around the screen-space lists: identity view, an orthographic projection, and afterwards
    // the saved matrices and an identity texture matrix for unit 0.
    template <class Draw>
    void WithScreenProjection(float left, float right, float bottom, float top, Draw draw);

    Renderer::IRenderer* renderer_ = nullptr;
    Core::RefPtr<Camera> camera_;
    int viewportCount_ = 0;
    int viewportIndex_ = 0;
    ItemList opaque_;
    ItemList overlay_;
    ItemList blended_;
    ItemList lines_;
    ItemList points_;
    QuadList textQuads_;
    ObjectList sceneObjects_;
    ObjectList guiObjects_;
    QuadList backgrounds_;
    Core::RefPtr<Renderer::Effect> lineEffect_;
    Core::RefPtr<Renderer::Effect> pointEffect_;
    Core::RefPtr<Renderer::Effect> quadEffect_;
    Core::RefPtr<Renderer::Effect> backgroundEffect_;
    Core::RefPtr<Renderer::ParticleEffect> particleEffect_;
    Core::RefPtr<Mesh> unitQuad_;
    bool drawRuns_ = true;
    List<QueueQuad> quads_;
    // One reference per stretch of quad records of one texture, in submission order.
    List<Core::RefPtr<Renderer::ITexture>> quadTextures_;
    // The blended items and quad records in submission order (kQuadEntry marks a record).
    std::vector<std::uint32_t> blendedEntries_;
    // Whether the entries so far came in drawing order (no depth below the one before).
    bool blendedInOrder_ = true;
    float lastBlendedDepth_ = 0.0f;
    // Indices into the list being drawn, in drawing order; for the blended list, its entries.
    std::vector<std::uint32_t> order_;
    // Scratch of a sort by depth, kept between frames for its capacity.
    struct DepthKey {
        float depth;
        std::uint32_t index;
    };
    std::vector<DepthKey> depthKeys_;
    // Scratch arrays of a merged quad run, kept between runs for their capacity.
    std::vector<float> runPositions_;
    std::vector<float> runCoordinates_;
    std::vector<std::uint32_t> runIndices_;   // two triangles per quad; only ever grows
    std::vector<std::size_t> runStretches_;   // where each stretch of one colour starts
};

}  // namespace Engine
