/*
 * Computes a group's world matrix as parent times local and passes it down, redoing the product
 * only when a stamp shows that an input or the stored result changed. SetLocal is the single place
 * that advances the local stamp, so later changes to the local matrix must go through it.
 */
#include "engine/Engine_TransformationGroup.h"

#include <cstring>

#include "core/Core_File.h"
#include "engine/Engine_NodeLoading.h"

namespace Engine {

TAV_IMPLEMENT_CLASS(TransformationGroup, "Engine::TransformationGroup")

TransformationGroup::TransformationGroup() : effect_(Renderer::Effect::CreateDefaultEffect()) {}

TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other), local_(other.local_), effect_(Renderer::Effect::CreateDefaultEffect()) {}

void TransformationGroup::GetWorldMatrix(Math::Matrix4& out) const {
    const Node* parent = GetParent();
    out = parent ? parent->GetStoredWorldMatrix() * local_ : local_;
}

void TransformationGroup::SetLocal(const Math::Matrix4& matrix) {
    // The comparison is of bits, not values: replacing 0.0 with -0.0 counts as a change, while
    // storing an identical NaN does not.
    if (std::memcmp(local_.m, matrix.m, sizeof(matrix.m)) == 0) return;
    local_ = matrix;
    ++localStamp_;
    Unsettle();
}

void TransformationGroup::SetTransform(const Math::Matrix4& matrix) { SetLocal(matrix); }

void TransformationGroup::Update(float dt) {
    // The callback and controllers run before the stamps are compared, so a transform they set
    // takes effect in this same update.
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    // While neither the parent's matrix nor the local one has changed, and nothing else has
    // stored another world matrix, the stored one is their product already.
    const std::uint64_t parentStamp = GetParentWorldStamp();
    if (parentStamp != madeFromParent_ || localStamp_ != madeFromLocal_ || GetWorldStamp() != madeWorld_) {
        SetWorldMatrix(GetParentMatrix() * local_);
        madeFromParent_ = parentStamp;
        madeFromLocal_ = localStamp_;
        // Read back after the store, so that it names the product just written and not the matrix
        // it replaced.
        madeWorld_ = GetWorldStamp();
    }
    UpdateAndMerge(dt);
}

void TransformationGroup::Draw() {
    if (IsShowBounds()) SubmitDebugBox(effect_);
}

void TransformationGroup::Save(Core::File& file) {
    Group::Save(file);
    Math::WriteMatrix4(file, local_);
    Math::WriteMatrix4(file, second_);
    Math::WriteMatrix4(file, third_);
}

void TransformationGroup::Load(Core::File& file) {
    const NodeLoadDepth depth(file);
    Group::Load(file);
    // Reading into copies keeps all three matrices as they were if the file fails partway; what
    // Group::Load has already read stays.
    Math::Matrix4 matrices[3] = {local_, second_, third_};
    for (Math::Matrix4& matrix : matrices) Math::ReadMatrix4(file, matrix);
    if (file.Fail()) return;
    SetLocal(matrices[0]);
    second_ = matrices[1];
    third_ = matrices[2];
}

}  // namespace Engine
