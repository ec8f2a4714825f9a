/*
 * Turns particle records into camera-facing quads and hands them to the render queue as one item.
 * The constructor lays out a mesh with six vertices per record and sets its indices and texture
 * corners, which drawing leaves alone. Draw then rewrites positions and colours in place from
 * whatever the owner last wrote into the records. Traverse and DrawRecursive both lead straight to
 * Draw, which does its own culling before it builds anything.
 */
#include "engine/Engine_ParticleSystem.h"

#include "engine/Engine_SceneGraph.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Matrix4.h"

namespace Engine {

ParticleSystem::ParticleSystem(const Core::RefPtr<Renderer::ITexture>& texture, int count)
    : texture_(texture), particles_(static_cast<std::size_t>(count > 0 ? count : 0)), mesh_(TAV_NEW Mesh()) {
    widthScale_ = texture_ ? static_cast<float>(texture_->GetWidth()) : 0.0f;
    heightScale_ = texture_ ? static_cast<float>(texture_->GetHeight()) : 0.0f;
    const std::size_t n = particles_.size();
    MeshPart part;
    part.first = 0;
    // The end of the range is inclusive: 10 particles use indices 0 to 59, and an empty system
    // gets -1.
    part.last = static_cast<std::int32_t>(6 * n) - 1;
    part.material = -1;
    part.blended = true;
    mesh_->AddPart(part);
    mesh_->ReserveVertices(6 * n);
    mesh_->ReserveColors(6 * n);
    mesh_->ReserveTextureCoordinates(6 * n);
    // Two triangles per quad, in the same corner order as the positions in Draw; changing one
    // order without the other would scramble the texture on the quad.
    static const float kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
    for (std::size_t k = 0; k < n; ++k) {
        for (int v = 0; v < 6; ++v) {
            mesh_->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
            mesh_->AddColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
            mesh_->AddIndex(static_cast<std::uint32_t>(6 * k + static_cast<std::size_t>(v)));
            mesh_->AddTextureCoordinate(kCorners[v][0], kCorners[v][1]);
        }
    }
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Node(other),
      texture_(other.texture_),
      particles_(other.particles_),
      mesh_(other.mesh_ ? other.mesh_->Clone() : TAV_NEW Mesh()),
      sourceBlend_(other.sourceBlend_),
      destinationBlend_(other.destinationBlend_),
      widthScale_(other.widthScale_),
      heightScale_(other.heightScale_),
      useLocalCoordinates_(other.useLocalCoordinates_) {}

ParticleSystem* ParticleSystem::Clone() const { return TAV_NEW ParticleSystem(*this); }

void ParticleSystem::SetBoundsSize(float size) {
    const float half = size / 2.0f;
    boundingVolume_.SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(-half, -half, -1.0f), Math::Vector3(half, half, 0.0f)));
}

void ParticleSystem::GetWorldBoundingBox(Math::Box& out) {
    Math::Matrix4 parent;
    // Without a parent the box goes through a newly made matrix instead.
    if (GetParent()) GetParent()->GetWorldMatrix(parent);
    boundingVolume_.Transform(parent);
    out = boundingVolume_.GetWorldBox();
}

void ParticleSystem::Update(float dt) { CallUpdateCallback(dt); }

// The frustum passed in is ignored because Draw culls against the one kept by the current scene
// graph.
void ParticleSystem::Traverse(const Math::Frustum&) { Draw(); }

void ParticleSystem::DrawRecursive() { Draw(); }

void ParticleSystem::Draw() {
    if (!IsVisible()) return;
    const Math::Matrix4 parent = GetParentMatrix();
    // Head-up-display items skip the cull, since the scene camera's frustum says nothing about
    // where they appear.
    if (!IsHUDObject()) {
        boundingVolume_.Transform(parent);
        const SceneGraph* sceneGraph = SceneGraph::GetCurrent();
        if (sceneGraph && sceneGraph->GetFrustum().AreCornersOutside(boundingVolume_.GetWorldCorners()))
            return;
    }
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    // The camera's rotation without its translation turns every quad to face the view.
    Math::Matrix4 billboard;
    if (Renderer::IRenderer* renderer = queue->GetRenderer()) {
        Math::Matrix4 inverseView = renderer->GetViewMatrix();
        // If the view matrix cannot be inverted, billboard keeps its initial value and the quads
        // are not turned towards the camera.
        if (inverseView.Invert()) {
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row) billboard.m[column * 4 + row] = inverseView.m[column * 4 + row];
        }
    }
    for (std::size_t k = 0; k < particles_.size(); ++k) {
        const Particle& p = particles_[k];
        Math::Matrix4 translation, rotation;
        Math::TranslationMatrix4(translation, p.x, p.y, p.z);
        Math::RotationZMatrix4(rotation, p.rotation);
        // Read from right to left: the quad spins about its own z axis, is turned to face the
        // view, and is then moved to its place. Spinning last would swing it around the origin.
        const Math::Matrix4 m = translation * billboard * rotation;
        // Half extents, because the corners lie on both sides of the centre: a texture 64 wide
        // with sizeX 0.5 gives hw = 16, a quad 32 wide.
        const float hw = widthScale_ * 0.5f * p.sizeX, hh = heightScale_ * 0.5f * p.sizeY;
        const Math::Vector3 corners[6] = {Math::Vector3(-hw, -hh, 0.0f), Math::Vector3(hw, -hh, 0.0f), Math::Vector3(hw, hh, 0.0f),
                                          Math::Vector3(hw, hh, 0.0f),   Math::Vector3(-hw, hh, 0.0f), Math::Vector3(-hw, -hh, 0.0f)};
        const Math::Color color(p.red, p.green, p.blue, p.alpha);
        for (std::size_t v = 0; v < 6; ++v) {
            Math::Vector3 position;
            Math::TransformVector3(position, m, corners[v]);
            // Record k owns vertices 6k to 6k + 5, so record 2 writes 12 to 17.
            mesh_->SetVertex(6 * k + v, position);
            mesh_->SetColor(6 * k + v, color);
        }
    }
    RenderItem item;
    // With local coordinates off, the parent matrix is left out of the item and the records'
    // positions are used as they stand.
    if (useLocalCoordinates_) item.worldMatrix = parent;
    // The item refers to this mesh rather than to a copy, so the vertices have to stay as written
    // until the queue is flushed.
    item.mesh = mesh_;
    item.meshPartIndex = 0;
    item.texture = texture_;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    item.color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    item.particleBlend = true;
    item.sourceBlendFactor = sourceBlend_;
    item.destinationBlendFactor = destinationBlend_;
    item.overlay = IsHUDObject();
    queue->Submit(item);
}

}  // namespace Engine
