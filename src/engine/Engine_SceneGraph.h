#pragma once
// The root of the tree. It owns the render queue, keeps a copy of the frustum of the camera
// being rendered (drawing leaves cull against it), updates the whole tree once per frame and
// renders it once per viewport.
//
// One scene graph is the process-wide current one: the newest constructed (or copied), and the
// one updated last. Drawing leaves reach it through GetCurrent.
#include <cstdint>

#include "core/Core_String.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Viewport.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Color.h"
#include "math/Math_Frustum.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"

namespace Engine {

class SceneGraph : public Group {
public:
    // Becomes the current scene graph; its new render queue becomes the current queue and draws
    // through `renderer` (not owned).
    explicit SceneGraph(Renderer::IRenderer* renderer);
    // The group copy with a queue of its own; the copy becomes current, and its tree is told so.
    SceneGraph(const SceneGraph& other);
    ~SceneGraph() override;

    SceneGraph* Clone() const override;
    // Not registered: a stream that names it cannot be read back, and its record is empty.
    const char* GetClassName() const override { return "Engine::SceneGraph"; }
    std::size_t GetSize() const override { return sizeof(SceneGraph); }

    // The scene graph drawing leaves cull against, or null.
    static SceneGraph* GetCurrent();

    // Becomes current, then updates the tree depth first, parents before children.
    void Update(float dt) override;
    // One viewport pass of `camera` into `viewport`: projection, traversal into the queue, clear,
    // background, flush, and everything the pass changed in the renderer put back.
    void RenderViewport(const Core::RefPtr<Camera>& camera, const Core::RefPtr<Viewport>& viewport);
    // The queue flush of one pass, then the queue's lists are emptied (the overlay list only on
    // the frame's last viewport).
    void Render();
    // Fills the whole window with `color`.
    void ClearScreen(const Math::Color& color);

    // Set before the viewports of a frame are rendered; the queue reads them too.
    void SetViewportCount(int count);
    void SetViewportIndex(int index);
    int GetViewportCount() const { return viewportCount_; }
    int GetViewportIndex() const { return viewportIndex_; }

    const Math::Frustum& GetFrustum() const { return frustum_; }
    // Changes, taken from one counter for every scene graph, whenever the frustum does, and when
    // some texture's size may have changed since the last pass: a leaf whose box has not changed
    // either may keep the answer of its last cull, and the passes what they found with it.
    std::uint64_t GetFrustumStamp() const { return frustumStamp_; }
    RenderQueue& GetRenderQueue() { return queue_; }
    Renderer::IRenderer* GetRenderer() const { return renderer_; }
    void SetLabel(const Core::String& label) { label_ = label; }
    const Core::String& GetLabel() const { return label_; }
    const Core::RefPtr<Renderer::Effect>& GetEffect() const { return effect_; }

    int GetNodeType() const override { return kNodeTypeSceneGraph; }
    // The debug box of the whole scene, while showing bounds.
    void Draw() override;

    // The scene graph keeps no saved state.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    Math::Frustum frustum_;
    std::uint64_t frustumStamp_;
    std::uint64_t textureSizeChanges_ = 0;   // the textures' count when the stamp was taken
    Core::String label_;   // copied with the scene graph; nothing reads it
    Renderer::IRenderer* renderer_;
    int viewportCount_ = 0;
    int viewportIndex_ = 0;
    Core::RefPtr<Renderer::Effect> effect_;
    RenderQueue queue_;
};

}  // namespace Engine
