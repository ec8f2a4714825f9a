#include "engine/Engine_TransformationGroup.h"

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

void TransformationGroup::Update(float dt) {
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    UpdateWithWorldMatrix(GetParentMatrix() * local_, dt);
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
    Math::Matrix4 matrices[3] = {local_, second_, third_};
    for (Math::Matrix4& matrix : matrices) Math::ReadMatrix4(file, matrix);
    if (file.Fail()) return;
    local_ = matrices[0];
    second_ = matrices[1];
    third_ = matrices[2];
}

}  // namespace Engine
