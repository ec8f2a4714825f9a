#pragma once
// The base of everything in the scene graph: a world transform, a non-owning link to the group
// that holds it, a bounding volume, five flags, a name and a list of controllers. It defines the
// virtual protocol by which the scene graph updates the tree once per frame and, during each
// viewport pass, has every visible leaf hand its render items to the render queue.
//
// The parent link never dangles: a node that goes away clears the link of every node that still
// names it as parent, and a parentless node behaves as if its parent sat at the world origin.
//
// Pass records. Most nodes of a big scene do nothing from one frame to the next: nothing moves
// them, their sprites do not play, and those outside the view stay culled. Each node keeps, at
// its very start, a small record of what its parent group's last passes found: under which world
// matrix of the parent (its world stamp) an update of the node changes nothing, and under which
// matrix and frustum a draw of it submits nothing new: nothing at all, or again the quad records
// that the node (a sprite, or a group for its whole subtree) keeps from the draw that settled it.
// A group passes such a child by reading only that record and those quads (see
// Group::UpdateChildren and Group::DrawRecursive); it writes the record itself, after running the
// child. Every change of a node that a pass would see clears the records of the node and of every
// group above it (Unsettle), so a record never outlives what it was made from.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "engine/Engine_BoundingVolume.h"
#include "engine/Engine_NodeController.h"
#include "math/Math_Frustum.h"
#include "math/Math_Matrix4.h"
#include "renderer/Renderer_Effect.h"

namespace Engine {

class SceneGraph;

class Node : public Core::Object {
public:
    enum NodeType { kNodeTypeNode = 0, kNodeTypeCamera = 1, kNodeTypeGroup = 3, kNodeTypeTransformationGroup = 4,
                    kNodeTypeSceneGraph = 5 };

    // Called first by every update. The engine only ever installs the default, which does nothing;
    // the node is passed uncounted so that a node nobody counts yet is not released by it.
    using UpdateCallback = void (*)(Node& node, float dt);

    Node();
    // Copies transform, boxes (with a debug mesh of its own), name, flags, parent link and
    // callback; controllers and the attachment are cloned. The copy is not in the parent's list.
    Node(const Node& other);
    ~Node() override;
    Node& operator=(const Node&) = delete;

    TAV_DECLARE_CLASS(Node)

    virtual int GetNodeType() const { return kNodeTypeNode; }
    virtual bool IsLeaf() const { return true; }
    // Passed by groups to every child; no node type acts on it.
    virtual void NotifySceneGraph(SceneGraph* sceneGraph);
    virtual void GetWorldMatrix(Math::Matrix4& out) const;
    // This node when its name equals `name` byte for byte; groups search their subtree.
    virtual Core::RefPtr<Node> FindByName(const Core::String& name);
    // Passed by groups to every child; no node type acts on it.
    virtual void NotifyTree();
    // Callback, controllers, the parent's world matrix, then the merge into the parent's box.
    virtual void Update(float dt);
    // The entry of a viewport pass: drawing leaves draw, groups draw their subtree.
    virtual void Traverse(const Math::Frustum& frustum);
    // Submits the node's own geometry; a plain node only moves its debug mesh when showing bounds.
    virtual void Draw();
    virtual void DrawRecursive();
    virtual void OnAttach();
    virtual void OnDetach();
    virtual void SetVisibleTree(bool visible);
    virtual void SetShowBoundsTree(bool show);
    virtual void UpdateControllers(float dt);

    // What the parent group's passes found the last time they ran the node (see the note at the top).
    struct PassRecord {
        // The parent's world stamp under which an update changes nothing (0: none).
        std::uint64_t updateUnder = 0;
        // This node's box stamp then, for the parent's merge to replay; 0 when it merges nothing.
        std::uint64_t mergedBox = 0;
        // The parent's world stamp and the frustum stamp under which a draw submits nothing new (0: none).
        std::uint64_t drawUnder = 0;
        std::uint64_t drawFrustum = 0;
        // Set by a group's own pass while every child it ran or passed by was settled and nothing
        // changed below it meanwhile; its parent reads them when the pass returns. The draw's flag
        // outlives the parent's next pass when the group was not settled there (it submitted
        // quads it had not kept yet): the group's next pass then keeps them.
        bool childrenUpdateSettled = false;
        bool childrenDrawSettled = false;
        // With the draw stamps: passing the node by submits its kept quads again.
        bool drawsKept = false;

        bool IsEmpty() const {
            return updateUnder == 0 && mergedBox == 0 && drawUnder == 0 && drawFrustum == 0 &&
                   !childrenUpdateSettled && !childrenDrawSettled && !drawsKept;
        }
        void ClearDraw() {
            drawUnder = 0;
            drawFrustum = 0;
            drawsKept = false;
        }
    };
    const PassRecord& GetPassRecord() const { return record_; }
    // Clears the pass records of this node and of the groups above it: the next passes run them.
    void Unsettle();

    // The node record: matrix, parent reference, five flag bytes, name. A record that names a
    // parent of the wrong kind, or is cut short, fails the file and changes nothing.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetVisible(bool visible, bool recursive);
    bool IsVisible() const { return visible_; }
    void SetShowBounds(bool show, bool recursive);
    bool IsShowBounds() const { return showBounds_; }
    void SetMergeIntoParent(bool merge) {
        mergeIntoParent_ = merge;
        Unsettle();
    }
    bool IsMergeIntoParent() const { return mergeIntoParent_; }
    void SetHUDObject(bool hud) {
        hudObject_ = hud;
        Unsettle();
    }
    bool IsHUDObject() const { return hudObject_; }
    bool GetReservedFlag() const { return reservedFlag_; }

    void SetName(const Core::String& name) { name_ = name; }
    Core::String GetName() const { return name_; }

    Node* GetParent() const { return parent_; }
    const Math::Matrix4& GetStoredWorldMatrix() const { return worldMatrix_; }
    // Whoever may change the box may change what the passes find.
    BoundingVolume& GetBoundingVolume() {
        Unsettle();
        return boundingVolume_;
    }
    const BoundingVolume& GetBoundingVolume() const { return boundingVolume_; }
    int GetControllerCount() const { return controllers_ ? static_cast<int>(controllers_->size()) : 0; }
    // Changes whenever the stored world matrix does (and only then), taken from one counter for
    // every node, never 0: a node that finds its parent's stamp as it last saw it knows the
    // parent's matrix without reading it.
    std::uint64_t GetWorldStamp() const { return worldStamp_; }

protected:
    // Links to the new parent (null unlinks) and leaves the old one.
    void SetParent(Node* parent);
    // The parent's stored world matrix, or the identity without a parent. A reference, read for
    // every node each frame: it lasts as long as the parent, so take a copy before anything that
    // may take the parent away.
    const Math::Matrix4& GetParentMatrix() const { return parent_ ? parent_->worldMatrix_ : kIdentityMatrix; }
    // The parent's world stamp; 0 (which no node has) without a parent, whose matrix is the identity.
    std::uint64_t GetParentWorldStamp() const { return parent_ ? parent_->worldStamp_ : 0; }
    // Stores the world matrix; a new stamp only when it differs, bit for bit, from the stored one.
    void SetWorldMatrix(const Math::Matrix4& matrix);
    // Widens the parent's world box by this node's, when the merge flag is set and a parent exists.
    void MergeIntoParent();
    void CallUpdateCallback(float dt) { updateCallback_(*this, dt); }
    // Appends (unless held already) and attaches; for node types that bring their controllers.
    void AddController(const Core::RefPtr<NodeController>& controller);
    // Moves the debug mesh onto the world box and hands it to the current render queue, drawn
    // with `effect` (the queue drops it without one).
    void SubmitDebugBox(const Core::RefPtr<Renderer::Effect>& effect);

private:
    friend class Group;
    friend class Sprite;

    using ControllerList = std::vector<Core::RefPtr<NodeController>>;

    static const Math::Matrix4 kIdentityMatrix;

    static void DefaultUpdateCallback(Node& node, float dt);

    // What the passes read of every node comes first: a group passing a settled child by reads
    // only the record; one running it reads on up to the flags (a draw) or the world stamp (an
    // update).
    PassRecord record_;
    Node* parent_ = nullptr;
    // Set by Group's constructors: lets a group look ahead into its children's lists without a
    // virtual call.
    bool group_ = false;
    // Set by Sprite's constructors (and copied with the node): a group updates and draws a sprite child by a direct call,
    // without holding it (neither pass of a sprite can change any list).
    bool sprite_ = false;
    bool reservedFlag_ = true;   // persisted and copied; nothing reads it
    bool mergeIntoParent_ = true;
    bool showBounds_ = false;
    bool visible_ = true;
    bool hudObject_ = false;
    UpdateCallback updateCallback_ = &DefaultUpdateCallback;
    // Made with the first controller: most nodes never have one.
    std::unique_ptr<ControllerList> controllers_;
    std::uint64_t worldStamp_;

protected:
    // Right after the links and flags: the matrix the update writes and the children read, and
    // the volume whose head (the matrix it was transformed by, its world corners) every pass
    // reads.
    Math::Matrix4 worldMatrix_;
    BoundingVolume boundingVolume_;

private:
    // What no pass reads, last.
    // The nodes whose parent link names this node, cleared when it goes.
    std::vector<Node*> linkedChildren_;
    // How many group lists hold this node; a loaded group may appear in one list only.
    int groupListings_ = 0;
    Core::RefPtr<Core::Object> attachment_;
    Core::String name_;
};

}  // namespace Engine
