#pragma once
// A group with a transform of its own: its world matrix is its parent's times its local matrix,
// so everything under it moves with it. Game objects hang their nodes under one of these.
#include "engine/Engine_Group.h"
#include "renderer/Renderer_Effect.h"

namespace Engine {

class TransformationGroup : public Group {
public:
    TransformationGroup();
    // The group copy and the local matrix; the second and third matrices start again from the
    // identity, and the copy draws its bounds with an effect of its own.
    TransformationGroup(const TransformationGroup& other);
    ~TransformationGroup() override = default;

    TAV_DECLARE_CLASS(TransformationGroup)

    void SetTransform(const Math::Matrix4& matrix);
    const Math::Matrix4& GetTransform() const { return local_; }
    // Saved and loaded with the group; nothing else reads them.
    void SetSecondMatrix(const Math::Matrix4& matrix) { second_ = matrix; }
    const Math::Matrix4& GetSecondMatrix() const { return second_; }
    void SetThirdMatrix(const Math::Matrix4& matrix) { third_ = matrix; }
    const Math::Matrix4& GetThirdMatrix() const { return third_; }
    const Core::RefPtr<Renderer::Effect>& GetEffect() const { return effect_; }

    int GetNodeType() const override { return kNodeTypeTransformationGroup; }
    // Computed from the parent's stored world matrix and the local matrix; without a parent, the
    // local matrix.
    void GetWorldMatrix(Math::Matrix4& out) const override;
    void Update(float dt) override;
    // The debug box, while showing bounds.
    void Draw() override;

    // The group record, then the local, second and third matrices.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    // Stores the local matrix; a new local stamp only when it differs, bit for bit.
    void SetLocal(const Math::Matrix4& matrix);

    // First, right after the list: what the update reads to know that the world matrix is still
    // the product of the parent's and the local one, without reading either. The local stamp
    // changes with every change of the local matrix; the others are the parent's world stamp, the
    // local stamp and the own world stamp when the product was last stored.
    std::uint64_t localStamp_ = 0;
    std::uint64_t madeFromParent_ = 0;
    std::uint64_t madeFromLocal_ = 0;
    std::uint64_t madeWorld_ = 0;
    Math::Matrix4 local_;
    Math::Matrix4 second_;
    Math::Matrix4 third_;
    Core::RefPtr<Renderer::Effect> effect_;
};

}  // namespace Engine
