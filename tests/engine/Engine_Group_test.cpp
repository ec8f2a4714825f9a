// Groups, transformation groups and the scene graph: adoption and removal, update order, box
// merging, name search, drawing order, copies, the current scene graph and viewport passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "SceneTestSupport.h"
#include "engine/Engine_Camera.h"
#include "engine/Engine_SceneGraph.h"

namespace Engine {
namespace {

using testing::CapturingRenderer;
using testing::EventLog;
using testing::Logged;
using testing::Named;
using testing::Translation;

// Compares the raw bytes of the elements, which is stricter than ==: 0.0 and -0.0 count as
// different here. Tests that use it therefore demand the exact same result, not a close one.
bool SameMatrix(const Math::Matrix4& a, const Math::Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// The event log is shared by the whole test program, so SetUp empties it and a test does not read
// what an earlier one logged. A derived fixture that overrides SetUp has to call this one first.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override { EventLog().clear(); }
    // Scene graphs are handed this as a raw pointer. As a fixture member it outlives the locals of
    // a test body, and as a base member it also outlives the members of a derived fixture, so a
    // scene graph ends before its renderer does.
    Core::RefPtr<CapturingRenderer> renderer_{TAV_NEW CapturingRenderer()};
};

// Follows one child through adoption and then tries the inputs AddChild and GetChild must turn
// down without changing the list.
TEST_F(GroupTest, AdoptingSetsTheParentAppendsAndNotifiesTheChild) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Logged<Node>> child = Named(TAV_NEW Logged<Node>(), "c");
    EXPECT_TRUE(group->AddChild(child));
    EXPECT_EQ(child->GetParent(), group.Get());
    EXPECT_EQ(group->GetChild(0).Get(), child.Get());
    // The whole log is compared, so a second notification or one under another name would fail as
    // well.
    EXPECT_EQ(EventLog(), std::vector<std::string>{"attach c"});
    // A null child is refused with false and leaves no empty entry behind, which the count of 1 on
    // the next line shows.
    EXPECT_FALSE(group->AddChild(Core::RefPtr<Node>()));
    EXPECT_EQ(group->GetChildCount(), 1);
    // With one child the valid index is 0. One past the end and a negative index both give an
    // empty reference instead of reading outside the list.
    EXPECT_FALSE(group->GetChild(1));
    EXPECT_FALSE(group->GetChild(-1));
}

// A group's list may hold the same child more than once, and each listing counts by itself: one
// update per listing, and one listing taken out per RemoveChild. The parent link is cleared when
// the last listing goes.
TEST_F(GroupTest, AChildAddedTwiceIsListedUpdatedAndDrawnTwice) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Logged<Node>> child = Named(TAV_NEW Logged<Node>(), "twice");
    child->Log();
    group->AddChild(child);
    group->AddChild(child);
    EXPECT_EQ(group->GetChildCount(), 2);
    // Drops the attach events of the two AddChild calls, so the log holds just what Update adds.
    EventLog().clear();
    group->Update(0.0f);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"update twice", "update twice"}));

    // One listing removed, one left: the child is still this group's.
    group->RemoveChild(child);
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(child->GetParent(), group.Get());
    group->RemoveChild(child);
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
}

// Covers the two ways a child loses its group, by removal and by the group's end. Both children
// are held here as well, so they live on; a parent link left in place would then point at a group
// that is gone.
TEST_F(GroupTest, RemovedChildrenAndChildrenThatOutliveTheirGroupKeepNoParentLink) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Node> removed(TAV_NEW Node());
    Core::RefPtr<Node> survivor(TAV_NEW Node());
    group->AddChild(removed);
    group->AddChild(survivor);
    group->RemoveChild(removed);
    EXPECT_EQ(removed->GetParent(), nullptr);
    removed->Update(0.0f);   // follows the origin, merges nowhere

    // This was the last reference to the group, so it ends here while survivor is still held by
    // the test.
    group.Release();
    EXPECT_EQ(survivor->GetParent(), nullptr);
    survivor->Update(0.0f);
    // Without a parent to follow, the update leaves a plain node with the default matrix as its
    // world matrix.
    EXPECT_TRUE(SameMatrix(survivor->GetStoredWorldMatrix(), Math::Matrix4()));
}

// Each child gets its detach notice in list order, first added first, and has no parent
// afterwards.
TEST_F(GroupTest, RemoveAllChildrenDetachesEachInOrder) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Logged<Node>> a = Named(TAV_NEW Logged<Node>(), "a");
    Core::RefPtr<Logged<Node>> b = Named(TAV_NEW Logged<Node>(), "b");
    group->AddChild(a);
    group->AddChild(b);
    // Takes the two attach events out of the log before the exact comparison below.
    EventLog().clear();
    group->RemoveAllChildren();
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"detach a", "detach b"}));
    EXPECT_EQ(group->GetChildCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
}

// A node that counts its ends, so a test sees every child of a torn-down group go.
class CountedNode : public Node {
public:
    // The counter is kept by reference, so it must outlive the nodes. In the test below it is
    // declared before the group and the held children, and locals are destroyed in reverse order.
    explicit CountedNode(int& ends) : ends_(ends) {}
    ~CountedNode() override { ++ends_; }

private:
    int& ends_;
};

// 50,000 children, as a level's layer may hold: the group goes (or lets them all go at once), each
// child held elsewhere is left without a parent, a child listed twice is let go of both listings,
// and every other child ends with it.
TEST_F(GroupTest, TearingDownFiftyThousandChildrenLeavesNoLinkAndEndsEveryChild) {
    // Large enough that a teardown that searches the whole list for each child would show up as a
    // very slow test.
    constexpr int kChildren = 50000;
    // Both teardown paths run with the same setup: first the group simply ends, then
    // RemoveAllChildren empties it before it ends. The counter and all references are fresh in
    // each round.
    for (const bool removeAll : {false, true}) {
        SCOPED_TRACE(removeAll ? "RemoveAllChildren" : "the group's end");
        int ends = 0;
        Core::RefPtr<Group> group(TAV_NEW Group());
        std::vector<Core::RefPtr<Node>> held;
        for (int i = 0; i < kChildren; ++i) {
            // This local reference is gone at the end of the loop body. For a child not put into
            // held, the group's list then owns the last reference, so the child must end with the
            // teardown.
            Core::RefPtr<Node> child(TAV_NEW CountedNode(ends));
            group->AddChild(child);
            // Keeps the first, the middle and the last child alive, indexes 0, 25000 and 49999, so
            // both ends of the list and its inside are checked for a leftover parent link.
            if (i == 0 || i == kChildren / 2 || i == kChildren - 1) held.push_back(child);
        }
        // The middle child now has a second listing at the very end, which makes 50001 entries for
        // 50000 children. Both must be let go, or the count of ends and the parent link below
        // would be wrong.
        group->AddChild(held[1]);   // listed twice
        // A copy of a child links back to the same parent without being listed by it.
        Core::RefPtr<Node> copy(dynamic_cast<Node*>(held[2]->Clone()));
        // The copy has the link but no listing, so the group cannot find it by walking its
        // children. The checks below depend on this state.
        ASSERT_EQ(copy->GetParent(), group.Get());
        if (removeAll) {
            group->RemoveAllChildren();
            EXPECT_EQ(group->GetChildCount(), 0);
            // Emptying the list detaches what is listed. The unlisted copy keeps its link, which
            // is still valid because the group itself is alive.
            EXPECT_EQ(copy->GetParent(), group.Get());
        }
        group.Release();
        // 50000 children less the 3 in held gives 49997. The copy is still alive at this point, so
        // it adds nothing to the count.
        EXPECT_EQ(ends, kChildren - 3);
        for (const Core::RefPtr<Node>& child : held) EXPECT_EQ(child->GetParent(), nullptr);
        // The group's end has to clear links beyond those of its listed children. Otherwise the
        // copy would keep a pointer to a destroyed group.
        EXPECT_EQ(copy->GetParent(), nullptr);
        // The survivors go on as roots.
        for (const Core::RefPtr<Node>& child : held) child->Update(0.0f);
    }
}

// A group may not become its own child or the child of a descendant. Such a ring would send a walk
// down the tree round without end, and reference-counted groups holding each other would not be
// released.
TEST_F(GroupTest, AddingAGroupToItsOwnSubtreeIsRefused) {
    Core::RefPtr<Group> outer(TAV_NEW Group());
    Core::RefPtr<Group> inner(TAV_NEW Group());
    ASSERT_TRUE(outer->AddChild(inner));
    // The direct case, a group added to itself, followed by the indirect one, where outer is
    // already the parent of inner.
    EXPECT_FALSE(outer->AddChild(outer));
    EXPECT_FALSE(inner->AddChild(outer));
    // A refused call must leave both sides untouched: no entry in inner's list and no parent set
    // on outer.
    EXPECT_EQ(inner->GetChildCount(), 0);
    EXPECT_EQ(outer->GetParent(), nullptr);
}

// The tree is scene { a { a1, b { b1 } }, c }. Parents come first because a child works out its
// world matrix from the one its parent has stored, so the reverse order would leave children one
// update behind.
TEST_F(GroupTest, UpdateRunsParentsBeforeChildrenInListOrder) {
    Core::RefPtr<SceneGraph> scene = Named(TAV_NEW Logged<SceneGraph>(renderer_.Get()), "scene");
    // The reference is typed as SceneGraph, which has no Log. The cast is valid because the object
    // was created as Logged<SceneGraph> on the line before.
    static_cast<Logged<SceneGraph>*>(scene.Get())->Log();
    auto a = Named(TAV_NEW Logged<TransformationGroup>(), "a");
    auto a1 = Named(TAV_NEW Logged<Node>(), "a1");
    auto b = Named(TAV_NEW Logged<Group>(), "b");
    auto b1 = Named(TAV_NEW Logged<Node>(), "b1");
    auto c = Named(TAV_NEW Logged<Node>(), "c");
    a->Log();
    a1->Log();
    b->Log();
    b1->Log();
    c->Log();
    scene->AddChild(a);
    a->AddChild(a1);
    a->AddChild(b);
    b->AddChild(b1);
    scene->AddChild(c);
    EventLog().clear();

    scene->Update(0.016f);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"update scene", "update a", "update a1", "update b",
                                                   "update b1", "update c"}));
}

// World matrices are parent times local, stored by Update, while GetWorldMatrix computes the
// product when asked. The test keeps the two apart by changing a local matrix without updating.
TEST_F(GroupTest, TransformationGroupsComposeParentAndLocalMatrices) {
    Core::RefPtr<SceneGraph> scene(TAV_NEW SceneGraph(renderer_.Get()));
    Core::RefPtr<TransformationGroup> outer(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> inner(TAV_NEW TransformationGroup());
    Core::RefPtr<Node> leaf(TAV_NEW Node());
    outer->SetTransform(Translation(10.0f, 0.0f, 0.0f) * testing::Scale(2.0f, 2.0f, 1.0f));
    inner->SetTransform(Translation(0.0f, 5.0f, 0.0f));

    Math::Matrix4 world;
    // Asked before inner is added to anything, so there is no parent matrix to multiply with.
    inner->GetWorldMatrix(world);
    EXPECT_TRUE(SameMatrix(world, inner->GetTransform())) << "without a parent, the local matrix";

    scene->AddChild(outer);
    outer->AddChild(inner);
    inner->AddChild(leaf);
    scene->Update(0.0f);
    // Elements 12 and 13 hold the x and y translation. Outer moves by 10 and scales by 2, so x is
    // 10 and inner's y of 5 becomes 5 * 2 = 10. The leaf has no matrix of its own and takes over
    // inner's, scale included.
    EXPECT_EQ(leaf->GetStoredWorldMatrix().m[12], 10.0f);
    EXPECT_EQ(leaf->GetStoredWorldMatrix().m[13], 10.0f);
    EXPECT_EQ(leaf->GetStoredWorldMatrix().m[0], 2.0f);

    // Computed from the parent's stored matrix, not read from the group's own.
    inner->SetTransform(Translation(0.0f, 1.0f, 0.0f));
    inner->GetWorldMatrix(world);
    // Outer's stored scale of 2 is applied to the new local y of 1, giving 2. The stored matrix
    // still holds 10 from the last update and stays so until the next one.
    EXPECT_EQ(world.m[13], 2.0f);
    EXPECT_EQ(inner->GetStoredWorldMatrix().m[13], 10.0f);
}

// An untouched local box reaches from -5 to 5 on each axis. The group's own box and that of far,
// which is centred on x = 100 and so spans 95 to 105, together give -5 to 105.
TEST_F(GroupTest, AGroupsBoxEnclosesItsMergingChildrenAndReachesItsParentSoWidened) {
    Core::RefPtr<SceneGraph> scene(TAV_NEW SceneGraph(renderer_.Get()));
    Core::RefPtr<TransformationGroup> group(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> far(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> hidden(TAV_NEW TransformationGroup());
    far->SetTransform(Translation(100.0f, 0.0f, 0.0f));
    hidden->SetTransform(Translation(0.0f, -500.0f, 0.0f));
    // Set 500 below the others, this node would pull the lower y bound down to -505 if its box
    // were merged. The expected -5 shows that it is left out.
    hidden->SetMergeIntoParent(false);
    scene->AddChild(group);
    group->AddChild(far);
    group->AddChild(hidden);
    scene->Update(0.0f);

    const Math::Box& box = group->GetBoundingVolume().GetWorldBox();
    EXPECT_EQ(box.corners[Math::Box::kXYZ], Math::Vector3(105.0f, 5.0f, 5.0f));
    EXPECT_EQ(box.corners[Math::Box::kxyz], Math::Vector3(-5.0f, -5.0f, -5.0f));
    // The root receives the group's box after the group has taken in its children, not the bare
    // box of the group. That needs the merging to run from the leaves upward.
    const Math::Box& root = scene->GetBoundingVolume().GetWorldBox();
    EXPECT_EQ(root.corners[Math::Box::kXYZ], Math::Vector3(105.0f, 5.0f, 5.0f));
    EXPECT_EQ(root.corners[Math::Box::kxyz], Math::Vector3(-5.0f, -5.0f, -5.0f));
}

// Centre and corners are compared byte by byte, the six planes by value. The trace adds the index
// of the plane that differs.
void ExpectSameWorldBox(const BoundingVolume& actual, const BoundingVolume& expected) {
    const Math::Box& a = actual.GetWorldBox();
    const Math::Box& b = expected.GetWorldBox();
    EXPECT_EQ(std::memcmp(&a.center, &b.center, sizeof a.center), 0);
    EXPECT_EQ(std::memcmp(a.corners, b.corners, sizeof a.corners), 0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.planes[i].point, b.planes[i].point);
        EXPECT_EQ(a.planes[i].normal, b.planes[i].normal);
        EXPECT_EQ(a.planes[i].d, b.planes[i].d);
    }
}

// A bracket that finds its matrix and merges as they were keeps its box without redoing them; it
// must end where the plain steps (transform, then each merge) end, bit for bit, whatever changed:
// a merged box, the number or order of merges, the matrix, the local box. The bracket is given
// the key its owner would give (one per matrix value), and a transform of the volume between two
// brackets of the same key must not let the second take the key for its matrix.
TEST_F(GroupTest, ABoxBracketEndsWhereThePlainTransformAndMergesEnd) {
    // Three volumes with the default local box, placed apart so that each one widens a merged box
    // in a different direction.
    BoundingVolume children[3];
    const Math::Matrix4 places[3] = {Translation(20.0f, 0.0f, 0.0f), Translation(0.0f, -15.0f, 3.0f),
                                     Translation(-7.0f, 8.0f, -40.0f)};
    for (int i = 0; i < 3; ++i) children[i].Transform(places[i]);

    // One round of the test. The optional fields describe something done before the bracket opens,
    // and their defaults mean that nothing is done.
    struct Frame {
        const char* change;
        Math::Matrix4 matrix;
        std::vector<int> merged;    // children merged, in order
        int moved = -1;             // a child whose box moves before the frame
        bool newLocalBox = false;
        bool strayTransform = false;   // the volume transformed by another matrix before the frame
    };
    const Math::Matrix4 home = Translation(1.0f, 2.0f, 3.0f);
    // The rows build on each other, since the same two volumes run through all of them. A row such
    // as "the same again" tests a kept box only because of the row before it, so reordering or
    // inserting rows changes what is covered. In "a stray transform before the same key" the key
    // is 2 as in the previous row, yet the volume was moved to x = 99 in between, so the key alone
    // is no proof that the box still fits.
    const Frame frames[] = {
        {"first", home, {0, 1, 2}},
        {"the same again", home, {0, 1, 2}},
        {"and again", home, {0, 1, 2}},
        {"the middle child moved", home, {0, 1, 2}, 1},
        {"the last merge left out", home, {0, 1}},
        {"back again", home, {0, 1, 2}},
        {"a new order", home, {2, 0, 1}},
        {"no merges", home, {}},
        {"no merges again", home, {}},
        {"merges again", home, {0, 2}},
        {"the matrix changed", Translation(-3.0f, 0.5f, 9.0f), {0, 2}},
        {"the same with a new local box", Translation(-3.0f, 0.5f, 9.0f), {0, 2}, -1, true},
        {"one merged twice", Translation(-3.0f, 0.5f, 9.0f), {0, 0, 2}},
        {"the first child moved", Translation(-3.0f, 0.5f, 9.0f), {0, 0, 2}, 0},
        {"a stray transform before the same key", Translation(-3.0f, 0.5f, 9.0f), {0, 0, 2}, -1, false, true},
        {"the same key after it", Translation(-3.0f, 0.5f, 9.0f), {0, 0, 2}},
        {"back home after a stray transform", home, {0, 1}, -1, false, true},
    };
    BoundingVolume bracketed;
    BoundingVolume plain;
    float shift = 0.0f;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.change);
        if (frame.moved >= 0) {
            // The shift grows with each moving row, so a child ends up somewhere new. The middle
            // child goes to (50, 35, 3) with a shift of 50, and later the first one goes to (120,
            // 100, 0) with a shift of 100. Moved children stay where they were put for the rows
            // after.
            shift += 50.0f;
            children[frame.moved].Transform(places[frame.moved] * Translation(shift, shift, 0.0f));
        }
        if (frame.newLocalBox) {
            // Both volumes get the same new box, off centre and with unequal sides, so a result
            // still based on the old local box cannot match by chance.
            const Math::Box box = BoundingVolume::MakeBox(Math::Vector3(-1, -2, -3), Math::Vector3(4, 5, 6));
            bracketed.SetLocalBox(box);
            plain.SetLocalBox(box);
        }
        if (frame.strayTransform) {
            bracketed.Transform(Translation(99.0f, 0.0f, 0.0f));
            plain.Transform(Translation(99.0f, 0.0f, 0.0f));
        }
        // Home gets key 1 and any other matrix key 2. That is one key per matrix value only while
        // the table uses two matrices; a row with a third one needs a key of its own here.
        const std::uint64_t key = std::memcmp(frame.matrix.m, home.m, sizeof home.m) == 0 ? 1 : 2;
        // Merges belong between BeginMerges and EndMerges, and the box is read after the bracket
        // is closed.
        bracketed.BeginMerges(frame.matrix, key);
        for (int index : frame.merged) bracketed.Merge(children[index]);
        bracketed.EndMerges();

        // The reference result, built by the plain steps in the same merge order on a volume that
        // went through the same earlier changes.
        plain.Transform(frame.matrix);
        for (int index : frame.merged) plain.Merge(children[index]);
        ExpectSameWorldBox(bracketed, plain);
    }
}

// Moving, dropping or reshaping a node deep in a tree reaches every ancestor's box on the next
// update, as it does in a tree built that way from the start.
TEST_F(GroupTest, AChangeDeepInTheTreeReachesEveryAncestorsBox) {
    // Describes the full state of the tree rather than a difference. This lets one row be applied
    // both to a tree with a past and to one just built.
    struct Shape {
        const char* change;
        Math::Vector3 deepAt;
        bool deepMerges;
        bool siblingListed;
        float deepHalf;
    };
    // Holds its own reference to each group, so the sibling survives being taken out of outer and
    // can be put back later.
    struct Tree {
        Core::RefPtr<SceneGraph> scene;
        Core::RefPtr<TransformationGroup> outer, middle, deep, sibling;
    };
    // Builds scene { outer { middle { deep }, sibling } }. The deep group is three levels below
    // the root, so its box has to pass through middle and outer to get there.
    auto build = [this](Tree& tree) {
        tree.scene = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        tree.outer = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        tree.middle = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        tree.deep = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        tree.sibling = Core::RefPtr<TransformationGroup>(TAV_NEW TransformationGroup());
        tree.outer->SetTransform(Translation(10.0f, 0.0f, 0.0f));
        tree.middle->SetTransform(Translation(0.0f, 20.0f, 0.0f));
        tree.sibling->SetTransform(Translation(-30.0f, 0.0f, 0.0f));
        tree.scene->AddChild(tree.outer);
        tree.outer->AddChild(tree.middle);
        tree.outer->AddChild(tree.sibling);
        tree.middle->AddChild(tree.deep);
    };
    // Brings a tree into the given state and touches the local box and the child list only where
    // they differ. An unchanged row thus leaves these alone and tests an update that has nothing
    // new to take in.
    auto apply = [](Tree& tree, const Shape& shape) {
        tree.deep->SetTransform(Translation(shape.deepAt.x, shape.deepAt.y, shape.deepAt.z));
        tree.deep->SetMergeIntoParent(shape.deepMerges);
        const Math::Vector3 half(shape.deepHalf, shape.deepHalf, shape.deepHalf);
        // Corner 0 is compared as the maximum corner of the box. The default box has a half size
        // of 5, so the first rows do not set a new one.
        if (tree.deep->GetBoundingVolume().GetLocalBox().corners[0] != half)
            tree.deep->GetBoundingVolume().SetLocalBox(
                BoundingVolume::MakeBox(Math::Vector3(-half.x, -half.y, -half.z), half));
        // Middle stays in outer throughout, so a count of 2 means the sibling is listed. Adding it
        // without this check would list it twice. Put back, it goes behind middle again, the same
        // order as in build.
        const bool listed = tree.outer->GetChildCount() == 2;
        if (listed && !shape.siblingListed) tree.outer->RemoveChild(tree.sibling);
        if (!listed && shape.siblingListed) tree.outer->AddChild(tree.sibling);
    };
    // Rows that shrink a box matter as much as rows that widen it. With the deep node at x = 400
    // the root reaches to 10 + 400 + 5 = 415; moved back to 1, it must come down to 16, although
    // the larger box was stored one update earlier.
    const Shape shapes[] = {
        {"as built", Math::Vector3(0, 0, 0), true, true, 5.0f},
        {"updated again", Math::Vector3(0, 0, 0), true, true, 5.0f},
        {"the deep node moved far out", Math::Vector3(400, -300, 2), true, true, 5.0f},
        {"moved back in", Math::Vector3(1, 1, 0), true, true, 5.0f},
        {"the deep node stops merging", Math::Vector3(1, 1, 0), false, true, 5.0f},
        {"the sibling taken out", Math::Vector3(1, 1, 0), false, false, 5.0f},
        {"merging again, grown", Math::Vector3(1, 1, 0), true, false, 60.0f},
        {"the sibling back", Math::Vector3(1, 1, 0), true, true, 60.0f},
        {"unchanged", Math::Vector3(1, 1, 0), true, true, 60.0f},
    };
    // This tree goes through all the rows and carries its stored boxes from one to the next. The
    // fresh tree in the loop is built anew and updated once, so it has nothing old to keep.
    Tree living;
    build(living);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.change);
        apply(living, shape);
        living.scene->Update(0.0f);
        Tree fresh;
        build(fresh);
        apply(fresh, shape);
        fresh.scene->Update(0.0f);
        // The changed node and all its ancestors, in matching pairs. The sibling is not compared
        // itself but shows in the boxes of outer and the scene.
        const std::pair<Node*, Node*> pairs[] = {{living.scene.Get(), fresh.scene.Get()},
                                                 {living.outer.Get(), fresh.outer.Get()},
                                                 {living.middle.Get(), fresh.middle.Get()},
                                                 {living.deep.Get(), fresh.deep.Get()}};
        for (const auto& pair : pairs) {
            const Math::Box& a = pair.first->GetBoundingVolume().GetWorldBox();
            const Math::Box& b = pair.second->GetBoundingVolume().GetWorldBox();
            EXPECT_EQ(std::memcmp(a.corners, b.corners, sizeof a.corners), 0) << pair.first->GetNodeType();
        }
    }
    // The root encloses the deep node where it ended: 60 about (11, 21, 0).
    EXPECT_EQ(living.scene->GetBoundingVolume().GetWorldBox().corners[Math::Box::kXYZ], Math::Vector3(71, 81, 60));
}

// After every update each node's stored world matrix is its parent's times its local matrix, bit
// for bit, whatever changed above it since the last update, and its world stamp changes exactly
// when the stored matrix does.
TEST_F(GroupTest, StoredWorldMatricesFollowEveryChangeAboveThemAndTheirStampsOnlyChanges) {
    Core::RefPtr<SceneGraph> scene(TAV_NEW SceneGraph(renderer_.Get()));
    Core::RefPtr<TransformationGroup> outer(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> middle(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> deep(TAV_NEW TransformationGroup());
    Core::RefPtr<TransformationGroup> aside(TAV_NEW TransformationGroup());
    Core::RefPtr<Node> leaf(TAV_NEW Node());
    scene->AddChild(outer);
    outer->AddChild(middle);
    middle->AddChild(deep);
    deep->AddChild(leaf);
    scene->AddChild(aside);
    aside->SetTransform(Translation(0.0f, -7.0f, 0.0f));
    // A named change that is run just before an update. The lambdas capture the test's references,
    // so they act on the one tree below.
    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    // The steps work on the state left by the previous one. When outer moves while deep hangs
    // under aside, outer and middle must get new stamps, while deep, leaf and aside must keep
    // theirs.
    const Step steps[] = {
        {"as built", [] {}},
        {"nothing changed", [] {}},
        {"the outer group moved", [&] { outer->SetTransform(Translation(10.0f, 0.0f, 0.0f)); }},
        {"the same matrix set again", [&] { outer->SetTransform(Translation(10.0f, 0.0f, 0.0f)); }},
        {"the middle group scaled", [&] { middle->SetTransform(testing::Scale(2.0f, 3.0f, 1.0f)); }},
        {"the deep group moved", [&] { deep->SetTransform(Translation(1.0f, 2.0f, 3.0f)); }},
        {"the deep group moved under the group aside",
         [&] {
             // The local reference keeps deep alive between the removal and the adoption. Its leaf
             // moves along with it.
             middle->RemoveChild(deep);
             aside->AddChild(deep);
         }},
        {"the outer group moved, the deep one no longer under it",
         [&] { outer->SetTransform(Translation(-4.0f, 0.0f, 0.0f)); }},
        {"back under the middle group",
         [&] {
             aside->RemoveChild(deep);
             middle->AddChild(deep);
         }},
        {"a negative zero where a zero stood", [&] { aside->SetTransform(Translation(-0.0f, -7.0f, 0.0f)); }},
        {"nothing changed at the end", [] {}},
    };
    // Parents stand before their children. The number 5 is repeated in the two vectors and in the
    // loop below, so a node added here needs all three changed.
    const Node* nodes[] = {outer.Get(), middle.Get(), deep.Get(), leaf.Get(), aside.Get()};
    std::vector<Math::Matrix4> before(5);
    std::vector<std::uint64_t> stamps(5);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        scene->Update(0.0f);
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const Node& node = *nodes[i];
            Math::Matrix4 expected;
            // For a transformation group this multiplies the parent's stored matrix with the local
            // one at the time of the call, so the expected value does not come from the stored
            // matrix under test.
            node.GetWorldMatrix(expected);
            // A plain node adds no matrix of its own, so its stored matrix must equal its
            // parent's.
            if (node.GetNodeType() == Node::kNodeTypeNode) expected = node.GetParent()->GetStoredWorldMatrix();
            const Math::Matrix4& stored = node.GetStoredWorldMatrix();
            EXPECT_EQ(std::memcmp(stored.m, expected.m, sizeof expected.m), 0);
            // Change is judged by the bytes of the stored matrix, not by which setter ran. Setting
            // the same matrix again must therefore leave the stamp alone. The step with the
            // negative zero changes a local matrix in a way == cannot see, and the stamp must
            // follow whatever the stored bytes do.
            const bool changed = std::memcmp(stored.m, before[i].m, sizeof stored.m) != 0;
            // The first step has no earlier update to compare with: before still holds default
            // matrices and stamps holds zeros.
            if (&step != &steps[0]) {
                EXPECT_EQ(node.GetWorldStamp() != stamps[i], changed);
            }
            EXPECT_NE(node.GetWorldStamp(), 0u);
            before[i] = stored;
            stamps[i] = node.GetWorldStamp();
        }
    }
}

// The tree is x { x, first { target }, target }, with two names used twice so that the order of
// the search decides which node is found.
TEST_F(GroupTest, FindByNameSearchesDepthFirstPreOrderAndMatchesCase) {
    Core::RefPtr<Group> root = Named(TAV_NEW Group(), "x");
    Core::RefPtr<Group> first = Named(TAV_NEW Group(), "first");
    Core::RefPtr<Node> deep = Named(TAV_NEW Node(), "target");
    Core::RefPtr<Node> shallow = Named(TAV_NEW Node(), "target");
    Core::RefPtr<Node> sameAsRoot = Named(TAV_NEW Node(), "x");
    root->AddChild(sameAsRoot);
    root->AddChild(first);
    first->AddChild(deep);
    root->AddChild(shallow);

    // The group itself is tested before its children, so the child with the same name is not
    // reached.
    EXPECT_EQ(root->FindByName("x").Get(), root.Get());
    // The search goes down into first before it looks at the next child of the root, so the deeper
    // node wins over the shallow one listed after it.
    EXPECT_EQ(root->FindByName("target").Get(), deep.Get());
    EXPECT_EQ(first->FindByName("target").Get(), deep.Get());
    EXPECT_FALSE(root->FindByName("Target"));
    EXPECT_FALSE(root->FindByName("missing"));
}

// A clone of a group gets clones of its children, not shared references. They are linked to the
// new group, and the original child stays with its own parent.
TEST_F(GroupTest, CopiesCloneTheSubtreeWithoutAttachingIt) {
    Core::RefPtr<Group> group = Named(TAV_NEW Group(), "g");
    Core::RefPtr<Logged<Node>> child = Named(TAV_NEW Logged<Node>(), "c");
    group->AddChild(child);
    // The original child's attach event is removed here, so the empty log at the end speaks for
    // the copying alone.
    EventLog().clear();

    Core::RefPtr<Group> copy(static_cast<Group*>(group->Clone()));
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_NE(copy->GetChild(0).Get(), child.Get());
    EXPECT_EQ(copy->GetChild(0)->GetName(), "c");
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.Get());
    EXPECT_EQ(child->GetParent(), group.Get());
    EXPECT_TRUE(EventLog().empty()) << "no OnAttach for copied children";
}

// The transform is carried over, whereas the second and third matrix go back to the default. All
// three are set to different values first, so a copied or swapped matrix would be noticed.
TEST_F(GroupTest, ACopiedTransformationGroupStartsItsExtraMatricesAgainAndHasItsOwnEffect) {
    Core::RefPtr<TransformationGroup> group(TAV_NEW TransformationGroup());
    group->SetTransform(Translation(1.0f, 2.0f, 3.0f));
    group->SetSecondMatrix(Translation(4.0f, 5.0f, 6.0f));
    group->SetThirdMatrix(Translation(7.0f, 8.0f, 9.0f));
    Core::RefPtr<TransformationGroup> copy(static_cast<TransformationGroup*>(group->Clone()));
    EXPECT_TRUE(SameMatrix(copy->GetTransform(), group->GetTransform()));
    EXPECT_TRUE(SameMatrix(copy->GetSecondMatrix(), Math::Matrix4()));
    EXPECT_TRUE(SameMatrix(copy->GetThirdMatrix(), Math::Matrix4()));
    ASSERT_TRUE(copy->GetEffect());
    // The copy has an effect, but not the same object, so changing one does not reach the other.
    EXPECT_NE(copy->GetEffect(), group->GetEffect());
    EXPECT_EQ(copy->GetNodeType(), 4);
    EXPECT_STREQ(copy->GetClassName(), "Engine::TransformationGroup");
}

// Being created, updated or copied makes a scene graph the current one, and RenderQueue::Get
// follows with that graph's queue. Later calls in this test rely on the order of these events.
TEST_F(GroupTest, TheNewestOrLastUpdatedSceneGraphIsCurrent) {
    Core::RefPtr<SceneGraph> first(TAV_NEW SceneGraph(renderer_.Get()));
    EXPECT_EQ(SceneGraph::GetCurrent(), first.Get());
    EXPECT_EQ(RenderQueue::Get(), &first->GetRenderQueue());
    EXPECT_EQ(first->GetRenderQueue().GetRenderer(), renderer_.Get());
    Core::RefPtr<SceneGraph> second(TAV_NEW SceneGraph(renderer_.Get()));
    EXPECT_EQ(SceneGraph::GetCurrent(), second.Get());
    first->Update(0.0f);
    EXPECT_EQ(SceneGraph::GetCurrent(), first.Get());

    first->SetLabel("label");
    first->SetViewportCount(2);
    first->SetViewportIndex(1);
    Core::RefPtr<SceneGraph> copy(first->Clone());
    EXPECT_EQ(SceneGraph::GetCurrent(), copy.Get());
    EXPECT_EQ(RenderQueue::Get(), &copy->GetRenderQueue());
    EXPECT_EQ(copy->GetLabel(), "label");
    EXPECT_EQ(copy->GetViewportCount(), 2);
    // Index 1 of 2 viewports is the last one. That the copied queue reports this shows that count
    // and index have both reached it.
    EXPECT_TRUE(copy->GetRenderQueue().IsLastViewport());
    EXPECT_NE(copy->GetEffect(), first->GetEffect());

    copy.Release();
    // The end of the current scene graph leaves none current. First and second are still alive,
    // but neither takes its place without being asked.
    EXPECT_EQ(SceneGraph::GetCurrent(), nullptr);
    EXPECT_EQ(RenderQueue::Get(), nullptr);
}

// A scene of one textured sprite and one head-up-display sprite, seen by a camera from z = 500.
class ViewportPassTest : public GroupTest {
protected:
    // Places are given by a transformation group above each sprite and above the camera. The base
    // SetUp runs first to clear the log.
    void SetUp() override {
        GroupTest::SetUp();
        scene_ = Core::RefPtr<SceneGraph>(TAV_NEW SceneGraph(renderer_.Get()));
        texture_ = Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("sheet.png", 128, 64));
        Sprite::AnimationList animations{testing::MakeAnimation(texture_, 2, 0.1f)};

        Core::RefPtr<TransformationGroup> place(TAV_NEW TransformationGroup());
        sprite_ = Core::RefPtr<Sprite>(TAV_NEW Sprite(animations));
        // The red value serves as a tag for finding this sprite's draws later: 0.25 for the scene
        // sprite, 0.75 for the head-up display. Both are exact in binary.
        sprite_->SetColor(0.25f, 1.0f, 1.0f, 1.0f);
        place->AddChild(sprite_);
        scene_->AddChild(place);

        Core::RefPtr<TransformationGroup> hudPlace(TAV_NEW TransformationGroup());
        hudPlace->SetTransform(Translation(0.0f, 300.0f, 0.0f));
        hud_ = Core::RefPtr<Sprite>(TAV_NEW Sprite(animations));
        hud_->SetColor(0.75f, 1.0f, 1.0f, 1.0f);
        hud_->SetHUDObject(true);
        hudPlace->AddChild(hud_);
        scene_->AddChild(hudPlace);

        Core::RefPtr<TransformationGroup> eye(TAV_NEW TransformationGroup());
        // The camera gets its position from this group, which is why it is added as a child
        // instead of being placed directly.
        eye->SetTransform(Translation(0.0f, 0.0f, 500.0f));
        camera_ = Core::RefPtr<Camera>(TAV_NEW Camera(90.0f, 0.1f, 10000.0f));
        eye->AddChild(camera_);
        scene_->AddChild(eye);
        // Stores the world matrices before a test renders. RenderViewport works from them, so a
        // test that adds nodes later has to update again.
        scene_->Update(0.0f);
    }

    // Compares floats with ==, which works because the tag colours are exactly representable and
    // are expected to reach the draw unchanged.
    int DrawsOfColor(float red) const {
        return static_cast<int>(std::count_if(renderer_->draws.begin(), renderer_->draws.end(),
                                              [red](const testing::CapturedDraw& d) { return d.color.r == red; }));
    }

    Core::RefPtr<SceneGraph> scene_;
    Core::RefPtr<Renderer::ITexture> texture_;
    Core::RefPtr<Sprite> sprite_;
    Core::RefPtr<Sprite> hud_;
    Core::RefPtr<Camera> camera_;
};

// Simulates one split-screen frame. Overlay sprites wait for the pass with the last viewport
// index, so the display appears once and lies over both halves.
TEST_F(ViewportPassTest, WithTwoViewportsTheSceneIsDrawnTwiceAndTheHeadUpDisplayOnceAtTheEnd) {
    const Core::RefPtr<Viewport> left(TAV_NEW Viewport(0, 0, 640, 768));
    const Core::RefPtr<Viewport> right(TAV_NEW Viewport(640, 0, 640, 768));
    // The index must be set before each pass, since it decides whether that pass is the last one.
    scene_->SetViewportCount(2);
    scene_->SetViewportIndex(0);
    scene_->RenderViewport(camera_, left);
    EXPECT_EQ(DrawsOfColor(0.25f), 1);
    EXPECT_EQ(DrawsOfColor(0.75f), 0) << "dropped outside the last pass";
    EXPECT_EQ(renderer_->draws.back().viewport, Renderer::Viewport(0, 0, 640, 768));

    scene_->SetViewportIndex(1);
    scene_->RenderViewport(camera_, right);
    // The captured draws are not cleared between the passes, so the counts are totals: one scene
    // draw from each pass and a single overlay draw.
    EXPECT_EQ(DrawsOfColor(0.25f), 2);
    EXPECT_EQ(DrawsOfColor(0.75f), 1);
    EXPECT_EQ(renderer_->draws.back().color.r, 0.75f) << "the overlay comes last";
    EXPECT_EQ(renderer_->draws.back().viewport, Renderer::Viewport(0, 0, 1280, 768)) << "over the whole display";
    // The overlays are gone from the queue after the last pass, so they cannot be drawn again in
    // the next frame.
    EXPECT_EQ(scene_->GetRenderQueue().GetOverlayCount(), 0u);
    EXPECT_EQ(scene_->GetRenderQueue().GetCamera().Get(), camera_.Get());
}

TEST_F(ViewportPassTest, APassLeavesTheRenderersMatricesViewportAndScissorAsItFoundThem) {
    // Unusual values are set on purpose. A pass that left default matrices behind instead of
    // restoring the earlier ones would fail the checks below.
    renderer_->SetProjectionMatrix(Translation(1.0f, 2.0f, 3.0f));
    renderer_->SetViewMatrix(testing::Scale(4.0f, 5.0f, 6.0f));
    const Renderer::Viewport viewport = renderer_->GetViewport();
    scene_->SetViewportCount(1);
    scene_->RenderViewport(camera_, Core::RefPtr<Viewport>(TAV_NEW Viewport(10, 20, 300, 200)));
    EXPECT_TRUE(SameMatrix(renderer_->GetProjectionMatrix(), Translation(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(SameMatrix(renderer_->GetViewMatrix(), testing::Scale(4.0f, 5.0f, 6.0f)));
    EXPECT_EQ(renderer_->GetViewport(), viewport);

    // During the pass the sprite was drawn through the camera: view = inverse of its world matrix.
    ASSERT_FALSE(renderer_->draws.empty());
    // The camera stands at z = 500, and the inverse of that translation moves the world by -500.
    EXPECT_EQ(renderer_->draws.front().view.m[14], -500.0f);
    // The viewport of 300 by 200 has an aspect ratio of 1.5. With a 90 degree field of view the
    // scale is 1 / tan(45°) = 1, divided by 1.5 for x. The tangent is rounded, hence the
    // comparison with a tolerance.
    EXPECT_FLOAT_EQ(renderer_->draws.front().projection.m[0], 1.0f / 1.5f);
    // The scene graph keeps the camera's frustum for culling.
    EXPECT_EQ(scene_->GetFrustum().corners[0], camera_->GetFrustum().corners[0]);
}

TEST_F(ViewportPassTest, ShowingBoundsOnTheWholeTreeDrawsABoxPerTransformationGroupAndTheScene) {
    Core::RefPtr<TransformationGroup> copied(
        static_cast<TransformationGroup*>(static_cast<TransformationGroup*>(sprite_->GetParent())->Clone()));
    // The copy joins the tree before the update and before the bounds are switched on, so it has a
    // world matrix and is reached by the call for the whole tree.
    scene_->AddChild(copied);
    scene_->Update(0.0f);
    scene_->SetShowBounds(true, true);
    scene_->SetViewportCount(1);
    scene_->RenderViewport(camera_, Core::RefPtr<Viewport>(TAV_NEW Viewport(0, 0, 1280, 768)));
    // Scene, four transformation groups (one of them a copy); the plain sprites and the camera
    // show no box of their own during a pass. Box draws keep the white item colour.
    EXPECT_EQ(DrawsOfColor(1.0f), 5);
    // The sprite and its clone under the copied group both keep the 0.25 tag.
    EXPECT_EQ(DrawsOfColor(0.25f), 2);
}

// Clearing must cover the full 1280 by 768 even if a smaller viewport is set, and must then
// restore what was there.
TEST_F(ViewportPassTest, ClearScreenFillsTheWholeWindowAndPutsTheViewportBack) {
    const Renderer::Viewport before = renderer_->GetViewport();
    // Drops the calls recorded so far, so a matching SetViewport found below comes from
    // ClearScreen.
    renderer_->ClearCalls();
    scene_->ClearScreen(Math::Color(0.5f, 0.25f, 0.0f, 1.0f));
    const std::vector<std::string>& calls = renderer_->GetCalls();
    // Searches for the recorded text of the call, so a change in how the capturing renderer writes
    // its arguments breaks this line too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetViewport(0,0,1280,768,0,1)"), calls.end());
    EXPECT_EQ(renderer_->GetClearColor(), Math::Color(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(renderer_->GetViewport(), before);
}

// Loads stored streams, checks the objects they give, and saves them again. The saved bytes must
// equal the input, so a change to the record layout shows here even if loading still works.
TEST_F(GroupTest, GroupRecordsRoundTripAgainstTheGoldenStreams) {
    {
        const std::vector<std::uint8_t> golden = testing::ReadSeed("good_group");
        // Starts as true so that a load that does not report its outcome counts as failed.
        bool failed = true;
        Core::RefPtr<Core::Object> object = testing::LoadStream(golden, &failed);
        ASSERT_FALSE(failed);
        auto* group = dynamic_cast<Group*>(object.Get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetName(), "root");
        ASSERT_EQ(group->GetChildCount(), 3);
        EXPECT_EQ(group->GetChild(0)->GetName(), "a");
        EXPECT_EQ(group->GetChild(1)->GetName(), "b");
        // The stream lists three children but just two objects. Entry 2 must resolve to the object
        // already read for entry 0, not to a second one with the same content.
        EXPECT_EQ(group->GetChild(2).Get(), group->GetChild(0).Get()) << "a shared child is one object";
        // Loading must restore the parent link as well, as AddChild would have set it.
        EXPECT_EQ(group->GetChild(0)->GetParent(), group);
        EXPECT_EQ(testing::SavedStream(group), golden);
    }
    {
        const std::vector<std::uint8_t> golden = testing::ReadSeed("good_transformation_group");
        bool failed = true;
        Core::RefPtr<Core::Object> object = testing::LoadStream(golden, &failed);
        ASSERT_FALSE(failed);
        auto* mover = dynamic_cast<TransformationGroup*>(object.Get());
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->GetTransform().m[12], 100.0f);
        EXPECT_EQ(mover->GetTransform().m[0], 3.0f);
        // The second and third matrix belong to the record, unlike in a clone, where they start
        // again at the default.
        EXPECT_EQ(mover->GetSecondMatrix().m[14], -3.0f);
        EXPECT_EQ(mover->GetThirdMatrix().m[0], 0.5f);
        ASSERT_EQ(mover->GetChildCount(), 1);
        auto* inner = dynamic_cast<TransformationGroup*>(mover->GetChild(0).Get());
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->GetParent(), mover);
        EXPECT_EQ(inner->GetTransform().m[13], 6.0f);
        ASSERT_EQ(inner->GetChildCount(), 1);
        EXPECT_EQ(inner->GetChild(0)->GetName(), "leaf");
        // A flag on the innermost node checks that a leaf two levels down is read in full, not
        // just by name.
        EXPECT_TRUE(inner->GetChild(0)->IsShowBounds());
        EXPECT_EQ(testing::SavedStream(mover), golden);
    }
}

}  // namespace
}  // namespace Engine
