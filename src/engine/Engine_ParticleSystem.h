#pragma once
// The scene-graph leaf that draws a fixed number of textured, camera-facing particle quads as one
// item of one mesh. It holds the particle records but does not simulate them: its owner writes
// them every frame. Each draw turns every record into a quad of two triangles in place.
#include <cstdint>
#include <vector>

#include "engine/Engine_Mesh.h"
#include "engine/Engine_Node.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"

namespace Engine {

struct Particle {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f;   // multiples of the texture's width and height
    float rotation = 0.0f;               // degrees about the quad's own z axis
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

class ParticleSystem : public Node {
public:
    // `count` zero records (a negative count gives none); local coordinates on; blend factors
    // source alpha and one minus source alpha; the scales are the texture's size in pixels
    // (0 without a texture).
    ParticleSystem(const Core::RefPtr<Renderer::ITexture>& texture, int count);
    // Shares the texture; copies records, factors, scales and flag; clones the mesh.
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override = default;
    ParticleSystem* Clone() const override;

    // The local box x and y from -size/2 to size/2, z from -1 to 0: what the draw culls with.
    void SetBoundsSize(float size);
    void SetUseLocalCoordinates(bool local) { useLocalCoordinates_ = local; }
    bool GetUseLocalCoordinates() const { return useLocalCoordinates_; }
    // The bounding volume through the parent's world matrix.
    void GetWorldBoundingBox(Math::Box& out);

    // Written directly by the owner; the count never changes.
    std::vector<Particle>& GetParticles() { return particles_; }
    const Core::RefPtr<Mesh>& GetMesh() const { return mesh_; }
    void SetTexture(const Core::RefPtr<Renderer::ITexture>& texture) { texture_ = texture; }
    const Core::RefPtr<Renderer::ITexture>& GetTexture() const { return texture_; }
    void SetBlendFactors(std::int32_t source, std::int32_t destination) {
        sourceBlend_ = source;
        destinationBlend_ = destination;
    }
    std::int32_t GetSourceBlendFactor() const { return sourceBlend_; }
    std::int32_t GetDestinationBlendFactor() const { return destinationBlend_; }

    // Only the update callback.
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    // Rewrites the quads facing the renderer's view and submits one particle-blend item.
    void Draw() override;
    void DrawRecursive() override;

private:
    Core::RefPtr<Renderer::ITexture> texture_;
    std::vector<Particle> particles_;
    Core::RefPtr<Mesh> mesh_;
    std::int32_t sourceBlend_ = Renderer::kBlendSourceAlpha;
    std::int32_t destinationBlend_ = Renderer::kBlendOneMinusSourceAlpha;
    float widthScale_ = 0.0f;
    float heightScale_ = 0.0f;
    bool useLocalCoordinates_ = true;
};

}  // namespace Engine
