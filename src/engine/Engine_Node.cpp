/*
 * Keeps a node's parent link, world matrix and pass records in step with each other. Update lets
 * the callback and controllers act, then copies the parent's matrix and merges boxes, so the
 * parent's matrix has to be current before its children update. Changes to links, flags or
 * controllers go through Unsettle, while a changed matrix announces itself by a new world stamp.
 * Load gathers a whole record before it touches the node.
 */
#include "engine/Engine_Node.h"

#include <algorithm>

#include "core/Core_File.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_NodeLoading.h"
#include "engine/Internal_RenderQueue.h"

#include <atomic>
#include <cstring>

namespace Engine {
namespace {

// fetch_add returns the old value, so the first stamp is 1 and 0 stays free to mean no parent.
// Relaxed order is enough: only uniqueness matters, and the stamps guard no other data.
std::uint64_t NextWorldStamp() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TAV_IMPLEMENT_CLASS(Node, "Engine::Node")

Node::Node() : worldStamp_(NextWorldStamp()) {}

// The copy takes a stamp of its own even though its matrix is equal, since a stamp stands for one
// node's matrix. Its pass record, linked children and list count start from their defaults, as
// they describe the source's place in the tree.
Node::Node(const Node& other)
    : Core::Object(other),
      sprite_(other.sprite_),
      reservedFlag_(other.reservedFlag_),
      mergeIntoParent_(other.mergeIntoParent_),
      showBounds_(other.showBounds_),
      visible_(other.visible_),
      hudObject_(other.hudObject_),
      updateCallback_(other.updateCallback_),
      worldStamp_(NextWorldStamp()),
      worldMatrix_(other.worldMatrix_),
      boundingVolume_(other.boundingVolume_),
      name_(other.name_) {
    if (other.controllers_) {
        for (const Core::RefPtr<NodeController>& controller : *other.controllers_) {
            if (!controller) continue;
            Core::Object* copy = controller->Clone();
            Core::RefPtr<NodeController> clone(dynamic_cast<NodeController*>(copy));
            if (!clone) {
                // Not a controller after all: nobody else will ever hold it.
                if (copy) Core::RefPtr<Core::Object> discard(copy);
                continue;
            }
            // Attaches the clone to this node; the source keeps its own controllers.
            AddController(clone);
        }
    }
    // Goes through SetParent so that the parent knows of this link and can clear it in its
    // destructor.
    SetParent(other.parent_);
    if (other.attachment_) attachment_ = other.attachment_->Clone();
}

Node::~Node() {
    // Others may still hold a controller after the node is gone, so its links back to the node are
    // cleared first.
    if (controllers_) {
        for (const Core::RefPtr<NodeController>& controller : *controllers_) {
            if (!controller) continue;
            controller->SetNode(nullptr);
            controller->Attach(nullptr);
        }
    }
    SetParent(nullptr);
    // The links are cleared directly: SetParent on a child would erase from linkedChildren_ while
    // this loop walks it. Each record goes too, as it was made under the parent that is vanishing.
    for (Node* child : linkedChildren_) {
        child->parent_ = nullptr;
        child->record_ = PassRecord();
    }
}

void Node::DefaultUpdateCallback(Node&, float) {}

void Node::Unsettle() {
    // A node whose record is empty has nothing settled above it that counts on it (a group settles
    // only once every child it runs has settled), so the walk stops there; that also ends it on a
    // chain of parent links that a damaged saved game closed into a ring.
    for (Node* node = this; node && !node->record_.IsEmpty(); node = node->parent_) node->record_ = PassRecord();
}

void Node::SetParent(Node* parent) {
    if (parent == parent_) return;
    // Must come before parent_ changes, because the walk has to climb through the groups the node
    // is leaving.
    Unsettle();
    if (parent_) {
        std::vector<Node*>& links = parent_->linkedChildren_;
        const auto link = std::find(links.begin(), links.end(), this);
        if (link != links.end()) links.erase(link);
    }
    parent_ = parent;
    if (parent_) parent_->linkedChildren_.push_back(this);
}

const Math::Matrix4 Node::kIdentityMatrix;

void Node::MergeIntoParent() {
    if (mergeIntoParent_ && parent_) parent_->boundingVolume_.Merge(boundingVolume_);
}

void Node::SetWorldMatrix(const Math::Matrix4& matrix) {
    // Compares bits, not values, so 0.0 and -0.0 count as different. An equal matrix keeps its
    // stamp, and records made under that stamp still hold.
    if (std::memcmp(worldMatrix_.m, matrix.m, sizeof(matrix.m)) == 0) return;
    worldMatrix_ = matrix;
    worldStamp_ = NextWorldStamp();
}

void Node::AddController(const Core::RefPtr<NodeController>& controller) {
    if (!controller) return;
    if (!controllers_) controllers_ = std::make_unique<ControllerList>();
    ControllerList& controllers = *controllers_;
    // A controller already held keeps its single entry, but is still attached again below.
    if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back(controller);
    controller->SetNode(this);
    controller->Attach(this);
    Unsettle();
}

void Node::SubmitDebugBox(const Core::RefPtr<Renderer::Effect>& effect) {
    boundingVolume_.RefreshDebugMesh();
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    RenderItem item;
    item.effect = effect;
    item.mesh = boundingVolume_.GetDebugMesh();
    // No world matrix is set on the item, since the refresh has already moved the mesh onto the
    // world box.
    item.meshPartIndex = 0;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    queue->Submit(item);
}

void Node::NotifySceneGraph(SceneGraph*) {}

void Node::GetWorldMatrix(Math::Matrix4& out) const { out = worldMatrix_; }

Core::RefPtr<Node> Node::FindByName(const Core::String& name) {
    return name == name_ ? Core::RefPtr<Node>(this) : Core::RefPtr<Node>();
}

void Node::NotifyTree() {}

void Node::Update(float dt) {
    CallUpdateCallback(dt);
    UpdateControllers(dt);
    // The parent is looked up only now, so a callback or controller that changed the parent link
    // or the parent's matrix takes effect in this same update.
    SetWorldMatrix(GetParentMatrix());
    MergeIntoParent();
}

void Node::Traverse(const Math::Frustum&) {}

void Node::Draw() {
    if (showBounds_) boundingVolume_.RefreshDebugMesh();
}

void Node::DrawRecursive() {}

void Node::OnAttach() {}

void Node::OnDetach() {}

void Node::SetVisibleTree(bool visible) {
    visible_ = visible;
    Unsettle();
}

void Node::SetShowBoundsTree(bool show) {
    showBounds_ = show;
    Unsettle();
}

void Node::UpdateControllers(float dt) {
    if (!controllers_) return;
    // By index: a controller may change the list it is ticked from (never take the list away).
    for (std::size_t i = 0; i < controllers_->size(); ++i) {
        // The counted copy keeps the controller alive through its own Update, even if it removes
        // itself from the list. The size is read again each round, so a controller appended
        // meanwhile is ticked too.
        const Core::RefPtr<NodeController> controller = (*controllers_)[i];
        if (controller) controller->Update(dt);
    }
}

// The recursive form calls a virtual method, which groups can override to reach their subtree; the
// other form changes this node alone.
void Node::SetVisible(bool visible, bool recursive) {
    if (recursive) {
        SetVisibleTree(visible);
    } else {
        visible_ = visible;
        Unsettle();
    }
}

void Node::SetShowBounds(bool show, bool recursive) {
    if (recursive) {
        SetShowBoundsTree(show);
    } else {
        showBounds_ = show;
        Unsettle();
    }
}

// Load reads the fields in exactly this order, so the two methods must change together.
void Node::Save(Core::File& file) {
    Math::WriteMatrix4(file, worldMatrix_);
    file.WriteObject(parent_);
    file.WriteBool(reservedFlag_);
    file.WriteBool(mergeIntoParent_);
    file.WriteBool(showBounds_);
    file.WriteBool(visible_);
    file.WriteBool(hudObject_);
    Core::WriteString(file, name_);
}

void Node::Load(Core::File& file) {
    const NodeLoadDepth depth(file);
    if (file.Fail()) return;

    // Everything is read into locals first; a file that fails partway leaves the node as it was.
    Math::Matrix4 matrix;
    Math::ReadMatrix4(file, matrix);
    // Only groups adopt nodes, so a parent of any other kind is a damaged record.
    Group* parent = Core::ReadObjectAs<Group>(file);
    bool flags[5] = {};
    for (bool& flag : flags) file.ReadBool(flag);
    Core::String name;
    Core::ReadString(file, name);
    if (file.Fail()) return;

    // Needed although SetParent also unsettles: that call returns early when the parent is
    // unchanged, and the new flags would then leave old records standing.
    Unsettle();
    SetWorldMatrix(matrix);
    SetParent(parent);
    reservedFlag_ = flags[0];
    mergeIntoParent_ = flags[1];
    showBounds_ = flags[2];
    visible_ = flags[3];
    hudObject_ = flags[4];
    if (!name.empty()) name_ = name;
}

}  // namespace Engine
