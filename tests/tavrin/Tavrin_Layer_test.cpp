// Layers: the add and remove queues, id order, the name index, static shapes from scripts and
// from text files, the collision display, and the saved record.
#include <gtest/gtest.h>

#include <fstream>

#include "TavrinTestSupport.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_StaticShapes.h"
#include "core/Core_File.h"
#include "math/Math_Vector3.h"
#include "pal/PAL_Paths.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_Line.h"

namespace Tavrin::testing {
namespace {

using LayerTable = GameFixture;

// Both calls land in queues that UpdateObjects works off before it ticks anything. The object
// therefore gets its whole life cycle, start, end and detach, inside one call, and no update event
// appears in the trace.
TEST_F(LayerTable, AnObjectAddedAndRemovedBeforeOneUpdateStartsEndsAndIsNeverTicked) {
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> object(TAV_NEW TraceObject(trace, "a"));
    ASSERT_TRUE(layer_->AddGameObjectValue(object.Get()));
    layer_->RemoveGameObjectValue(object.Get());
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(trace, (Trace{"a:start", "a:end", "a:detach"}));
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);
    // A second pass shows that neither queue kept an entry: the trace stays at three events
    // instead of repeating the end or the detach.
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_FALSE(layer_->AddGameObjectValue(object.Get()));   // a removed object never comes back
}

// Ids are handed out at construction, so first, second and third hold rising ids although they are
// added as third, first, second.
TEST_F(LayerTable, ObjectsTickInAscendingIdWhateverTheAddOrder) {
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> first(TAV_NEW TraceObject(trace, "first"));
    Core::RefPtr<TraceObject> second(TAV_NEW TraceObject(trace, "second"));
    Core::RefPtr<TraceObject> third(TAV_NEW TraceObject(trace, "third"));
    for (TraceObject* object : {third.Get(), first.Get(), second.Get()}) layer_->AddGameObjectValue(object);
    layer_->UpdateObjects(0.1f);
    // Drops the start events and the first tick, so that the comparison below sees one plain
    // frame. It also fixes the interleaving: an object's update and after both run before the next
    // object's update.
    trace.clear();
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(trace, (Trace{"first:update", "first:after", "second:update", "second:after", "third:update",
                            "third:after"}));
}

// An added object enters the name index at once, while the count covers only objects that
// UpdateObjects has taken in. Code that looks up by name can thus receive an object that has not
// started yet.
TEST_F(LayerTable, PendingObjectsAreFoundByNameButNotCounted) {
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNameValue("door");
    layer_->AddGameObjectValue(object.Get());
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);
    std::vector<GameObject*> named;
    layer_->GetObjectsByNameValue("door", named);
    EXPECT_EQ(named, (std::vector<GameObject*>{object.Get()}));
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 1);
}

TEST_F(LayerTable, ARenameMovesTheObjectToTheEndOfItsNewNamesList) {
    Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject()), c(TAV_NEW GameObject());
    a->SetNameValue("key");
    b->SetNameValue("key");
    c->SetNameValue("lock");
    for (GameObject* object : {a.Get(), b.Get(), c.Get()}) layer_->AddGameObjectValue(object);
    // The "key" list begins as a, b. This rename makes it a, b, c; a leaving for "gone" gives b,
    // c; and its return appends it, giving b, c, a. The objects are still pending, so renames must
    // reach the index before the first update too.
    c->SetNameValue("key");
    a->SetNameValue("gone");
    a->SetNameValue("key");
    std::vector<GameObject*> named;
    layer_->GetObjectsByNameValue("key", named);
    EXPECT_EQ(named, (std::vector<GameObject*>{b.Get(), c.Get(), a.Get()}));
    // The vector still holds three pointers here, so an empty result also proves that the lookup
    // replaces the vector's contents rather than appending to them.
    layer_->GetObjectsByNameValue("lock", named);
    EXPECT_TRUE(named.empty());
    // The same name again changes nothing.
    b->SetNameValue("key");
    // If setting an unchanged name were handled as a removal and an append, b would have moved to
    // the back and c would be in front.
    layer_->GetObjectsByNameValue("key", named);
    EXPECT_EQ(named.front(), b.Get());
}

TEST_F(LayerTable, AnObjectQueuedDuringTheUpdateStartsNextFrame) {
    Trace& trace = trace_;
    Core::RefPtr<TraceObject> late(TAV_NEW TraceObject(trace, "late"));
    struct Spawner : GameObject {
        Layer* layer;
        GameObject* spawn;
        void Update(float) override {
            if (spawn) layer->AddGameObjectValue(spawn);
            // Clearing the pointer limits the spawner to one add; otherwise the second
            // UpdateObjects would queue the same object again.
            spawn = nullptr;
        }
    };
    Core::RefPtr<Spawner> spawner(TAV_NEW Spawner());
    spawner->layer = layer_.Get();
    spawner->spawn = late.Get();
    layer_->AddGameObjectValue(spawner.Get());
    layer_->UpdateObjects(0.1f);
    // Arrivals are taken in before the ticks, so an object queued during a tick has missed its
    // turn and has not even started. The next call starts it and ticks it in the same pass.
    EXPECT_TRUE(trace.empty());
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(trace, (Trace{"late:start", "late:update", "late:after"}));
}

TEST_F(LayerTable, AnArrivingObjectNeverPushesAnotherOutOfTheIdMap) {
    Core::RefPtr<GameObject> first(TAV_NEW GameObject());
    layer_->AddGameObjectValue(first.Get());
    layer_->UpdateObjects(0.1f);
    // A newcomer under the same id (ids restart with every level and load).
    GameObject::SetObjectIdCounter(first->GetObjectIdValue());
    Core::RefPtr<GameObject> second(TAV_NEW GameObject());
    // Confirms that the two ids really clash before the add; without the clash the rest of the
    // test would prove nothing.
    ASSERT_EQ(second->GetObjectIdValue(), first->GetObjectIdValue());
    layer_->AddGameObjectValue(second.Get());
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 2);
    // The clash is settled by giving out a different id, not by replacing the entry in the map. An
    // id read before the object has been taken in may therefore change and is no lasting key.
    EXPECT_NE(second->GetObjectIdValue(), first->GetObjectIdValue());
    std::vector<GameObject*> objects;
    layer_->GetObjectsValue(objects);
    EXPECT_EQ(objects, (std::vector<GameObject*>{first.Get(), second.Get()}));
}

TEST_F(LayerTable, TheNodeTransformIsTranslationTimesRotationTimesScale) {
    Core::RefPtr<Layer> layer(TAV_NEW Layer(5.0f));
    layer->SetRotationValue(90.0f);
    // Unequal factors tell the orders of multiplication apart: turning (1, 1) first gives (-1, 1),
    // and scaling that would give (-2, 3) instead of the expected (-3, 2).
    layer->SetScaleValue(2.0f, 3.0f);
    Math::Vector3 out;
    Math::TransformVector3(out, layer->GetSceneNode()->GetTransform(), Math::Vector3(1.0f, 1.0f, 0.0f));
    // (1, 1) scaled to (2, 3), turned 90 degrees to (-3, 2), lifted to z 5.
    EXPECT_NEAR(out.x, -3.0f, 1e-5f);
    EXPECT_NEAR(out.y, 2.0f, 1e-5f);
    EXPECT_NEAR(out.z, 5.0f, 1e-5f);
}

// A file inside Resources beside the test executable.
std::string WriteResource(const std::string& name, const std::string& text) {
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    // The result is ignored because the folder usually exists already from an earlier call, and
    // mkdir then merely fails. If the folder can't be made, the file isn't written and the
    // caller's read fails.
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is completely on
    // disk before the path is returned. An older file of the same name is overwritten.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(LayerTable, AStaticCollisionFileFillsTheLayersCollisionLayer) {
    // The format is a title line, the number of segments, one "x1,y1,x2,y2,z,id" line for each,
    // then the number of circles and their "x,y,radius,z,id" lines. The second segment thus ends
    // at (100, 50) with z 1 and id 8.
    const std::string path = WriteResource("hall.txt",
                                           "Static collision of the first hall\n2\n0,0,100,0,1,7\n"
                                           "100,0,100,50,1,8\n1\n50,25,10,0,3\n");
    ASSERT_TRUE(layer_->ReadStaticCollisionFile(path));
    Collision2D::CollisionLayer* collision = GetGame().GetCollisionEngineValue()->GetLayer(layer_->GetCollisionIdValue());
    ASSERT_NE(collision, nullptr);
    ASSERT_EQ(collision->GetLineSegmentsCount(), 3);   // slot 0 holds no shape
    ASSERT_EQ(collision->GetCirclesCount(), 2);
    EXPECT_EQ(collision->GetStaticLineSegment(1)->GetUserIdValue(), 7);
    EXPECT_EQ(collision->GetStaticLineSegment(2)->GetUserIdValue(), 8);
    EXPECT_EQ(collision->GetStaticLineSegment(2)->GetZCollisionValue(), 1);
    EXPECT_EQ(collision->GetStaticLineSegment(2)->GetGeometry()->pointB.y, 50.0f);
    const Collision2D::StaticCollisionCircle* circle = collision->GetStaticCircle(1);
    EXPECT_EQ(circle->GetGeometry()->radius, 10.0f);
    EXPECT_EQ(circle->GetGeometry()->center.x, 50.0f);
    EXPECT_EQ(circle->GetGeometry()->center.y, 25.0f);
    EXPECT_EQ(circle->GetZCollisionValue(), 0);
    EXPECT_EQ(circle->GetUserIdValue(), 3);

    // The same file again adds every shape again; clearing the layer removes them all.
    ASSERT_TRUE(layer_->ReadStaticCollisionFile(path));
    // Two more segments join the three slots already in use. After Clear the count is 1, not 0,
    // because the shapeless slot 0 remains.
    EXPECT_EQ(collision->GetLineSegmentsCount(), 5);
    layer_->Clear();
    EXPECT_EQ(collision->GetLineSegmentsCount(), 1);
    EXPECT_EQ(collision->GetCirclesCount(), 1);
}

TEST_F(LayerTable, StaticCollisionFilesOutsideResourcesOrBrokenAddNothing) {
    // Promises two segments but supplies one and no circle section. The one readable segment must
    // not stay behind, so a file has to be read in full before its shapes are added.
    const std::string broken = WriteResource("broken.txt", "h\n2\n0,0,100,0,1,7\n");
    const std::string outside = std::string(PAL::GetExecutableDirectory()) + "/outside.txt";
    // The content is well formed, so only the location can be the reason for refusing it.
    std::ofstream(outside) << "h\n1\n0,0,1,1,1,1\n0\n";
    // This path begins with the Resources folder yet leads out of it, so comparing the unresolved
    // prefix would wrongly accept it.
    const std::string escaping = std::string(PAL::GetExecutableDirectory()) + "/Resources/../outside.txt";
    for (const std::string& path : {broken, outside, escaping, std::string("/etc/passwd"),
                                    std::string(PAL::GetExecutableDirectory()) + "/Resources/missing.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(layer_->ReadStaticCollisionFile(path));
    }
    Collision2D::CollisionLayer* collision = GetGame().GetCollisionEngineValue()->GetLayer(layer_->GetCollisionIdValue());
    // Checked once after all five paths: a count of 1 is the empty slot 0 alone.
    EXPECT_EQ(collision->GetLineSegmentsCount(), 1);
    EXPECT_EQ(collision->GetCirclesCount(), 1);
}

TEST_F(LayerTable, ShowingTheCollisionDataMakesOneShapeObjectPerStaticShapeOnce) {
    layer_->AddStaticSegmentValue(Math::Vector2D(0, 0), Math::Vector2D(10, 0), 1, 1);
    layer_->AddStaticCircleValue(Math::Vector2D(5, 5), 3.0f, 1, 2);
    layer_->SetCollisionDataColor(Math::Color(1, 0, 0, 1));
    layer_->SetVisibleCollisionData(true);
    layer_->SetVisibleCollisionData(true);
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 2);
    layer_->AddStaticCircleValue(Math::Vector2D(-5, 5), 4.0f, 1, 3);
    // Showing again while already visible adds objects only for shapes that have none yet: the new
    // circle raises the count from 2 to 3, not to 5.
    layer_->SetVisibleCollisionData(true);
    layer_->UpdateObjects(0.1f);
    ASSERT_EQ(layer_->GetGameObjectsCount(), 3);
    std::vector<GameObject*> objects;
    layer_->GetObjectsValue(objects);
    int circles = 0, lines = 0;
    for (GameObject* object : objects) {
        if (auto* circle = dynamic_cast<Circle*>(object)) {
            ++circles;
            EXPECT_EQ(circle->GetColorValue().g, 0.0f);
        }
        if (dynamic_cast<Line*>(object)) ++lines;
    }
    EXPECT_EQ(circles, 2);
    EXPECT_EQ(lines, 1);
    layer_->SetVisibleCollisionData(false);
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);
}

TEST_F(LayerTable, ASavedLayerComesBackWithItsObjectsAndIndex) {
    layer_->SetNameValue("front");
    layer_->SetZOrderValue(2.0f);
    Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject());
    a->SetNameValue("a");
    b->SetNameValue("b");
    a->SetPositionXYValue(3.0f, 4.0f);
    layer_->AddGameObjectValue(a.Get());
    layer_->AddGameObjectValue(b.Get());
    // Moves both objects out of the add queue, so the record is written from a layer that really
    // holds them.
    layer_->UpdateObjects(0.1f);

    Core::MemoryFile file;
    file.WriteObject(layer_.Get());
    ASSERT_FALSE(file.Fail());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Layer> loaded(Core::ReadObjectAs<Layer>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetNameValue(), "front");
    EXPECT_EQ(loaded->GetZOrderValue(), 2.0f);
    ASSERT_EQ(loaded->GetGameObjectsCount(), 2);
    std::vector<GameObject*> named;
    loaded->GetObjectsByNameValue("a", named);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->GetPositionValue().x, 3.0f);
    // The back pointer must name the loaded layer, not the one that was saved.
    EXPECT_EQ(named[0]->GetLayerValue(), loaded.Get());
    loaded->Clear();

    // Every truncation of the record fails without crashing.
    for (std::size_t length = 0; length < file.GetSize(); length += 7) {
        // Tries prefixes of 0, 7, 14 and so on bytes, each shorter than the whole record. Failure
        // is read from the file's state, since a layer may still be returned, partly filled.
        Core::MemoryFile cut(file.GetData(), length);
        Core::RefPtr<Layer> partial(Core::ReadObjectAs<Layer>(cut));
        EXPECT_TRUE(cut.Fail()) << length;
        if (partial) partial->Clear();
    }
}

}  // namespace
}  // namespace Tavrin::testing

namespace Tavrin::testing {
namespace {

// The static collision of a file shown as outlines: a floor, a wall and a post, in yellow. Kept
// as layer_collision.png.
TEST_F(LayerTable, ShownCollisionDataDrawsWhereTheShapesAre) {
    const std::string path = WriteResource("room.txt",
                                           "Room\n2\n-100,-60,100,-60,1,1\n100,-60,100,40,1,2\n1\n-40,-20,25,1,3\n");
    ASSERT_TRUE(layer_->ReadStaticCollisionFile(path));
    layer_->SetCollisionDataColor(Math::Color(1.0f, 1.0f, 0.0f, 1.0f));
    layer_->SetVisibleCollisionData(true);
    // The shape objects join the layer only during an update, so frames must run before there is
    // anything to read back.
    runner_->RunFrames(2);
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_FALSE(picture.empty());
    const int cx = GameRunner::kWidth / 2, cy = GameRunner::kHeight / 2;
    // Searches the 3 by 3 pixels around a point, which allows for an outline landing one pixel
    // off, and its thresholds accept a dimmed yellow. There is no bounds check, so the point must
    // lie at least one pixel inside the picture.
    const auto yellowNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint8_t* p = &picture[(static_cast<std::size_t>(y + dy) * GameRunner::kWidth + (x + dx)) * 3];
                if (p[0] > 100 && p[1] > 100 && p[2] < 60) return true;
            }
        return false;
    };
    // World (x, y) appears at pixel (cx + x, cy - y), one unit per pixel, so the floor at y -60 is
    // 60 rows below the centre. Likewise the post, centred at (-40, -20) with radius 25, reaches x
    // -15 on row cy + 20.
    EXPECT_TRUE(yellowNear(cx, cy + 60));        // the floor's middle (rows run top first)
    EXPECT_TRUE(yellowNear(cx + 100, cy + 10));  // the wall
    EXPECT_TRUE(yellowNear(cx - 15, cy + 20));   // the post's rightmost point
    // The post's centre is 25 pixels from its ring, so yellow here would mean a filled disc
    // instead of an outline.
    EXPECT_FALSE(yellowNear(cx - 40, cy + 20));  // inside the post
    EXPECT_FALSE(runner_->Screenshot("layer_collision").empty());
}

}  // namespace
}  // namespace Tavrin::testing
