#pragma once
// A node with an ordered list of children, which it updates, draws, searches and shows or hides
// along with itself. The list counts its children; a child's parent link does not count.
#include <vector>

#include "engine/Engine_Node.h"
#include "engine/Engine_RenderItem.h"

namespace Engine {

class RenderQueue;

class Group : public Node {
public:
    Group() { group_ = true; }
    // The node copy, then a clone of every child, adopted by the copy without OnAttach.
    Group(const Group& other);
    ~Group() override;

    TAV_DECLARE_CLASS(Group)

    // Adopts the node: parent link, a place at the end of the list (a node added twice is listed
    // twice), then its OnAttach. Null, and a node whose subtree holds this group (a cycle), are
    // refused with false. The node is not taken from a former parent.
    bool AddChild(const Core::RefPtr<Node>& node);
    // Takes the first listing of the node out. A node no longer listed here loses its parent link.
    void RemoveChild(const Core::RefPtr<Node>& node);
    // OnDetach of every child in order, then the list is emptied and the links cleared.
    void RemoveAllChildren();
    // Runs each child's update in list order; a child whose pass record says that its update
    // under this group's world matrix changes nothing is passed by (its box still merged).
    void UpdateChildren(float dt);

    int GetChildCount() const { return static_cast<int>(children_.size()); }
    // Empty for an index outside the list.
    Core::RefPtr<Node> GetChild(int index) const;

    int GetNodeType() const override { return kNodeTypeGroup; }
    bool IsLeaf() const override { return false; }
    void NotifySceneGraph(SceneGraph* sceneGraph) override;
    // Depth first, pre-order: this group, then each child's subtree in list order.
    Core::RefPtr<Node> FindByName(const Core::String& name) override;
    void NotifyTree() override;
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    // A plain group draws nothing, not even its bounds.
    void Draw() override;
    // Draw, then each child's drawing in list order; a child whose pass record says that it
    // submits nothing new under this group's world matrix and the current frustum is passed by,
    // its kept quad records submitted again. A plain group settled at the end of two passes in a
    // row keeps, at the end of the second, the quad records its subtree submitted there.
    void DrawRecursive() override;
    void SetVisibleTree(bool visible) override;
    void SetShowBoundsTree(bool show) override;

    // The node record, a signed 32-bit child count and one reference per child. Loading refuses
    // a negative count or one the file cannot hold, a null or non-node child, a child whose
    // subtree holds this group, and a group listed a second time (its subtree would be updated
    // over and over); on refusal the file fails and the group keeps its children.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

protected:
    // The update shared by every group type once its world matrix is known: box, children, merge.
    void UpdateWithWorldMatrix(const Math::Matrix4& world, float dt);
    // The same with the world matrix stored already.
    void UpdateAndMerge(float dt);

private:
    // True when `target` is `from` or lies in its subtree.
    static bool Reaches(const Node* from, const Node* target);
    void Append(const Core::RefPtr<Node>& node);
    // Asks, in stages, for the cache lines an update or a draw will read of the children after
    // `index` and of the first child of each child group.
    enum class Pass { kUpdate, kDraw };
    // `passingBy`: the child before was passed by on its record, and so will this one be, taken to
    // be; `kept`: it submitted kept quads there, and so will this one, taken to be.
    void PrefetchAhead(std::size_t index, Pass pass, bool passingBy, bool kept) const;
    // The lines the pass reads of a node taken to be a group, or a drawing leaf.
    static void PrefetchNode(const Node& node, Pass pass, bool group);
    // Drops a node's listing; without another listing here, also its parent link to this group.
    void Unlist(Node& node);
    // After running a child's update or drawing: fills in its pass record when running it again
    // would change nothing, or submit nothing, and says whether it did. Only sprites and plain
    // groups (of this class or transformation groups) settle, listed once, here, with this group
    // as parent; no controller, no callback but the default, no playing animation; a group only
    // with every child settled, and for the draw not showing its bounds; a sprite for the draw
    // only when hidden, still culled, or submitting again the quad record it kept; a group for the
    // draw only when its subtree submitted nothing or it kept what it submitted.
    bool SettleUpdate(Node& child);
    bool SettleDraw(Node& child, const SceneGraph* sceneGraph, std::uint64_t frustumStamp);
    // Only nodes of exactly these classes settle as groups: others may do more in their passes.
    static bool IsPlainGroup(const Node& node);
    // The quad records a settled child kept, submitted again.
    static void SubmitKept(const Node& child, RenderQueue& queue);

    std::vector<Core::RefPtr<Node>> children_;
    // What the subtree submitted in the last pass that ended with every child settled: nothing,
    // quad records kept in keptQuads_, or quad records not kept (the pass before had not settled).
    enum class Drawn : std::uint8_t { kNothing, kKept, kNotKept };
    Drawn drawn_ = Drawn::kNothing;
    std::vector<QueueQuad> keptQuads_;
};

}  // namespace Engine
