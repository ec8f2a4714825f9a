// Drops an object (a flat bottom segment and a round top) through a collision layer onto static
// segments and a tile map, and writes one SVG per frame of the pass, for review by eye:
//   collision_drop_svg OUTPUT_FOLDER
// Each frame shows the statics, the tile map's rectangle, the object's rectangle and shapes, and
// the contact points and normals of its results.
#include <cstdio>
#include <string>

#include "collision/Collision_Layer.h"

namespace {

using namespace Collision2D;
using Math::Vector2D;

// World height that lands on the picture's top edge. It matches the height of 480 written in each
// svg element in main, so change the two together.
constexpr float kHeight = 480.0f;

// World y grows upward and SVG y downward. The floor at world y 60 is drawn at 420.
float Y(float y) { return kHeight - y; }

void Line(std::FILE* out, const Vector2D& a, const Vector2D& b, const char* colour, float width = 2.0f) {
    std::fprintf(out, "<line x1='%g' y1='%g' x2='%g' y2='%g' stroke='%s' stroke-width='%g'/>\n", a.x, Y(a.y), b.x,
                 Y(b.y), colour, width);
}

// SVG places a rectangle by its upper left corner, hence the top edge as y. The height stays
// positive because top is the larger world value.
void Rect(std::FILE* out, const TavRect& r, const char* colour) {
    std::fprintf(out, "<rect x='%g' y='%g' width='%g' height='%g' fill='none' stroke='%s'/>\n", r.left, Y(r.top),
                 r.right - r.left, r.top - r.bottom, colour);
}

void Contacts(std::FILE* out, const ShapeContact_C& record) {
    // The second bound keeps a larger reported count from reading past the arrays.
    for (int i = 0; i < record.numberOfIntersectedPoints && i < kMaxContactPoints; ++i) {
        const Vector2D& p = record.contactPoint[i];
        std::fprintf(out, "<circle cx='%g' cy='%g' r='3' fill='red'/>\n", p.x, Y(p.y));
        Line(out, p, p + record.normal[i] * 20.0f, "red", 1.0f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: collision_drop_svg OUTPUT_FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    // The actor outlives the inner block. The layer, whose object is initialised from this actor,
    // must be gone before the actor is deleted at the end.
    auto* actor = new CollisionActor;
    auto* frame = new CollisionFrame;
    frame->SetBoundingRectangleValue(TavRect(20, -15, 15, -15), false);
    // The points run right to left, so the left normal of A to B points down, out of the object.
    // The floors below run left to right, which turns theirs up.
    frame->AddLineSegment(Vector2D(15, -15), Vector2D(-15, -15), 1, false);
    frame->AddCircle(Vector2D(0, 5), 12, 2, false);
    auto* animation = new CollisionAnimation;
    animation->AddFrame(frame);
    actor->AddAnimation(animation);

    int result = 0;
    {
        CollisionLayer layer;
        // The first floor slopes down to the right. Below the drop at x 150 it is about 162.9
        // high, while the object's flat bottom starts at 420 - 15 = 405.
        const Math::LineSegment2D floors[] = {{Vector2D(20, 200), Vector2D(300, 120)}, {Vector2D(300, 60), Vector2D(620, 60)}};
        for (const auto& segment : floors) {
            auto* floor = new StaticCollisionLineSegment;
            floor->SetLineSegmentValue(segment);
            layer.AddObject(floor, {});
        }
        auto* map = new TileMap;
        const std::string text = "C: 10\nR: 2\nDim: 20\nTile count: 1\n\nT\nNbr: 1\nDurations: 1\nImage index: 0\n"
                                 "Id: 5\n\nCell count: 0\n";
        // A failed read only sets the exit code, and the frames are still written.
        if (!map->ReadText(text.data(), text.size())) result = 1;
        // The text gives a cell count of 0, so the tiles are set here, along row 0 of the two
        // rows.
        for (int column = 0; column < 10; ++column) map->SetCellTile(column, 0, 0);
        // The size follows from the text: 10 columns of 20 make 200, and 2 rows of 20 make 40.
        map->SetBoundingRectangleValue(TavRect(40, 0, 200, 0));
        layer.AddObject(map, Vector2D(330, 60));

        auto* object = new DynamicObject;
        object->InitCollisionActor(actor, 0, 0);
        object->SetCollisionTypeValue(kGeometryCollision);
        // The counter is an int because a std::uint8_t wraps after 255 and would never end the
        // loop.
        for (int z = 0; z < 256; ++z) object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
        // The first step moves from the old position, so it must match the place given to the
        // layer.
        object->SetOldPositionValue(Vector2D(150, 420));
        layer.AddObject(object, Vector2D(150, 420));

        Vector2D velocity(4, 0);
        for (int step = 0; step < 100; ++step) {
            // Velocity is in units per step, not per second. The first step asks for (150, 420) +
            // (4, -1) = (154, 419).
            velocity.y -= 1.0f;
            object->SetPositionValue(object->GetOldPosition() + velocity);
            layer.Update(1.0f / 60.0f);
            const CollisionResults& results = object->GetResults();
            const char* touched = nullptr;
            // A segment takes precedence when both kinds are reported.
            if (results.currentLNSNumber > 0) {
                touched = "segment";
                // Rest where the pass found the contact.
                object->SetOldPositionValue(results.lnsResults[0].contactPosition);
                // The fall starts afresh, so the next step moves by (4, -1).
                velocity = Vector2D(4, 0);
            } else if (results.currentTMAPNumber > 0) {
                touched = "tile map";
                velocity = Vector2D(velocity.x, 0);
                object->SetOldPositionValue(object->GetOldPosition() - Vector2D(0, velocity.y));
            }

            char name[64];
            // Two digits keep steps 0 to 99 in order by name. The buffer holds only this suffix,
            // so the folder's length does not matter.
            std::snprintf(name, sizeof(name), "/drop-%02d.svg", step);
            std::FILE* out = std::fopen((folder + name).c_str(), "w");
            if (!out) return 1;
            std::fprintf(out, "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='480'>\n");
            // The empty strings stand in for a null touched, which must not reach %s.
            std::fprintf(out, "<text x='10' y='20'>frame %d%s%s</text>\n", step, touched ? ": touches " : "",
                         touched ? touched : "");
            for (const auto& segment : floors) Line(out, segment.pointA, segment.pointB, "black", 3.0f);
            Rect(out, map->GetCurrentBoundingRectangleValue(), "green");
            Rect(out, object->GetCurrentBoundingRectangleValue(), "#aaa");
            // A null list means there is nothing of that kind to draw.
            if (const auto* segments = object->GetCurrentLineSegmentArray())
                for (const auto& s : *segments) Line(out, s.pointA, s.pointB, "blue");
            if (const auto* circles = object->GetCurrentCircleArray())
                for (const auto& c : *circles)
                    std::fprintf(out, "<circle cx='%g' cy='%g' r='%g' fill='none' stroke='blue'/>\n", c.center.x,
                                 Y(c.center.y), c.radius);
            // Only segment records get points and normals here. A tile map touch shows in the
            // caption alone.
            for (int i = 0; i < results.currentLNSNumber; ++i) Contacts(out, results.lnsResults[static_cast<std::size_t>(i)]);
            std::fprintf(out, "</svg>\n");
            std::fclose(out);
        }
    }
    DeleteCollisionActor(actor);
    return result;
}
