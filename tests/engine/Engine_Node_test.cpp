// The scene-graph node: its defaults, bounding volume, update, name search, copy, controllers,
// the parent link that never dangles, and its saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SceneTestSupport.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Node.h"
#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

using testing::EventLog;
using testing::Logged;
using testing::LoggingController;
using testing::Named;

// Corner i of a box about the origin with half extent h, in the engine's corner order.
Math::Vector3 CubeCorner(int i, float h) {
    // The row order is the corner numbering that the box and index checks below depend on: corner
    // 0 is (+,+,+) and corner 6 is (-,-,-). With h = 5, corner 2 comes out as (-5, 5, -5). There
    // is no range check, so i must stay within 0 to 7.
    static const float kSigns[8][3] = {{1, 1, 1},  {-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},
                                       {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}};
    return Math::Vector3(kSigns[i][0] * h, kSigns[i][1] * h, kSigns[i][2] * h);
}

// Tests the corners of `inner` against just two corners of `outer`, kXYZ as its maximum and kxyz
// as its minimum, so `outer` must be axis-aligned for the answer to mean anything. Touching faces
// count as enclosed.
void ExpectEncloses(const Math::Box& outer, const Math::Box& inner) {
    for (const Math::Vector3& c : inner.corners) {
        EXPECT_LE(c.x, outer.corners[Math::Box::kXYZ].x);
        EXPECT_LE(c.y, outer.corners[Math::Box::kXYZ].y);
        EXPECT_LE(c.z, outer.corners[Math::Box::kXYZ].z);
        EXPECT_GE(c.x, outer.corners[Math::Box::kxyz].x);
        EXPECT_GE(c.y, outer.corners[Math::Box::kxyz].y);
        EXPECT_GE(c.z, outer.corners[Math::Box::kxyz].z);
    }
}

TEST(Node, StartsWithIdentityNoParentDefaultFlagsAndATenUnitCube) {
    Core::RefPtr<Node> node(TAV_NEW Node());
    // A byte comparison is stricter than comparing floats: a -0.0 in place of 0.0 would fail here.
    EXPECT_EQ(std::memcmp(node->GetStoredWorldMatrix().m, Math::Matrix4().m, sizeof(Math::Matrix4)), 0);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(node->GetReservedFlag());
    EXPECT_TRUE(node->IsMergeIntoParent());
    EXPECT_FALSE(node->IsShowBounds());
    EXPECT_TRUE(node->IsVisible());
    EXPECT_FALSE(node->IsHUDObject());
    EXPECT_TRUE(node->GetName().empty());
    EXPECT_EQ(node->GetNodeType(), 0);
    EXPECT_TRUE(node->IsLeaf());
    EXPECT_STREQ(node->GetClassName(), "Engine::Node");
    // No Update or Transform has run yet, so the world box has to be valid from construction and
    // equal to the local one.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(node->GetBoundingVolume().GetLocalBox().corners[i], CubeCorner(i, 5.0f)) << i;
        EXPECT_EQ(node->GetBoundingVolume().GetWorldBox().corners[i], CubeCorner(i, 5.0f)) << i;
    }
}

TEST(Node, OwnsADebugSolidOfTwelveTranslucentTriangles) {
    Core::RefPtr<Node> node(TAV_NEW Node());
    const Core::RefPtr<Mesh>& mesh = node->GetBoundingVolume().GetDebugMesh();
    // The fatal checks in this test guard the reads after them: a null mesh or a short array would
    // otherwise be read out of bounds.
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetPartCount(), 1);
    EXPECT_EQ(mesh->GetPart(0).first, 0);
    // `last` is inclusive, so 0 to 35 spans 36 indices, three for each of the twelve triangles.
    EXPECT_EQ(mesh->GetPart(0).last, 35);
    EXPECT_EQ(mesh->GetPart(0).material, -1);
    EXPECT_TRUE(mesh->GetPart(0).blended);
    ASSERT_EQ(mesh->GetVertexCount(), 8u);
    ASSERT_EQ(mesh->GetColorCount(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(mesh->GetVertices()[i], Math::Vector3()) << "vertices start at the origin";
        const Math::Color& c = mesh->GetColors()[i];
        EXPECT_EQ(c.a, 0.5f);
        for (float channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 0.0f);
            EXPECT_LE(channel, 1.0f);
        }
    }
    // Two triangles make a face. The first pair, 0 1 5 and 0 5 4, uses corners 0, 1, 4 and 5,
    // which share z = +h in the table of CubeCorner. The order within a triangle is its winding,
    // so the comparison is exact.
    const std::uint32_t expected[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                        5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};
    ASSERT_EQ(mesh->GetIndexCount(), 36u);
    EXPECT_TRUE(std::equal(expected, expected + 36, mesh->GetIndices()));

    // Meshes must not be shared, because drawing with bounds shown writes a node's world corners
    // into its mesh, and a shared one would show another node's box.
    Core::RefPtr<Node> other(TAV_NEW Node());
    EXPECT_NE(other->GetBoundingVolume().GetDebugMesh(), mesh);
}

// The debug mesh is made when first asked for, holding what it would hold had it been made with
// the node: vertices at the origin, or on the local box after a SetLocalBox, or on the world box
// after a refresh.
TEST(Node, TheDebugMeshMadeLateHoldsWhatTheRefreshesSoFarLeft) {
    Core::RefPtr<Node> fresh(TAV_NEW Node());
    // Transform moves the world box only. The mesh, first asked for after it, still has its
    // vertices at the origin.
    fresh->GetBoundingVolume().Transform(testing::Translation(7.0f, 0.0f, 0.0f));
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(fresh->GetBoundingVolume().GetDebugMesh()->GetVertices()[i], Math::Vector3());

    Core::RefPtr<Node> boxed(TAV_NEW Node());
    const Math::Box box = BoundingVolume::MakeBox(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6));
    boxed->GetBoundingVolume().SetLocalBox(box);
    // Transform comes after SetLocalBox here, yet the late mesh takes the local corners: corner 0
    // is (4, 5, 6), not the moved (11, 5, 6).
    boxed->GetBoundingVolume().Transform(testing::Translation(7.0f, 0.0f, 0.0f));
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(boxed->GetBoundingVolume().GetDebugMesh()->GetVertices()[i], box.corners[i]) << i;
    Core::RefPtr<Node> copy(static_cast<Node*>(boxed->Clone()));
    EXPECT_NE(copy->GetBoundingVolume().GetDebugMesh(), boxed->GetBoundingVolume().GetDebugMesh());
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(copy->GetBoundingVolume().GetDebugMesh()->GetVertices()[i], box.corners[i]);

    Core::RefPtr<Node> shown(TAV_NEW Node());
    shown->GetBoundingVolume().Transform(testing::Translation(7.0f, 0.0f, 0.0f));
    // Showing bounds and then drawing is the refresh that carries the world corners into the mesh;
    // without it this case would end like the first one.
    shown->SetShowBounds(true, false);
    shown->Draw();
    // The 10-unit cube moved 7 along x: corner 0 (+,+,+) at (12, 5, 5).
    EXPECT_EQ(shown->GetBoundingVolume().GetDebugMesh()->GetVertices()[0], Math::Vector3(12.0f, 5.0f, 5.0f));
}

// The world box's centre and planes are those of its last whole-box change: a merge builds them
// from the merged extremes and a later transform moves only the corners; SetLocalBox makes the
// world box the local box again.
TEST(Node, TheWorldBoxKeepsTheCentreAndPlanesOfItsLastMergeOrLocalBox) {
    BoundingVolume volume;
    BoundingVolume other;
    other.SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(10, 0, 0), Math::Vector3(20, 1, 1)));
    volume.Merge(other);
    // The cube (-5 ... 5) and (10 ... 20, 0 ... 1, 0 ... 1): x -5 ... 20, y and z -5 ... 5.
    const Math::Box merged = BoundingVolume::MakeBox(Math::Vector3(-5, -5, -5), Math::Vector3(20, 5, 5));
    // Held by value, so the later calls on the volume cannot alter what is compared.
    const Math::Box afterMerge = volume.GetWorldBox();
    // Comparing the whole struct covers the centre and planes as well as the corners.
    EXPECT_EQ(std::memcmp(&afterMerge, &merged, sizeof merged), 0);

    // Transform starts from the local box, not from the merged one. Corner 0 therefore lands at x
    // = 5 + 100 = 105, where the merged corner at 20 would have given 120.
    volume.Transform(testing::Translation(100.0f, 0.0f, 0.0f));
    const Math::Box moved = volume.GetWorldBox();
    EXPECT_EQ(moved.center, merged.center);
    EXPECT_EQ(std::memcmp(moved.planes, merged.planes, sizeof merged.planes), 0);
    // The local cube's corner 0 (5, 5, 5) moved 100 along x.
    EXPECT_EQ(moved.corners[0], Math::Vector3(105.0f, 5.0f, 5.0f));

    const Math::Box local = BoundingVolume::MakeBox(Math::Vector3(-1, -2, -3), Math::Vector3(1, 2, 3));
    // This also discards the 100-unit move and the merged centre and planes, so no trace of the
    // earlier steps may remain in either box.
    volume.SetLocalBox(local);
    const Math::Box reset = volume.GetWorldBox();
    EXPECT_EQ(std::memcmp(&reset, &local, sizeof local), 0);
    const Math::Box& kept = volume.GetLocalBox();
    EXPECT_EQ(std::memcmp(&kept, &local, sizeof local), 0);
}

TEST(Node, FindByNameMatchesTheExactBytesOnly) {
    Core::RefPtr<Node> node = Named(TAV_NEW Node(), "Hero");
    EXPECT_EQ(node->FindByName("Hero").Get(), node.Get());
    // A miss gives a null pointer. Case and trailing spaces count, and an empty search name is not
    // a wildcard.
    EXPECT_FALSE(node->FindByName("hero"));
    EXPECT_FALSE(node->FindByName("HERO"));
    EXPECT_FALSE(node->FindByName("Hero "));
    EXPECT_FALSE(node->FindByName(""));
}

TEST(Node, CloneKeepsTheParentLinkButIsNotAdoptedAndHasItsOwnDebugMesh) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Node> node = Named(TAV_NEW Node(), "n");
    group->AddChild(node);
    // These settings differ from a new node's defaults, so the checks on the copy can tell a
    // copied value from one that was never touched.
    node->SetHUDObject(true);
    node->SetShowBounds(true, false);
    node->GetBoundingVolume().SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6)));

    Core::RefPtr<Node> copy(static_cast<Node*>(node->Clone()));
    // Clone copies the parent pointer without going through AddChild, which is why the group still
    // counts one child.
    EXPECT_EQ(copy->GetParent(), group.Get());
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(copy->GetName(), "n");
    EXPECT_TRUE(copy->IsHUDObject());
    EXPECT_TRUE(copy->IsShowBounds());
    EXPECT_NE(copy->GetBoundingVolume().GetDebugMesh(), node->GetBoundingVolume().GetDebugMesh());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy->GetBoundingVolume().GetWorldBox().corners[i], node->GetBoundingVolume().GetWorldBox().corners[i]);

    // The copy's link is as safe as any other: it clears when the group goes.
    group.Release();
    // Both nodes outlive the group because the test holds its own references to them. The group
    // has to clear the link of the copy too, although the copy is not in its child list.
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(node->GetParent(), nullptr);
}

TEST(Node, UpdateFollowsTheParentAndWidensItsBoxOnlyWhenMerging) {
    Core::RefPtr<TransformationGroup> parent(TAV_NEW TransformationGroup());
    parent->SetTransform(testing::Translation(10.0f, 0.0f, 0.0f));
    // The parent is updated first so that its world matrix already holds the translation when the
    // child's Update reads it.
    parent->Update(0.0f);
    Core::RefPtr<Node> node(TAV_NEW Node());
    parent->AddChild(node);
    node->GetBoundingVolume().SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(20, 20, 20), Math::Vector3(30, 30, 30)));

    // Taken after the child is added and given its box, so a later difference can only come from
    // the child's Update.
    const Math::Box before = parent->GetBoundingVolume().GetWorldBox();
    node->SetMergeIntoParent(false);
    node->Update(0.0f);
    // Element 12 is the x translation. The node takes its parent's matrix even with merging off.
    EXPECT_EQ(node->GetStoredWorldMatrix().m[12], 10.0f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(parent->GetBoundingVolume().GetWorldBox().corners[i], before.corners[i]);

    node->SetMergeIntoParent(true);
    node->Update(0.0f);
    // The two checks work together: replacing the parent's box with the child's would pass the
    // first and fail the second, so the merge has to widen it.
    ExpectEncloses(parent->GetBoundingVolume().GetWorldBox(), node->GetBoundingVolume().GetWorldBox());
    ExpectEncloses(parent->GetBoundingVolume().GetWorldBox(), before);
    // A plain node does not carry its own box through the matrix.
    EXPECT_EQ(node->GetBoundingVolume().GetWorldBox().corners[Math::Box::kxyz], Math::Vector3(20, 20, 20));
}

TEST(Node, WithoutAParentUpdatesToTheIdentityAndMergesNothing) {
    Core::RefPtr<Node> node(TAV_NEW Node());
    // With no parent there is no matrix to follow, and the time step has no effect on the result.
    node->Update(0.5f);
    EXPECT_EQ(std::memcmp(node->GetStoredWorldMatrix().m, Math::Matrix4().m, sizeof(Math::Matrix4)), 0);
}

TEST(Node, ShowingBoundsMovesTheDebugMeshButSubmitsNothing) {
    RenderQueue queue;
    queue.SetViewportCount(1);
    Core::RefPtr<Node> node(TAV_NEW Node());
    node->GetBoundingVolume().Transform(testing::Translation(100.0f, 0.0f, 0.0f));
    node->Draw();
    // Asking for the mesh here also creates it, so the second Draw below has to refresh an
    // existing mesh rather than fill a new one.
    EXPECT_EQ(node->GetBoundingVolume().GetDebugMesh()->GetVertices()[0], Math::Vector3())
        << "nothing moves while bounds are hidden";

    node->SetShowBounds(true, false);
    // With bounds shown, Draw copies the world corners into the mesh; corner 0 becomes (105, 5,
    // 5).
    node->Draw();
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(node->GetBoundingVolume().GetDebugMesh()->GetVertices()[i],
                  node->GetBoundingVolume().GetWorldBox().corners[i]);
    EXPECT_EQ(queue.GetBlendedCount() + queue.GetOpaqueCount() + queue.GetOverlayCount(), 0u);
}

TEST(Node, ControllersAreTickedInOrderClonedWithTheNodeAndDetachedWhenItGoes) {
    // The log is shared state, so entries left by an earlier test would break the exact comparison
    // below.
    EventLog().clear();
    Core::RefPtr<Logged<Node>> node = Named(TAV_NEW Logged<Node>(), "n");
    Core::RefPtr<LoggingController> first = node->Log();
    Core::RefPtr<LoggingController> second = node->Log();
    node->AddController(first);   // held already: not listed twice
    EXPECT_EQ(node->GetControllerCount(), 2);
    EXPECT_EQ(first->GetNode(), node.Get());
    // `first` is listed once but has recorded two attaches by now. The fatal check protects the
    // indexing that follows.
    ASSERT_EQ(first->attaches.size(), 2u);
    EXPECT_EQ(first->attaches[0], node.Get());

    node->Update(0.25f);
    EXPECT_EQ(first->lastDt, 0.25f);
    EXPECT_EQ(second->lastDt, 0.25f);
    // The entries carry the node's name, so two equal lines mean that two controller updates ran
    // in one Update.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"update n", "update n"}));

    // Had the copy taken over the same controller objects, `first` would now point at the copy
    // instead of the source.
    Core::RefPtr<Node> copy(static_cast<Node*>(node->Clone()));
    EXPECT_EQ(copy->GetControllerCount(), 2);
    EXPECT_EQ(first->GetNode(), node.Get()) << "the source keeps its own controllers";

    // The controllers survive because the test still holds them. The node must clear their back
    // pointers as it goes, and the last recorded attach is that null.
    node.Release();
    EXPECT_EQ(first->GetNode(), nullptr);
    EXPECT_EQ(first->attaches.back(), nullptr);
    EXPECT_EQ(second->GetNode(), nullptr);
}

TEST(Node, SetVisibleAndShowBoundsReachTheSubtreeOnlyWhenRecursive) {
    Core::RefPtr<Group> group(TAV_NEW Group());
    Core::RefPtr<Node> child(TAV_NEW Node());
    group->AddChild(child);
    group->SetVisible(false, false);
    EXPECT_FALSE(group->IsVisible());
    EXPECT_TRUE(child->IsVisible());
    // The group is already hidden, so this call changes nothing on the group itself and must still
    // go down to the child. Returning early on an unchanged flag would leave the child visible.
    group->SetVisible(false, true);
    EXPECT_FALSE(child->IsVisible());
    group->SetShowBounds(true, false);
    EXPECT_FALSE(child->IsShowBounds());
    // The same holds for bounds: the group's flag is already set when the recursive call arrives.
    group->SetShowBounds(true, true);
    EXPECT_TRUE(child->IsShowBounds());
}

TEST(Node, RecordRoundTripsAgainstTheGoldenStream) {
    const std::vector<std::uint8_t> golden = testing::ReadSeed("good_node");
    // Starts as true so that a loader which never writes the flag fails the assertion below.
    bool failed = true;
    Core::RefPtr<Core::Object> object = testing::LoadStream(golden, &failed);
    ASSERT_FALSE(failed);
    Node* node = dynamic_cast<Node*>(object.Get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "hero");
    const float* m = node->GetStoredWorldMatrix().m;
    // The matrix scales x by 2 and moves by (3, -4, 5), values which a default identity could not
    // produce.
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[12], 3.0f);
    EXPECT_EQ(m[13], -4.0f);
    EXPECT_EQ(m[14], 5.0f);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(node->GetReservedFlag());
    EXPECT_FALSE(node->IsMergeIntoParent());
    EXPECT_TRUE(node->IsShowBounds());
    EXPECT_FALSE(node->IsVisible());
    EXPECT_TRUE(node->IsHUDObject());
    // The bounding volume is not saved: a loaded node has the default cube.
    EXPECT_EQ(node->GetBoundingVolume().GetLocalBox().corners[0], CubeCorner(0, 5.0f));
    // Saving the loaded node must give back the same bytes, which also covers parts of the record
    // that the checks above do not name.
    EXPECT_EQ(testing::SavedStream(node), golden);
}

TEST(Node, LoadingAnEmptyNameKeepsTheNameItHad) {
    Core::RefPtr<Node> source(TAV_NEW Node());
    Core::MemoryFile record;
    // The source was never named, so its record carries an empty name.
    source->Save(record);

    Core::RefPtr<Node> node = Named(TAV_NEW Node(), "kept");
    // A second file over the same bytes reads the record from its beginning.
    Core::MemoryFile file(record.GetData(), record.GetSize());
    node->Load(file);
    // An empty name is valid input and not a read error; Load just leaves the current name in
    // place.
    EXPECT_FALSE(file.Fail());
    EXPECT_EQ(node->GetName(), "kept");
}

}  // namespace
}  // namespace Engine
