#include "engine/Engine_Group.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <unordered_set>

#include "core/Core_File.h"
#include "engine/Engine_NodeLoading.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Sprite.h"
#include "engine/Engine_TransformationGroup.h"

namespace Engine {

TAV_IMPLEMENT_CLASS(Group, "Engine::Group")

namespace {

// How far ahead a group asks for its children's lines. Children of a big group lie all over the
// heap and each pass touches a few lines of every one, and a child group's own children sit at
// the end of a chain of pointers (the group, its list, the node). Asked for in three stages, the
// chain never makes a pass wait: far ahead the child's lines, nearer the list of a child group
// (read from the lines fetched by then), nearer still that list's first node.
constexpr std::size_t kFarAhead = 16;
constexpr std::size_t kListAhead = 8;
constexpr std::size_t kFirstAhead = 4;
constexpr std::size_t kCacheLine = 64;
// What a node keeps after the Node and the passes read: a sprite's animation state and the
// answer of its last cull with what it was made for; a group's list and, for a transformation
// group, the stamps its world matrix was made from.
constexpr std::size_t kOwnStateBytes = 56;
// The head of a bounding volume: its stamp and the bracket's state, what a replaying bracket, a
// merge that replays and a cull that finds the box unchanged read.
constexpr std::size_t kVolumeHeadBytes = 56;

// Inline by force: the compiler sees a function of prefetches as changing nothing and drops
// every call to it, prefetches and all.
// Every line that holds one of the `bytes` bytes at `address` (objects start at no particular
// place in a line).
inline __attribute__((always_inline)) void PrefetchLines(const void* address, std::size_t bytes) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(address);
    for (std::uintptr_t line = start & ~std::uintptr_t{kCacheLine - 1}; line < start + bytes; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

inline __attribute__((always_inline)) void PrefetchSpan(const void* first, const void* end) {
    PrefetchLines(first, static_cast<std::size_t>(static_cast<const char*>(end) - static_cast<const char*>(first)));
}

// The children that let go of `owner` all leave its back-links in one pass: a search and erase per
// child made tearing down a large group quadratic.
void DropLinksOfChildrenLetGo(std::vector<Node*>& links, const Node* owner) {
    links.erase(std::remove_if(links.begin(), links.end(), [owner](const Node* child) { return child->GetParent() != owner; }),
                links.end());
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
        if (child->parent_ == this) {
            child->parent_ = nullptr;
            child->record_ = PassRecord();
        }
    }
    DropLinksOfChildrenLetGo(linkedChildren_, this);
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
    // A node listed anew starts over, as does every group above it and above this one.
    node->Unsettle();
    Unsettle();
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
    Unsettle();
}

void Group::RemoveAllChildren() {
    // A copy: OnDetach may touch the list.
    const std::vector<Core::RefPtr<Node>> children = children_;
    for (const Core::RefPtr<Node>& child : children) child->OnDetach();
    std::vector<Core::RefPtr<Node>> removed;
    removed.swap(children_);
    for (const Core::RefPtr<Node>& child : removed) {
        --child->groupListings_;
        if (child->parent_ == this) {
            child->parent_ = nullptr;
            child->record_ = PassRecord();
        }
    }
    Unsettle();
    DropLinksOfChildrenLetGo(linkedChildren_, this);
}

// Only the lines the pass reads: every line fetched for nothing takes memory time from the ones
// that count. Nothing of the node is read here: it is what is being asked for, and a read would
// wait for it; its kind is a guess (a wrong one costs time, never a result). Inline by force, like
// PrefetchLines.
inline __attribute__((always_inline)) void Group::PrefetchNode(const Node& node, Pass pass, bool group) {
    // Links and flags; an update also calls the callback, looks for controllers and reads the
    // world stamp.
    PrefetchSpan(&node, pass == Pass::kUpdate ? static_cast<const void*>(&node.worldStamp_ + 1)
                                              : static_cast<const void*>(&node.hudObject_ + 1));
    const char* own = reinterpret_cast<const char*>(&node) + sizeof(Node);
    if (group) {
        // An update: the head of its box's bracket, its list and the stamps a transformation
        // group's matrix was made from. A draw: its list.
        if (pass == Pass::kUpdate) PrefetchLines(&node.boundingVolume_, kVolumeHeadBytes);
        PrefetchLines(own, pass == Pass::kUpdate ? kOwnStateBytes : sizeof(children_));
    } else {
        // A draw checks the box's stamp; both passes read the leaf's state.
        if (pass == Pass::kDraw) PrefetchLines(&node.boundingVolume_, kVolumeHeadBytes);
        PrefetchLines(own, kOwnStateBytes);
    }
}

inline __attribute__((always_inline)) void Group::PrefetchAhead(std::size_t index, Pass pass, bool passingBy,
                                                               bool kept) const {
    const std::size_t count = children_.size();
    if (passingBy) {
        // Only the record; nothing below the child is read.
        if (index + kFarAhead < count) PrefetchLines(&children_[index + kFarAhead]->record_, sizeof(PassRecord));
        if (!kept) return;
        // The one passed by just now submitted kept quads: the ones ahead are taken to submit
        // theirs too, and their quads are asked for (a group's in two steps: its list, then what
        // the list holds, once its record says it has one). The kind of each is read from its
        // own flags, beside its record.
        if (index + kListAhead < count) {
            const Node& ahead = *children_[index + kListAhead];
            if (ahead.sprite_)
                PrefetchLines(&static_cast<const Sprite&>(ahead).GetKeptQuad(), sizeof(QueueQuad));
            else if (ahead.group_)
                __builtin_prefetch(&static_cast<const Group&>(ahead).keptQuads_);
        }
        if (index + kFirstAhead < count) {
            const Node& ahead = *children_[index + kFirstAhead];
            if (ahead.record_.drawsKept && ahead.group_) {
                const std::vector<QueueQuad>& quads = static_cast<const Group&>(ahead).keptQuads_;
                PrefetchLines(quads.data(), std::min<std::size_t>(quads.size(), 2) * sizeof(QueueQuad));
            }
        }
        return;
    }
    // Children of one group are mostly of one kind: the one at hand (whose lines are in) tells
    // the kind of the one far ahead, and the first child of a child group is taken to be a leaf.
    if (index + kFarAhead < count) PrefetchNode(*children_[index + kFarAhead], pass, children_[index]->group_);
    if (index + kListAhead < count) {
        const Node& ahead = *children_[index + kListAhead];
        if (ahead.group_) {
            const std::vector<Core::RefPtr<Node>>& list = static_cast<const Group&>(ahead).children_;
            if (!list.empty()) __builtin_prefetch(list.data());
        }
    }
    if (index + kFirstAhead < count) {
        const Node& ahead = *children_[index + kFirstAhead];
        if (ahead.group_) {
            const std::vector<Core::RefPtr<Node>>& list = static_cast<const Group&>(ahead).children_;
            if (!list.empty()) PrefetchNode(*list.front(), pass, false);
        }
    }
}

void Group::UpdateChildren(float dt) {
    // Cleared by any change below this group (Unsettle) and by any child that does not settle.
    record_.childrenUpdateSettled = true;
    bool passingBy = false;
    // By index, each child held while it runs: an update may change the list. A sprite's update
    // changes no list and never lets a node go, so it runs unheld.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        PrefetchAhead(i, Pass::kUpdate, passingBy, false);
        Node* node = children_[i].Get();
        PassRecord& record = node->record_;
        passingBy = record.updateUnder == worldStamp_;
        if (passingBy) {
            // What its update would have done to this group's box.
            if (record.mergedBox != 0) boundingVolume_.MergeKnown(node->boundingVolume_, record.mergedBox);
            continue;
        }
        record = PassRecord();
        // The child ran under this matrix; it settles only if nothing it did replaced it.
        const std::uint64_t ranUnder = worldStamp_;
        bool settled = false;
        if (node->sprite_) {
            static_cast<Sprite*>(node)->Sprite::Update(dt);
            settled = worldStamp_ == ranUnder && SettleUpdate(*node);
        } else {
            const Core::RefPtr<Node> child = children_[i];
            child->Update(dt);
            settled = worldStamp_ == ranUnder && SettleUpdate(*child);
        }
        if (!settled) record_.childrenUpdateSettled = false;
    }
}

bool Group::SettleUpdate(Node& child) {
    if (child.parent_ != this || child.groupListings_ != 1 || child.controllers_ ||
        child.updateCallback_ != &DefaultUpdateCallback)
        return false;
    std::uint64_t mergedBox = 0;
    if (child.sprite_) {
        // A sprite's update merges nothing; it steps only while playing.
        if (static_cast<const Sprite&>(child).IsPlaying()) return false;
    } else {
        if (!IsPlainGroup(child) || !child.record_.childrenUpdateSettled) return false;
        if (child.mergeIntoParent_) mergedBox = child.boundingVolume_.GetStamp();
    }
    child.record_.updateUnder = worldStamp_;
    child.record_.mergedBox = mergedBox;
    return true;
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
    SetWorldMatrix(world);
    UpdateAndMerge(dt);
}

void Group::UpdateAndMerge(float dt) {
    {
        const BoundingVolume::MergeScope merges(boundingVolume_, worldMatrix_, worldStamp_);
        UpdateChildren(dt);
    }
    MergeIntoParent();
}

void Group::Traverse(const Math::Frustum&) { DrawRecursive(); }

void Group::Draw() {}

void Group::DrawRecursive() {
    Draw();
    // A record holds for one frustum of one scene graph: without a current one, none is made.
    const SceneGraph* sceneGraph = SceneGraph::GetCurrent();
    const std::uint64_t frustum = sceneGraph ? sceneGraph->GetFrustumStamp() : 0;
    // Settled at the end of the last pass, and nothing changed below since: what this pass
    // submits is kept, for a parent that can pass it by.
    const bool keep = record_.childrenDrawSettled && parent_ && IsPlainGroup(*this);
    RenderQueue* queue = RenderQueue::Get();
    const std::size_t firstQuad = queue ? queue->GetQuadRecordCount() : 0;
    record_.childrenDrawSettled = frustum != 0;
    bool passingBy = false;
    bool kept = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        PrefetchAhead(i, Pass::kDraw, passingBy, kept);
        Node* node = children_[i].Get();
        PassRecord& record = node->record_;
        passingBy = frustum != 0 && record.drawFrustum == frustum && record.drawUnder == worldStamp_;
        kept = false;
        if (passingBy) {
            kept = record.drawsKept && queue;
            if (kept) SubmitKept(*node, *queue);
            continue;
        }
        record.ClearDraw();
        bool settled = false;
        // A sprite's drawing, like its update, runs unheld.
        if (node->sprite_) {
            static_cast<Sprite*>(node)->Sprite::Draw();
            settled = SettleDraw(*node, sceneGraph, frustum);
        } else {
            const Core::RefPtr<Node> child = children_[i];
            child->DrawRecursive();
            settled = SettleDraw(*child, sceneGraph, frustum);
        }
        if (!settled) record_.childrenDrawSettled = false;
    }
    if (!record_.childrenDrawSettled) return;
    // Every child settled: the subtree submitted quad records, or nothing at all.
    const std::size_t endQuad = queue ? queue->GetQuadRecordCount() : 0;
    if (endQuad == firstQuad) {
        drawn_ = Drawn::kNothing;
        keptQuads_.clear();
    } else if (keep) {
        keptQuads_.assign(queue->GetQuadRecords() + firstQuad, queue->GetQuadRecords() + endQuad);
        drawn_ = Drawn::kKept;
    } else {
        drawn_ = Drawn::kNotKept;
    }
}

void Group::SubmitKept(const Node& child, RenderQueue& queue) {
    if (child.sprite_) {
        queue.ResubmitQuads(&static_cast<const Sprite&>(child).GetKeptQuad(), 1);
        return;
    }
    const std::vector<QueueQuad>& kept = static_cast<const Group&>(child).keptQuads_;
    queue.ResubmitQuads(kept.data(), kept.size());
}

bool Group::IsPlainGroup(const Node& node) {
    const std::type_info& type = typeid(node);
    return type == typeid(Group) || type == typeid(TransformationGroup);
}

bool Group::SettleDraw(Node& child, const SceneGraph* sceneGraph, std::uint64_t frustumStamp) {
    if (!sceneGraph || child.parent_ != this || child.groupListings_ != 1 || child.record_.updateUnder != worldStamp_)
        return false;
    bool kept = false;
    if (child.sprite_) {
        const Sprite& sprite = static_cast<const Sprite&>(child);
        if (!sprite.DrawsNothingAgain(*sceneGraph)) {
            if (!sprite.DrawsKeptQuadAgain(*sceneGraph)) return false;
            kept = true;
        }
    } else {
        if (!IsPlainGroup(child) || child.showBounds_ || !child.record_.childrenDrawSettled) return false;
        const Drawn drawn = static_cast<const Group&>(child).drawn_;
        if (drawn == Drawn::kNotKept) return false;
        kept = drawn == Drawn::kKept;
    }
    child.record_.drawUnder = worldStamp_;
    child.record_.drawFrustum = frustumStamp;
    child.record_.drawsKept = kept;
    return true;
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
