/*
 * Runs the scene's two phases: Update moves the tree, and RenderViewport draws it once for a
 * camera and viewport. A pass stores the camera's frustum, traverses the tree so that leaves cull
 * and queue their items, then clears the viewport and flushes the queue. Leaves find the frustum
 * through the current scene graph, which a pass does not set, so with several graphs the one to be
 * rendered should be updated or constructed last.
 */
#include "engine/Engine_SceneGraph.h"

#include <atomic>
#include <cstring>

#include "renderer/Renderer_ITexture.h"

namespace Engine {
namespace {

SceneGraph* g_current = nullptr;

std::uint64_t NextFrustumStamp() {
    static std::atomic<std::uint64_t> counter{0};
    // The first stamp is 1, so 0 is free to mean none yet. Relaxed ordering is enough because the
    // stamps only have to be distinct.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

SceneGraph::SceneGraph(Renderer::IRenderer* renderer)
    : frustumStamp_(NextFrustumStamp()), renderer_(renderer), effect_(Renderer::Effect::CreateDefaultEffect()) {
    g_current = this;
    queue_.SetRenderer(renderer_);
}

SceneGraph::SceneGraph(const SceneGraph& other)
    : Group(other),
      frustumStamp_(NextFrustumStamp()),
      label_(other.label_),
      renderer_(other.renderer_),
      viewportCount_(other.viewportCount_),
      viewportIndex_(other.viewportIndex_),
      effect_(Renderer::Effect::CreateDefaultEffect()) {
    // The copy starts with an empty queue of its own, which must be given the renderer and
    // viewport numbers again.
    queue_.SetRenderer(renderer_);
    queue_.SetViewportCount(viewportCount_);
    queue_.SetViewportIndex(viewportIndex_);
    NotifySceneGraph(this);
    g_current = this;
}

SceneGraph::~SceneGraph() {
    if (g_current == this) g_current = nullptr;
}

SceneGraph* SceneGraph::Clone() const { return TAV_NEW SceneGraph(*this); }

SceneGraph* SceneGraph::GetCurrent() { return g_current; }

void SceneGraph::SetViewportCount(int count) {
    viewportCount_ = count;
    queue_.SetViewportCount(count);
}

void SceneGraph::SetViewportIndex(int index) {
    viewportIndex_ = index;
    queue_.SetViewportIndex(index);
}

void SceneGraph::Update(float dt) {
    g_current = this;
    // The callback and controllers run first, so changes they make to the root are in place before
    // the children update.
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    // The root has no parent: it keeps its own matrix and merges into nothing.
    const BoundingVolume::MergeScope merges(boundingVolume_, worldMatrix_, GetWorldStamp());
    UpdateChildren(dt);
}

void SceneGraph::RenderViewport(const Core::RefPtr<Camera>& camera, const Core::RefPtr<Viewport>& viewport) {
    if (!camera || !viewport || !renderer_) return;
    // Held for the whole pass, whatever the traversal does to the tree.
    const Core::RefPtr<Camera> passCamera = camera;
    const Core::RefPtr<Viewport> passViewport = viewport;
    Renderer::IRenderer& renderer = *renderer_;

    queue_.SetCamera(passCamera);
    passViewport->Begin(renderer);
    passCamera->ApplyProjection(renderer, passViewport->GetWidth(), passViewport->GetHeight());
    const Math::Frustum& frustum = passCamera->GetFrustum();
    const std::uint64_t textureSizeChanges = Renderer::ITexture::GetSizeChangeCount();
    // A byte comparison may treat equal values such as 0.0 and -0.0 as different, which costs no
    // more than a new stamp. A still camera with unchanged textures keeps its stamp, and leaves
    // can reuse their last cull.
    if (std::memcmp(&frustum, &frustum_, sizeof(frustum_)) != 0 || textureSizeChanges != textureSizeChanges_) {
        frustum_ = frustum;
        frustumStamp_ = NextFrustumStamp();
        textureSizeChanges_ = textureSizeChanges;
    }
    // Must follow the frustum update, since leaves read it while being traversed. Traversal can
    // come before the clear because it queues items for the flush in Render.
    Traverse(frustum_);
    passViewport->Clear(renderer);
    passViewport->DrawBackground();
    Render();
    passCamera->RestoreProjection(renderer);
    passViewport->End(renderer);
}

void SceneGraph::Render() {
    queue_.Flush();
    // Emptied after the flush so that the next pass does not draw this one's items again.
    queue_.Clear();
}

void SceneGraph::ClearScreen(const Math::Color& color) {
    if (!renderer_) return;
    const Renderer::DisplaySettings display = renderer_->GetDisplaySettings();
    // A temporary viewport covers the whole display, so the clear does not depend on any camera's
    // viewport.
    Viewport whole(0, 0, display.width, display.height);
    whole.Begin(*renderer_);
    whole.SetClearColor(color);
    whole.ClearColorBuffer(*renderer_);
    whole.End(*renderer_);
}

void SceneGraph::Draw() {
    if (IsShowBounds()) SubmitDebugBox(effect_);
}

void SceneGraph::Save(Core::File&) {}

void SceneGraph::Load(Core::File&) {}

}  // namespace Engine
