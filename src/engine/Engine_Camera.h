#pragma once
// The node that looks at the scene: placed by its parent (a transformation group), it holds a
// perspective projection and the view volume in world space that drawing leaves cull against.
// For one viewport pass the scene graph has it load its projection and view into the renderer
// and put the previous ones back afterwards.
//
// A camera is saved as a plain node record under the plain node's class name, so it comes back
// from a stream as an Engine::Node; it is not registered by name.
#include "engine/Engine_Mesh.h"
#include "engine/Engine_Node.h"
#include "math/Math_Frustum.h"
#include "math/Math_Vector3.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"

namespace Engine {

class Camera : public Node {
public:
    // Vertical field of view in degrees; near and far plane distances. The gameplay framework
    // uses near 0.1 and far 10000.
    Camera(float fieldOfView, float nearPlane, float farPlane);
    // Shares the effect; copies projection state and frustum; the frustum solid is a new mesh
    // with the same arrays.
    Camera(const Camera& other);
    ~Camera() override = default;

    Camera* Clone() const override;

    void SetFOV(float degrees) { fieldOfView_ = degrees; }
    float GetFOV() const { return fieldOfView_; }
    float GetNearPlane() const { return nearPlane_; }
    float GetFarPlane() const { return farPlane_; }

    // The projection for the viewport's aspect. Saves the renderer's projection and view, loads
    // the camera's, and refreshes the frustum in world space.
    void ApplyProjection(Renderer::IRenderer& renderer, int width, int height);
    // Puts back what ApplyProjection saved.
    void RestoreProjection(Renderer::IRenderer& renderer);
    // The camera's view volume for that aspect, into a frustum the caller owns; no renderer needed.
    void BuildFrustum(Math::Frustum& frustum, int width, int height) const;
    // The origin carried through the parent's world matrix.
    void GetPosition(Math::Vector3& out) const;

    const Math::Frustum& GetFrustum() const { return frustum_; }
    void SetShowFrustum(bool show) { showFrustum_ = show; }
    bool IsShowFrustum() const { return showFrustum_; }
    const Core::RefPtr<Renderer::Effect>& GetEffect() const { return effect_; }
    const Core::RefPtr<Mesh>& GetFrustumMesh() const { return frustumMesh_; }

    int GetNodeType() const override { return kNodeTypeCamera; }
    // Callback, controllers, the parent's world matrix (a camera has no transform of its own),
    // the box through it, then the merge into the parent's box.
    void Update(float dt) override;
    // The debug box while showing bounds and the frustum solid while showing the frustum.
    void Draw() override;

private:
    Math::Matrix4 MakeProjection(int width, int height) const;

    Core::RefPtr<Renderer::Effect> effect_;
    float fieldOfView_;
    Math::Matrix4 savedProjection_;
    Math::Matrix4 savedView_;
    Math::Frustum frustum_;
    // Counted like every mesh a render item carries: the queue may hold it past this call.
    Core::RefPtr<Mesh> frustumMesh_;
    bool showFrustum_ = false;
    float nearPlane_;
    float farPlane_;
};

}  // namespace Engine
