/*
 * Turns a field of view, two plane distances and the parent's world matrix into the matrices and
 * view volume of one viewport pass. Update takes over the parent's matrix, and ApplyProjection
 * then builds the projection, world-space frustum and view from it, so a pass sees the placement
 * of the last Update. ApplyProjection and RestoreProjection work as a pair around the pass,
 * sharing one saved set of renderer matrices. Draw shows the frustum as ApplyProjection last left
 * it.
 */
#include "engine/Engine_Camera.h"

#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

constexpr float kBoxHalfExtent = 1.0f;
constexpr float kBoxWorldScale = 10.0f;
constexpr int kFrustumCorners = 8;

const Math::Color kFrustumColor(1.0f, 1.0f, 1.0f, 0.5f);

}  // namespace

Camera::Camera(float fieldOfView, float nearPlane, float farPlane)
    : effect_(Renderer::Effect::CreateDefaultEffect()),
      fieldOfView_(fieldOfView),
      frustumMesh_(TAV_NEW Mesh()),
      nearPlane_(nearPlane),
      farPlane_(farPlane) {
    boundingVolume_.SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(-kBoxHalfExtent, -kBoxHalfExtent, -kBoxHalfExtent),
                                                        Math::Vector3(kBoxHalfExtent, kBoxHalfExtent, kBoxHalfExtent)));
    Math::Matrix4 scale;
    Math::ScaleMatrix4(scale, kBoxWorldScale, kBoxWorldScale, kBoxWorldScale);
    boundingVolume_.Transform(scale);

    MeshPart part;
    part.first = 0;
    // The range includes its last index, hence the count less one.
    part.last = BoundingVolume::kSolidIndexCount - 1;
    part.material = -1;
    part.blended = true;
    frustumMesh_->AddPart(part);
    // Makes the eight slots that SetVertex and SetColor overwrite by index, here and on every
    // Draw, so the mesh never grows.
    for (int i = 0; i < kFrustumCorners; ++i) {
        frustumMesh_->AddVertex(Math::Vector3());
        frustumMesh_->AddColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    }
    for (std::uint32_t index : BoundingVolume::kSolidIndices) frustumMesh_->AddIndex(index);
    for (int i = 0; i < kFrustumCorners; ++i) {
        frustumMesh_->SetVertex(static_cast<std::size_t>(i), frustum_.corners[i]);
        frustumMesh_->SetColor(static_cast<std::size_t>(i), kFrustumColor);
    }
}

// The mesh is copied because Draw writes corners into it; with a shared one, two cameras would
// overwrite each other's solid.
Camera::Camera(const Camera& other)
    : Node(other),
      effect_(other.effect_),
      fieldOfView_(other.fieldOfView_),
      savedProjection_(other.savedProjection_),
      savedView_(other.savedView_),
      frustum_(other.frustum_),
      frustumMesh_(TAV_NEW Mesh(*other.frustumMesh_)),
      showFrustum_(other.showFrustum_),
      nearPlane_(other.nearPlane_),
      farPlane_(other.farPlane_) {}

Camera* Camera::Clone() const { return TAV_NEW Camera(*this); }

Math::Matrix4 Camera::MakeProjection(int width, int height) const {
    Math::Matrix4 projection;
    // Both sizes become floats before the division: 800 by 600 gives about 1.33, where integers
    // would give 1. The height must not be zero.
    Math::PerspectiveMatrix4(projection, fieldOfView_, static_cast<float>(width) / static_cast<float>(height),
                             nearPlane_, farPlane_);
    return projection;
}

void Camera::BuildFrustum(Math::Frustum& frustum, int width, int height) const {
    frustum.SetFromProjection(MakeProjection(width, height));
    frustum.SetFromMatrices(worldMatrix_);
}

void Camera::ApplyProjection(Renderer::IRenderer& renderer, int width, int height) {
    const Math::Matrix4 projection = MakeProjection(width, height);
    frustum_.SetFromProjection(projection);
    frustum_.SetFromMatrices(worldMatrix_);
    // Read before the setters below replace them. There is one slot for each, so a second
    // ApplyProjection before RestoreProjection would lose the outer pass's matrices.
    savedProjection_ = renderer.GetProjectionMatrix();
    savedView_ = renderer.GetViewMatrix();
    renderer.SetProjectionMatrix(projection);
    Math::Matrix4 view;
    // The view undoes the camera's placement: a camera moved to x = 5 shifts the scene by -5.
    Math::Matrix4::Inverse(view, worldMatrix_);
    renderer.SetViewMatrix(view);
}

void Camera::RestoreProjection(Renderer::IRenderer& renderer) {
    renderer.SetProjectionMatrix(savedProjection_);
    renderer.SetViewMatrix(savedView_);
}

void Camera::GetPosition(Math::Vector3& out) const {
    // Asks the parent directly rather than reading worldMatrix_, so the answer doesn't wait for
    // this camera's Update.
    Math::TransformVector3(out, GetParentMatrix(), Math::Vector3());
}

void Camera::Update(float dt) {
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    SetWorldMatrix(GetParentMatrix());
    // Must precede the merge, or the parent would receive the box from the previous placement.
    boundingVolume_.Transform(worldMatrix_);
    MergeIntoParent();
}

void Camera::Draw() {
    if (IsShowBounds()) SubmitDebugBox(effect_);
    if (!showFrustum_) return;
    // ApplyProjection refreshes frustum_ but not the mesh, so the corners are copied across before
    // each submission.
    for (int i = 0; i < kFrustumCorners; ++i) {
        frustumMesh_->SetVertex(static_cast<std::size_t>(i), frustum_.corners[i]);
        frustumMesh_->SetColor(static_cast<std::size_t>(i), kFrustumColor);
    }
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    RenderItem item;
    item.effect = effect_;
    item.mesh = frustumMesh_;
    item.meshPartIndex = 0;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    queue->Submit(item);
}

}  // namespace Engine
