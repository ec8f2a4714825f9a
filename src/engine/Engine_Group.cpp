#include "engine/Engine_Group.h"

#include <algorithm>
#include <unordered_set>

#include "core/Core_File.h"
#include "engine/Engine_NodeLoading.h"

namespace Engine {

TAV_IMPLEMENT_CLASS(Group, "Engine::Group")

namespace {

// How many children ahead a group asks for a child's lines. Children of a big group lie all over
// the heap and each pass touches a few lines of every one, so without asking ahead every child
// costs several trips to memory one after another.
constexpr std::size_t kPrefetchDistance = 8;
constexpr std::size_t kCacheLine = 64;

void PrefetchLines(const void* address, std::size_t bytes) {
    const char* start = static_cast<const char*>(address);
    for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(start + offset);
}

}  // namespace

Group::Group(const Group& other) : Node(other) {
    group_ = true;
    for (const Core::RefPtr<Node>& child : other.children_) {
        Core::Object* copy = child->Clone();
        Core::RefPtr<Node> clone(dynamic_cast<Node*>(copy));
        if (!clone) {
            if (copy) Core::RefPtr<Core::Object> discard(copy);
            continue;
        }
        clone->SetParent(this);
        Append(clone);
    }
}

Group::~Group() {
    for (const Core::RefPtr<Node>& child : children_) {
        --child->groupListings_;
        if (child->parent_ == this) child->SetParent(nullptr);
    }
}

bool Group::Reaches(const Node* from, const Node* target) {
    std::vector<const Node*> pending{from};
    std::unordered_set<const Node*> seen{from};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node == target) return true;
        const Group* group = dynamic_cast<const Group*>(node);
        if (!group) continue;
        for (const Core::RefPtr<Node>& child : group->children_)
            if (seen.insert(child.Get()).second) pending.push_back(child.Get());
    }
    return false;
}

void Group::Append(const Core::RefPtr<Node>& node) {
    ++node->groupListings_;
    children_.push_back(node);
}

void Group::Unlist(Node& node) {
    --node.groupListings_;
    if (node.parent_ != this) return;
    const bool listedStill = std::any_of(children_.begin(), children_.end(),
                                         [&node](const Core::RefPtr<Node>& child) { return child.Get() == &node; });
    if (!listedStill) node.SetParent(nullptr);
}

bool Group::AddChild(const Core::RefPtr<Node>& node) {
    if (!node || Reaches(node.Get(), this)) return false;
    node->SetParent(this);
    Append(node);
    node->OnAttach();
    return true;
}

void Group::RemoveChild(const Core::RefPtr<Node>& node) {
    const auto found = std::find(children_.begin(), children_.end(), node);
    if (found == children_.end()) return;
    const Core::RefPtr<Node> held = *found;   // alive until its links are settled
    children_.erase(found);
    Unlist(*held);
}

void Group::RemoveAllChildren() {
    // A copy: OnDetach may touch the list.
    const std::vector<Core::RefPtr<Node>> children = children_;
    for (const Core::RefPtr<Node>& child : children) child->OnDetach();
    std::vector<Core::RefPtr<Node>> removed;
    removed.swap(children_);
    for (const Core::RefPtr<Node>& child : removed) Unlist(*child);
}

void Group::PrefetchAhead(std::size_t index) const {
    if (index + kPrefetchDistance < children_.size()) {
        const Node* ahead = children_[index + kPrefetchDistance].Get();
        // The links and flags at the front, the matrix and the world box, and what the derived
        // type keeps after the node (a group's list and local matrix, a sprite's animation state).
        PrefetchLines(ahead, 2 * kCacheLine);
        PrefetchLines(&ahead->worldMatrix_, sizeof(ahead->worldMatrix_) + 3 * kCacheLine);
        PrefetchLines(reinterpret_cast<const char*>(ahead) + sizeof(Node), 3 * kCacheLine);
    }
    const std::size_t half = index + kPrefetchDistance / 2;
    if (half < children_.size()) {
        const Node* nearer = children_[half].Get();
        if (nearer->group_) {
            const Group* group = static_cast<const Group*>(nearer);
            if (!group->children_.empty()) {
                const Node* first = group->children_.front().Get();
                PrefetchLines(first, 2 * kCacheLine);
                PrefetchLines(&first->worldMatrix_, sizeof(first->worldMatrix_) + 3 * kCacheLine);
                PrefetchLines(reinterpret_cast<const char*>(first) + sizeof(Node), 2 * kCacheLine);
            }
        }
    }
}

void Group::UpdateChildren(float dt) {
    // By index, each child held while it runs: an update may change the list.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        PrefetchAhead(i);
        const Core::RefPtr<Node> child = children_[i];
        child->Update(dt);
    }
}

Core::RefPtr<Node> Group::GetChild(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) return Core::RefPtr<Node>();
    return children_[static_cast<std::size_t>(index)];
}

void Group::NotifySceneGraph(SceneGraph* sceneGraph) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Core::RefPtr<Node> child = children_[i];
        child->NotifySceneGraph(sceneGraph);
    }
}

Core::RefPtr<Node> Group::FindByName(const Core::String& name) {
    if (Core::RefPtr<Node> self = Node::FindByName(name)) return self;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Core::RefPtr<Node> child = children_[i];
        if (Core::RefPtr<Node> found = child->FindByName(name)) return found;
    }
    return Core::RefPtr<Node>();
}

void Group::NotifyTree() {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Core::RefPtr<Node> child = children_[i];
        child->NotifyTree();
    }
}

void Group::Update(float dt) {
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    UpdateWithWorldMatrix(GetParentMatrix(), dt);
}

void Group::UpdateWithWorldMatrix(const Math::Matrix4& world, float dt) {
    worldMatrix_ = world;
    {
        const BoundingVolume::MergeScope merges(boundingVolume_, worldMatrix_);
        UpdateChildren(dt);
    }
    MergeIntoParent();
}

void Group::Traverse(const Math::Frustum&) { DrawRecursive(); }

void Group::Draw() {}

void Group::DrawRecursive() {
    Draw();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        PrefetchAhead(i);
        const Core::RefPtr<Node> child = children_[i];
        child->DrawRecursive();
    }
}

void Group::SetVisibleTree(bool visible) {
    Node::SetVisibleTree(visible);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Core::RefPtr<Node> child = children_[i];
        child->SetVisibleTree(visible);
    }
}

void Group::SetShowBoundsTree(bool show) {
    Node::SetShowBoundsTree(show);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Core::RefPtr<Node> child = children_[i];
        child->SetShowBoundsTree(show);
    }
}

void Group::Save(Core::File& file) {
    Node::Save(file);
    file.WriteI32(static_cast<std::int32_t>(children_.size()));
    for (const Core::RefPtr<Node>& child : children_) file.WriteObject(child.Get());
}

void Group::Load(Core::File& file) {
    const NodeLoadDepth depth(file);
    Node::Load(file);
    std::int32_t count = -1;
    if (!file.ReadI32(count)) return;
    // Every reference takes at least its one marker byte.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<Core::RefPtr<Node>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Core::RefPtr<Node> child(Core::ReadObjectAs<Node>(file));
        if (file.Fail()) return;
        if (!child) {
            file.SetFailed();
            return;
        }
        read.push_back(child);
    }
    // Checked against the lists as they stand once every child has loaded: the lists of groups
    // loaded inside this one are complete by now, so the last link of any cycle is seen here.
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Node* child = read[i].Get();
        const bool listedAlready =
            !child->IsLeaf() && (child->groupListings_ > 0 ||
                                 std::find(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(i), read[i]) !=
                                     read.begin() + static_cast<std::ptrdiff_t>(i));
        if (listedAlready || Reaches(child, this)) {
            file.SetFailed();
            return;
        }
    }
    for (const Core::RefPtr<Node>& child : read) Append(child);
}

}  // namespace Engine
