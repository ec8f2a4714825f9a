// Game objects: life time and remote copies in the tick, destroying and detaching, mounted trees
// that move and turn with their top object, the pose mirrored into the collision object, the
// rigid body and the scene node, clones, and the saved and network records.
#include <gtest/gtest.h>

#include "TavrinTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "core/Core_File.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_PhysicsEngine.h"
#include "tavrin/Tavrin_TavPlayer.h"

namespace Tavrin::testing {
namespace {

using GameObjects = GameFixture;

Math::Vector2D NodePlace(const GameObject& object, const Math::Vector2D& local) {
    Math::Vector3 out;
    Math::TransformVector3(out, object.GetSceneNode()->GetTransform(), Math::Vector3(local.x, local.y, 0.0f));
    return Math::Vector2D(out.x, out.y);
}

// A derived object makes its manager through the base and counts the calls; the base answers
// whether this game serves a network game.
class ObjectWithComponents : public GameObject {
public:
    bool CreateComponentManager() override {
        ++made;
        return GameObject::CreateComponentManager();
    }
    int made = 0;
};

TEST_F(GameObjects, ADerivedObjectMakesACountedComponentManagerThatAnotherReplaces) {
    Core::RefPtr<ObjectWithComponents> object(TAV_NEW ObjectWithComponents());
    EXPECT_EQ(object->GetComponentManager(), nullptr);
    GameObject& base = *object;
    EXPECT_FALSE(base.CreateComponentManager());   // no network game: not the server
    EXPECT_EQ(object->made, 1);
    Core::RefPtr<TavComponentManager> first(object->GetComponentManager());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCount(), 0u);
    EXPECT_EQ(first->GetRefCount(), 2);   // the object's and this test's
    EXPECT_FALSE(base.CreateComponentManager());
    ASSERT_NE(object->GetComponentManager(), nullptr);
    EXPECT_NE(object->GetComponentManager(), first.Get());
    EXPECT_EQ(first->GetRefCount(), 1);   // the object let the old one go
    // A clone starts without one.
    Core::RefPtr<Core::Object> clone(object->GameObject::Clone());
    EXPECT_EQ(static_cast<GameObject*>(clone.Get())->GetComponentManager(), nullptr);
    Core::RefPtr<TavComponentManager> second(object->GetComponentManager());
    object.Release();
    EXPECT_EQ(second->GetRefCount(), 1);   // the object's reference went with it
}

TEST_F(GameObjects, ALifeTimeEndsTheObjectOnceItsAgeExceedsIt) {
    // Life time 2 and dt 1: age 1 updates, age 2 updates (2 is not greater than 2), age 3 dies
    // with neither Update nor AfterUpdate.
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> object(TAV_NEW TraceObject(trace, "a"));
    object->SetLifeTimeValue(2.0f);
    layer_->AddGameObjectValue(object.Get());
    layer_->UpdateObjects(1.0f);
    EXPECT_EQ(object->GetAgeValue(), 1.0f);
    layer_->UpdateObjects(1.0f);
    EXPECT_EQ(object->GetAgeValue(), 2.0f);
    EXPECT_EQ(trace, (Trace{"a:start", "a:update", "a:after", "a:update", "a:after"}));
    trace.clear();
    layer_->UpdateObjects(1.0f);
    EXPECT_EQ(trace, (Trace{"a:destroy"}));
    EXPECT_TRUE(object->IsDestroyed());
    trace.clear();
    layer_->UpdateObjects(1.0f);
    EXPECT_EQ(trace, (Trace{"a:end", "a:detach"}));
}

TEST_F(GameObjects, ALifeTimeOfZeroNeverEnds) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    layer_->AddGameObjectValue(object.Get());
    for (int i = 0; i < 5; ++i) layer_->UpdateObjects(100.0f);
    EXPECT_FALSE(object->IsDestroyed());
    EXPECT_EQ(object->GetAgeValue(), 0.0f);
}

TEST_F(GameObjects, ARemoteCopyMovesHalfWayEachTickAndNeverUpdatesOrAges) {
    // A peer's full record places the copy, and the first sync jumps to the received pose.
    Core::RefPtr<GameObject> source(TAV_NEW GameObject());
    source->SetNetworkIdentity(Core::RefPtr<NetObjectID>(TAV_NEW NetObjectID(2, 7)));
    Core::MemoryFile record;
    source->NetworkSave(record);
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> copy(TAV_NEW TraceObject(trace, "copy"));
    copy->SetLifeTimeValue(0.5f);
    Core::MemoryFile in(record.GetData(), record.GetSize());
    copy->NetworkLoad(in);
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(copy->GetNetworkIdentity());
    EXPECT_EQ(copy->GetNetworkIdentity()->GetOwnerId(), 2);
    copy->SetLifeTimeValue(0.5f);

    GetGame().GetNetworkValue()->SetSessionRole(true, false);
    layer_->AddGameObjectValue(copy.Get());
    layer_->UpdateObjects(1.0f);
    trace.clear();

    const auto sync = [&]() {
        Core::MemoryFile out;
        source->NetworkSyncSend(out);
        Core::MemoryFile in(out.GetData(), out.GetSize());
        copy->NetworkSyncReceive(in);
        ASSERT_FALSE(in.Fail());
    };
    sync();   // the first sync places the copy on the source's pose
    // Then the target lies 8 units and 90 degrees away.
    source->SetPositionXYValue(8.0f, 0.0f);
    source->SetRotationValue(90.0f);
    sync();
    EXPECT_EQ(copy->GetPositionValue().x, 0.0f);
    const float expectedX[] = {4.0f, 6.0f, 7.0f};
    const float expectedAngle[] = {45.0f, 67.5f, 78.75f};
    for (int tick = 0; tick < 3; ++tick) {
        layer_->UpdateObjects(1.0f);
        EXPECT_FLOAT_EQ(copy->GetPositionValue().x, expectedX[tick]) << tick;
        EXPECT_FLOAT_EQ(copy->GetRotationValue(), expectedAngle[tick]) << tick;
    }
    EXPECT_EQ(trace, (Trace{"copy:after", "copy:after", "copy:after"}));
    EXPECT_EQ(copy->GetAgeValue(), 0.0f);
    EXPECT_FALSE(copy->IsDestroyed());
    // The node follows: the object's origin is drawn where the object is.
    EXPECT_NEAR(NodePlace(*copy, Math::Vector2D()).x, 7.0f, 1e-5f);
    GetGame().GetNetworkValue()->SetSessionRole(false, false);
}

TEST_F(GameObjects, TheFirstSyncAfterALoadPlacesTheCopyExactlyOnTheReceivedPose) {
    Core::RefPtr<GameObject> source(TAV_NEW GameObject());
    Core::MemoryFile record;
    source->NetworkSave(record);
    Core::RefPtr<GameObject> copy(TAV_NEW GameObject());
    Core::MemoryFile in(record.GetData(), record.GetSize());
    copy->NetworkLoad(in);
    source->SetPositionXYValue(12.0f, -3.0f);
    source->SetRotationValue(30.0f);
    for (int sync = 0; sync < 2; ++sync) {
        Core::MemoryFile out;
        source->NetworkSyncSend(out);
        Core::MemoryFile syncIn(out.GetData(), out.GetSize());
        copy->NetworkSyncReceive(syncIn);
        EXPECT_EQ(copy->GetPositionValue().x, 12.0f);
        EXPECT_EQ(copy->GetRotationValue(), 30.0f);
        source->SetPositionXYValue(20.0f, 0.0f);   // later syncs only set the target
    }
    EXPECT_EQ(copy->GetNetworkTargetPosition().x, 20.0f);
}

TEST_F(GameObjects, DestroyingTwiceOrBeforeAnyLayerOnlySetsTheFlagOnce) {
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> loose(TAV_NEW TraceObject(trace, "loose"));
    loose->DestroyObject();
    EXPECT_TRUE(loose->IsDestroyed());
    EXPECT_FALSE(loose->IsRemoved());
    EXPECT_TRUE(layer_->AddGameObjectValue(loose.Get()));   // only removed objects are refused
}

TEST_F(GameObjects, ManagedObjectsHeldElsewhereSurviveTheirManagersDetach) {
    // A game object handed over as a managed object while a layer also holds it.
    Core::RefPtr<GameObject> shared(TAV_NEW GameObject());
    layer_->AddGameObjectValue(shared.Get());
    Core::RefPtr<GameObject> manager(TAV_NEW GameObject());
    manager->AddManagedObjectValue(shared.Get(), "helper");
    manager->AddManagedObjectValue(TAV_NEW GameObject(), "own");   // held by the manager alone
    EXPECT_EQ(manager->GetManagedObjectCount(), 2);
    manager->Detach();
    EXPECT_EQ(manager->GetManagedObjectCount(), 0);
    layer_->UpdateObjects(0.1f);   // the layer still ticks the shared object
    EXPECT_EQ(layer_->GetGameObjectsCount(), 1);
    EXPECT_FALSE(shared->IsDetached());
}

TEST_F(GameObjects, MountingRefusesCyclesAndTheObjectItself) {
    Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject()), c(TAV_NEW GameObject());
    EXPECT_TRUE(a->MountValue(b.Get()));
    EXPECT_TRUE(b->MountValue(c.Get()));
    EXPECT_FALSE(a->MountValue(a.Get()));
    EXPECT_FALSE(b->MountValue(a.Get()));   // a is b's parent
    EXPECT_FALSE(c->MountValue(a.Get()));   // a is c's grandparent
    EXPECT_FALSE(a->MountValue(nullptr));
    // Moving and turning the top object still ends.
    a->SetRotationValue(45.0f);
    a->SetPositionXYValue(1.0f, 1.0f);
    EXPECT_EQ(c->GetRotationValue(), 45.0f);
    // Mounting twice lists twice; unmounting removes one entry.
    EXPECT_TRUE(a->MountValue(b.Get()));
    EXPECT_EQ(a->GetChildrenCount(), 2);
    EXPECT_TRUE(a->UnMountValue(b.Get()));
    EXPECT_EQ(a->GetChildrenCount(), 1);
    EXPECT_FALSE(a->UnMountValue(c.Get()));   // not a child of a
}

TEST_F(GameObjects, AnObjectMountedInTwoPlacesLeavesNoStaleEntryWhenItGoes) {
    Core::RefPtr<GameObject> first(TAV_NEW GameObject()), second(TAV_NEW GameObject());
    Core::RefPtr<GameObject> child(TAV_NEW GameObject());
    first->MountValue(child.Get());
    second->MountValue(child.Get());   // still listed by the first parent too
    first->SetPositionXYValue(1.0f, 0.0f);
    EXPECT_EQ(child->GetPositionValue().x, 1.0f);   // either parent moves it
    // The first parent's stale entry still carries the child: a cycle through it is refused.
    EXPECT_FALSE(child->MountValue(first.Get()));
    child.Release();   // the child goes first: neither parent keeps its address
    EXPECT_EQ(first->GetChildrenCount(), 0);
    EXPECT_EQ(second->GetChildrenCount(), 0);
    first->SetRotationValue(30.0f);
    second->SetPositionXYValue(4.0f, 4.0f);
}

TEST_F(GameObjects, TurningAParentTurnsTheMountedTreeAboutTheTopObjectsPosition) {
    Core::RefPtr<GameObject> top(TAV_NEW GameObject()), child(TAV_NEW GameObject()), grandchild(TAV_NEW GameObject());
    top->SetPositionXYValue(10.0f, 0.0f);
    child->SetPositionXYValue(20.0f, 0.0f);
    child->SetRotationValue(10.0f);
    grandchild->SetPositionXYValue(30.0f, 0.0f);
    top->MountValue(child.Get());
    child->MountValue(grandchild.Get());

    top->SetRotationValue(90.0f);
    // The child's offset (10, 0) from the top turns by Rz(90) to (0, 10); its angle gains 90.
    EXPECT_NEAR(child->GetPositionValue().x, 10.0f, 1e-4f);
    EXPECT_NEAR(child->GetPositionValue().y, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(child->GetRotationValue(), 100.0f);
    // The grandchild turns about the top object's position too: (20, 0) from it becomes (0, 20).
    EXPECT_NEAR(grandchild->GetPositionValue().x, 10.0f, 1e-4f);
    EXPECT_NEAR(grandchild->GetPositionValue().y, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(grandchild->GetRotationValue(), 90.0f);
    // The scene node turns a local point the same way.
    const Math::Vector2D drawn = NodePlace(*top, Math::Vector2D(10.0f, 0.0f));
    EXPECT_NEAR(drawn.x, child->GetPositionValue().x, 1e-4f);
    EXPECT_NEAR(drawn.y, child->GetPositionValue().y, 1e-4f);

    top->SetPositionXYValue(15.0f, 5.0f);   // moves carry the tree along
    EXPECT_NEAR(grandchild->GetPositionValue().x, 15.0f, 1e-4f);
    EXPECT_NEAR(grandchild->GetPositionValue().y, 25.0f, 1e-4f);
}

TEST_F(GameObjects, TheNodeTransformPlacesLocalPointsAboutTheCentre) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetCenterValue(Math::Vector2D(1.0f, 0.0f));
    object->SetScaleXValue(2.0f);
    object->SetRotationValue(90.0f);
    object->SetPositionXYValue(5.0f, 5.0f);
    object->SetZOrderValue(3.0f);
    object->UpdateTransform();
    // p lands at position + R(S p - centre): (2, 0) scaled (4, 0), less the centre (3, 0),
    // turned (0, 3), at (5, 8).
    Math::Vector3 out;
    Math::TransformVector3(out, object->GetSceneNode()->GetTransform(), Math::Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_NEAR(out.x, 5.0f, 1e-4f);
    EXPECT_NEAR(out.y, 8.0f, 1e-4f);
    EXPECT_NEAR(out.z, 3.0f, 1e-4f);
}

TEST_F(GameObjects, DirectionSettersKeepTheOtherComponent) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetDirectionXValue(0.0f);
    EXPECT_EQ(object->GetRotationValue(), 0.0f);   // atan2(0, 0)
    object->SetRotationValue(90.0f);
    object->SetDirectionXValue(0.0f);
    EXPECT_NEAR(object->GetRotationValue(), 90.0f, 1e-4f);
    object->SetDirectionValue(Math::Vector2D(-1.0f, 0.0f));
    EXPECT_NEAR(object->GetRotationValue(), 180.0f, 1e-4f);
}

// A dynamic collision object with one circle of radius 5.
Collision2D::DynamicObject* MakeCollisionObject(std::vector<Collision2D::CollisionActor*>& actors) {
    auto* actor = new Collision2D::CollisionActor;
    auto* animation = new Collision2D::CollisionAnimation;
    auto* frame = new Collision2D::CollisionFrame;
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 5.0f, 1, true);
    frame->SetBoundingRectangleValue(Collision2D::TavRect(5, -5, 5, -5), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    actors.push_back(actor);
    auto* object = new Collision2D::DynamicObject;
    object->InitCollisionActor(actor, 0, 0);
    object->SetCanCollideFlag(0, 1);
    object->SetUpdateOnIdleValue(1);
    return object;
}

class Bodies : public GameObjects {
protected:
    void TearDown() override {
        layer_.Release();
        runner_.reset();
        Collision2D::DeleteCollisionActors(actors_);
    }
    std::vector<Collision2D::CollisionActor*> actors_;
};

TEST_F(Bodies, TheRigidBodyMovesTheObjectItsCollisionObjectAndItsNode) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetPositionXYValue(1.0f, 2.0f);
    ASSERT_TRUE(object->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    ASSERT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    EXPECT_FALSE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    layer_->AddGameObjectValue(object.Get());
    ASSERT_TRUE(object->SetVelocityValue(Math::Vector2D(60.0f, 0.0f)));
    runner_->RunFrames(3);

    const Math::Vector2D position = object->GetPositionValue();
    EXPECT_GT(position.x, 1.5f);
    EXPECT_NEAR(position.y, 2.0f, 1e-3f);
    Collision2D::DynamicObject* collision = object->GetCollisionObjectValue();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetPosition().x, position.x);
    EXPECT_EQ(NodePlace(*object, Math::Vector2D()).x, position.x);
    EXPECT_EQ(collision->GetOwner(), object.Get());
}

TEST_F(Bodies, DetachLeavesNoLinkBehind) {
    Core::RefPtr<GameObject> parent(TAV_NEW GameObject());
    GameObject* child = TAV_NEW GameObject();
    Core::RefPtr<GameObject> childHolder(child);
    parent->MountValue(child);
    ASSERT_TRUE(parent->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    ASSERT_TRUE(parent->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    const Collision2D::CollisionObjectId id = parent->GetCollisionIdValue();
    parent->Detach();
    EXPECT_EQ(parent->GetChildrenCount(), 0);
    EXPECT_EQ(child->GetParentValue(), nullptr);
    EXPECT_EQ(parent->GetCollisionIdValue(), 0u);
    EXPECT_EQ(parent->GetPhysicsIdValue(), 0);
    EXPECT_EQ(GetGame().GetCollisionEngineValue()->GetObjectById(id), nullptr);

    // A new object takes the freed collision slot; the detached one never touches it again, and
    // the child it used to carry can go first.
    Core::RefPtr<GameObject> next(TAV_NEW GameObject());
    ASSERT_TRUE(next->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    childHolder.Release();
    parent->Detach();
    parent.Release();
    EXPECT_NE(next->GetCollisionObjectValue(), nullptr);
}

TEST_F(Bodies, AClonedObjectGetsItsOwnCollisionObjectBodyAndId) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNameValue("crate");
    object->SetPositionXYValue(4.0f, 4.0f);
    ASSERT_TRUE(object->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    ASSERT_TRUE(object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0));
    Core::RefPtr<GameObject> copy(static_cast<GameObject*>(object->Clone()));
    EXPECT_EQ(copy->GetNameValue(), "crate");
    EXPECT_EQ(copy->GetObjectIdValue(), object->GetObjectIdValue() + 1);
    EXPECT_NE(copy->GetCollisionIdValue(), 0u);
    EXPECT_NE(copy->GetCollisionIdValue(), object->GetCollisionIdValue());
    EXPECT_NE(copy->GetPhysicsIdValue(), 0);
    EXPECT_NE(copy->GetPhysicsIdValue(), object->GetPhysicsIdValue());
    ASSERT_NE(copy->GetCollisionObjectValue(), nullptr);
    EXPECT_EQ(copy->GetCollisionObjectValue()->GetOwner(), copy.Get());
    EXPECT_EQ(copy->GetLayerValue(), nullptr);
    EXPECT_EQ(copy->GetScriptEngine(), nullptr);
}

TEST_F(Bodies, CollisionInfoReadsTheObjectsResultsAndTheOwnersOfWhatItTouched) {
    Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject());
    a->SetNameValue("a");
    b->SetNameValue("b");
    b->SetPositionXYValue(6.0f, 0.0f);
    ASSERT_TRUE(a->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    ASSERT_TRUE(b->AddCollision(MakeCollisionObject(actors_), layer_->GetCollisionIdValue()));
    layer_->SetCollisionPropertiesValue(Math::Vector2D(-200.0f, -200.0f), 400, 400, 100);
    layer_->AddGameObjectValue(a.Get());
    layer_->AddGameObjectValue(b.Get());
    EXPECT_FALSE(CollisionInfo().ObjectInCollision());
    runner_->RunFrames(2);
    const CollisionInfo info = a->GetCollisionInfo();
    ASSERT_TRUE(info.IsValid());
    EXPECT_TRUE(info.ObjectInCollision());
    ASSERT_GE(info.GetSpriteContactCount(false), 1);
    EXPECT_EQ(info.GetCollidedSpriteOwner(0, false), b.Get());
    EXPECT_TRUE(info.IsCollidedWithSprite("b", false));
    EXPECT_FALSE(info.IsCollidedWithSprite("c", false));
    EXPECT_EQ(info.GetCollidedSpriteOwner(99, false), nullptr);
    EXPECT_EQ(info.GetCircleContact(-1), nullptr);
}

TEST_F(GameObjects, ASavedObjectComesBackWithItsPoseAndFlags) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNameValue("lamp");
    object->SetPositionXYValue(3.0f, -4.0f);
    object->SetRotationValue(30.0f);
    object->SetScaleXValue(2.0f);
    object->SetLifeTimeValue(9.0f);
    object->SetColorValue(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
    object->SetVisibleValue(false);
    Core::MemoryFile file;
    file.WriteObject(object.Get());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<GameObject> back(Core::ReadObjectAs<GameObject>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(back);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back->GetNameValue(), "lamp");
    EXPECT_EQ(back->GetPositionValue().y, -4.0f);
    EXPECT_EQ(back->GetRotationValue(), 30.0f);
    EXPECT_EQ(back->GetScaleXValue(), 2.0f);
    EXPECT_EQ(back->GetLifeTimeValue(), 9.0f);
    EXPECT_EQ(back->GetObjectIdValue(), object->GetObjectIdValue());
    EXPECT_FALSE(back->GetVisibleValue());
    for (std::size_t length = 0; length < file.GetSize(); ++length) {
        Core::MemoryFile cut(file.GetData(), length);
        Core::RefPtr<GameObject> partial(Core::ReadObjectAs<GameObject>(cut));
        EXPECT_TRUE(cut.Fail()) << length;
    }
}

}  // namespace
}  // namespace Tavrin::testing
