// Cameras: projection and frustum, loading into and restoring the renderer, placement by the
// parent, debug solids, copies and the saved record.
#include <gtest/gtest.h>

#include <cstring>

#include "SceneTestSupport.h"
#include "engine/Engine_Camera.h"
#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

using testing::Translation;

// Compares bytes, so a matrix that was recomputed with a rounding difference, or has -0.0 in place
// of 0.0, counts as changed.
bool SameMatrix(const Math::Matrix4& a, const Math::Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

class CameraTest : public ::testing::Test {
protected:
    // A camera under a transformation group at `position`, updated.
    Core::RefPtr<Camera> PlacedCamera(float x, float y, float z) {
        eye_ = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        eye_->SetTransform(Translation(x, y, z));
        // The group is updated before the camera joins it, so the camera's own Update below works
        // from a finished parent matrix.
        eye_->Update(0.0f);
        Core::RefPtr<Camera> camera(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye_->AddChild(camera);
        camera->Update(0.0f);
        return camera;
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer()};
    // Keeps the group alive after PlacedCamera returns, since the tests go on to use the place the
    // camera takes from it.
    Core::RefPtr<TransformationGroup> eye_;
};

TEST_F(CameraTest, FieldOfView90At800By600HasTheExpectedDiagonal) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
    camera->ApplyProjection(*renderer_, 800, 600);
    const Math::Matrix4 projection = renderer_->GetProjectionMatrix();
    // The angle is vertical: m[5] is 1 / tan(45 degrees) = 1, and m[0] is that divided by the
    // aspect 800 / 600, so 0.75.
    EXPECT_FLOAT_EQ(projection.m[0], 0.75f);
    EXPECT_FLOAT_EQ(projection.m[5], 1.0f);
    camera->RestoreProjection(*renderer_);
}

TEST_F(CameraTest, ApplyThenRestoreLeavesTheRenderersMatricesExactlyAsTheyWere) {
    Math::Matrix4 projection, view;
    // These values differ from the camera's own 90 degrees, 0.1 and 10000, so a camera matrix left
    // behind would show in the comparison.
    Math::PerspectiveMatrix4(projection, 37.0f, 1.7f, 0.3f, 123.0f);
    Math::RotationZMatrix4(view, 33.0f);
    view.m[12] = 0.1f;
    renderer_->SetProjectionMatrix(projection);
    renderer_->SetViewMatrix(view);

    Core::RefPtr<Camera> camera = PlacedCamera(3.0f, 4.0f, 500.0f);
    camera->ApplyProjection(*renderer_, 1280, 768);
    EXPECT_FALSE(SameMatrix(renderer_->GetProjectionMatrix(), projection));
    // The view matrix is the inverse of the camera's placement. With no rotation, a camera at (3,
    // 4, 500) gives the translation (-3, -4, -500).
    EXPECT_EQ(renderer_->GetViewMatrix().m[12], -3.0f);
    EXPECT_EQ(renderer_->GetViewMatrix().m[13], -4.0f);
    EXPECT_EQ(renderer_->GetViewMatrix().m[14], -500.0f);
    camera->RestoreProjection(*renderer_);
    EXPECT_TRUE(SameMatrix(renderer_->GetProjectionMatrix(), projection));
    EXPECT_TRUE(SameMatrix(renderer_->GetViewMatrix(), view));
}

TEST_F(CameraTest, TheFrustumFollowsTheCameraIntoWorldSpace) {
    Core::RefPtr<Camera> camera = PlacedCamera(1000.0f, 0.0f, 500.0f);
    camera->ApplyProjection(*renderer_, 1280, 768);
    // The frustum is kept in the camera, so it can still be read after the renderer has its old
    // matrices back.
    camera->RestoreProjection(*renderer_);
    const Math::Frustum& frustum = camera->GetFrustum();
    // The camera stands at z = 500 and looks towards negative z, so this box lies about 500 units
    // straight ahead.
    const Math::Box inFront = BoundingVolume::MakeBox(Math::Vector3(990, -10, -10), Math::Vector3(1010, 10, 10));
    // This box is as far ahead but 1000 units to the left. At distance 500 the half-height is 500
    // and the half-width 500 * 1280 / 768, about 833, so it falls outside.
    const Math::Box atOrigin = BoundingVolume::MakeBox(Math::Vector3(-10, -10, -10), Math::Vector3(10, 10, 10));
    const Math::Box behind = BoundingVolume::MakeBox(Math::Vector3(990, -10, 600), Math::Vector3(1010, 10, 620));
    EXPECT_EQ(frustum.ClassifyBox(inFront), Math::ClassifyResult::Inside);
    EXPECT_EQ(frustum.ClassifyBox(atOrigin), Math::ClassifyResult::Outside);
    EXPECT_EQ(frustum.ClassifyBox(behind), Math::ClassifyResult::Outside);

    // BuildFrustum gives the same volume without touching any renderer.
    renderer_->ClearCalls();
    Math::Frustum built;
    camera->BuildFrustum(built, 1280, 768);
    EXPECT_TRUE(renderer_->GetCalls().empty());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(built.corners[i], frustum.corners[i]) << i;
}

TEST_F(CameraTest, TakesItsPlaceFromItsParentAndWidensTheParentsBox) {
    Core::RefPtr<Camera> camera = PlacedCamera(50.0f, 60.0f, 70.0f);
    Math::Vector3 position;
    camera->GetPosition(position);
    EXPECT_EQ(position, Math::Vector3(50.0f, 60.0f, 70.0f));
    EXPECT_EQ(camera->GetStoredWorldMatrix().m[12], 50.0f);
    // Corner 0 of the local unit box is (1, 1, 1); moved by (50, 60, 70) it becomes (51, 61, 71).
    EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[0], Math::Vector3(51.0f, 61.0f, 71.0f));
    EXPECT_EQ(camera->GetNodeType(), 1);
    EXPECT_TRUE(camera->IsLeaf());
}

TEST_F(CameraTest, IsBuiltWithAUnitBoxShownTenTimesLargerAndAWhiteFrustumSolid) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(60.0f, 1.0f, 100.0f));
    EXPECT_EQ(camera->GetBoundingVolume().GetLocalBox().corners[0], Math::Vector3(1.0f, 1.0f, 1.0f));
    // The tenfold box is the state before the first Update. Once a placed camera is updated, its
    // world corner lies one unit from its position on each axis.
    EXPECT_EQ(camera->GetBoundingVolume().GetWorldBox().corners[6], Math::Vector3(-10.0f, -10.0f, -10.0f));
    const Core::RefPtr<Mesh>& mesh = camera->GetFrustumMesh();
    ASSERT_EQ(mesh->GetVertexCount(), 8u);
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(mesh->GetIndexCount(), 36u);
    EXPECT_EQ(mesh->GetColors()[3], Math::Color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(mesh->GetPart(0).blended);
}

TEST_F(CameraTest, DrawSubmitsOneItemPerShownSolidAndItsMeshesStayItsOwn) {
    // Draw is passed no queue, yet its items are counted in this one, so the queue must be set up
    // before the first Draw.
    RenderQueue queue;
    queue.SetRenderer(renderer_.Get());
    queue.SetViewportCount(1);
    Core::RefPtr<Camera> camera = PlacedCamera(0.0f, 0.0f, 100.0f);
    camera->ApplyProjection(*renderer_, 640, 480);
    camera->Draw();
    EXPECT_EQ(queue.GetBlendedCount(), 0u);

    camera->SetShowFrustum(true);
    camera->Draw();
    EXPECT_EQ(queue.GetBlendedCount(), 1u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(camera->GetFrustumMesh()->GetVertices()[i], camera->GetFrustum().corners[i]);
    camera->SetShowBounds(true, false);
    camera->Draw();
    // The queue is not cleared between draws: the first adds 0 items, the second 1, and the third
    // 2, because the frustum is still shown along with the one box.
    EXPECT_EQ(queue.GetBlendedCount(), 3u);

    // The queue counted the meshes while it held them; clearing it must not take them away.
    const std::int32_t held = camera->GetFrustumMesh()->GetRefCount();
    queue.Flush();
    queue.Clear();
    // The second and third Draw each submitted the frustum mesh, so emptying the queue gives back
    // two references.
    EXPECT_EQ(camera->GetFrustumMesh()->GetRefCount(), held - 2);
    EXPECT_EQ(camera->GetFrustumMesh()->GetVertexCount(), 8u);
    camera->RestoreProjection(*renderer_);
}

TEST_F(CameraTest, ACopySharesTheEffectAndCopiesTheFrustumSolid) {
    Core::RefPtr<Camera> camera = PlacedCamera(0.0f, 0.0f, 100.0f);
    camera->ApplyProjection(*renderer_, 640, 480);
    camera->RestoreProjection(*renderer_);
    camera->SetShowFrustum(true);
    const std::int32_t effectCount = camera->GetEffect()->GetRefCount();
    // A clone starts with count zero, so this reference becomes its only owner.
    Core::RefPtr<Camera> copy(camera->Clone());
    EXPECT_EQ(copy->GetEffect(), camera->GetEffect());
    EXPECT_EQ(camera->GetEffect()->GetRefCount(), effectCount + 1);
    // Each camera needs its own solid because its vertices are filled from that camera's frustum;
    // a shared mesh would show the corners of whichever was written last.
    EXPECT_NE(copy->GetFrustumMesh(), camera->GetFrustumMesh());
    EXPECT_EQ(copy->GetFrustumMesh()->GetVertexCount(), 8u);
    EXPECT_EQ(copy->GetFOV(), 90.0f);
    EXPECT_TRUE(copy->IsShowFrustum());
    EXPECT_EQ(copy->GetFrustum().corners[5], camera->GetFrustum().corners[5]);
    // The copy points to the same parent although this test adds it to no group.
    EXPECT_EQ(copy->GetParent(), camera->GetParent());
}

TEST_F(CameraTest, ComesBackFromAStreamAsAPlainNode) {
    Core::RefPtr<Camera> camera(TAV_NEW Camera(75.0f, 0.1f, 10000.0f));
    camera->SetName("eye");
    Core::RefPtr<Core::Object> loaded = testing::LoadStream(testing::SavedStream(camera.Get()));
    ASSERT_TRUE(loaded);
    // Loading gives a plain Engine::Node, so the name survives but there is no camera to carry the
    // 75 degree angle. Code that reloads a scene can't expect a Camera from this record.
    EXPECT_EQ(dynamic_cast<Camera*>(loaded.Get()), nullptr);
    auto* node = dynamic_cast<Node*>(loaded.Get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "eye");
    EXPECT_STREQ(node->GetClassName(), "Engine::Node");
}

}  // namespace
}  // namespace Engine
