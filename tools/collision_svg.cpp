// collision_svg: draws the geometry pair tests of the worked collision scenes, for review by eye.
//
//   collision_svg OUTPUT_FOLDER [SCENE ...]
//
// For every scene (all of them when none is named) it writes
//   collision-<scene>-k<k>.svg   one per sub-step the dispatch looks at: both objects' shapes at
//                                the start of the sub-step (dashed) and at its end (solid), and
//                                the entries the sub-step wrote;
//   collision-<scene>-contact.svg the committed result: each object at the pose its record names,
//                                its old pose faint, and every contact point with its normal.
// The tester is drawn in blue and its record's contacts in blue; the partner and its record in
// red. A normal is an arrow from the contact point; it should point toward its record's owner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collision/CollisionGeometryScenes.h"
#include "collision/Collision_DynamicObject.h"

namespace {

using Collision2D::DGEO_C;
using Collision2D::DynamicObject;
using Collision2D::ShapeContact_C;
using Math::Vector2D;

const char* const kTesterColour = "#1f5fbf";
const char* const kOtherColour = "#c8322d";

struct Segment {
    Vector2D a, b;
};
struct Circle {
    Vector2D centre;
    float radius;
};
// World-space copies, so a drawing keeps the pose it was given even if the object changes before
// the file is written.
struct Shapes {
    std::vector<Segment> segments;
    std::vector<Circle> circles;
};

// The shown frame's shapes placed like the object's world lists: about the centre offset.
Shapes Place(const DynamicObject& object, const Vector2D& reference, float degrees) {
    // The angle is in degrees and the factor is pi / 180. The sums run in double and are narrowed
    // to float only for the finished point.
    const double radians = static_cast<double>(degrees) * 0.017453292519943295;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const Vector2D& offset = object.GetCenterOffset();
    // Rotates a local point counterclockwise about the centre offset, then moves it by the
    // reference position. With reference (10, 0), offset (0, 5) and 90 degrees, the point (2, 5)
    // has dx 2 and dy 0 and lands on (10, 7).
    auto place = [&](const Vector2D& x) {
        const double dx = x.x - offset.x;
        const double dy = x.y - offset.y;
        return Vector2D(static_cast<float>(reference.x + offset.x + c * dx - s * dy),
                        static_cast<float>(reference.y + offset.y + s * dx + c * dy));
    };
    Shapes shapes;
    // The count bounds the loop, but a slot may still be null. Such a slot is skipped, so fewer
    // shapes than the count can come out.
    for (int i = 0; i < object.GetCurrentLineSegmentCount(); ++i)
        if (const Math::LineSegment2D* v = object.GetVariantLineSegments()[std::size_t(i)])
            shapes.segments.push_back({place(v->pointA), place(v->pointB)});
    // Turning and shifting leave a circle's size alone, so only its centre is placed.
    for (int i = 0; i < object.GetCurrentCircleCount(); ++i)
        if (const Math::Circle2D* v = object.GetVariantCircles()[std::size_t(i)])
            shapes.circles.push_back({place(v->center), v->radius});
    return shapes;
}

// The time is a fraction of the pass, with 0 as its start and 1 as its end. The object itself
// supplies the position and orientation for it.
Shapes AtTime(const DynamicObject& object, float t) {
    return Place(object, object.PositionAtTime(t), object.OrientationAtTime(t));
}

// One point taken out of a record. The flag says whose record it came from, which later picks its
// colour.
struct Contact {
    Vector2D point;
    Vector2D normal;
    bool tester;
};

// Appends without clearing, so that the callers can gather the tester's and the partner's records
// in one list. At most two points are taken from an entry, whatever its count says.
void CollectEntries(const DGEO_C& record, bool tester, std::vector<Contact>& out) {
    auto add = [&](const ShapeContact_C& entry) {
        for (int i = 0; i < entry.numberOfIntersectedPoints && i < 2; ++i)
            out.push_back({entry.contactPoint[i], entry.normal[i], tester});
    };
    for (int i = 0; i < record.currentLineSegmentsNumber; ++i) add(record.lineSegments[std::size_t(i)]);
    for (int i = 0; i < record.currentCirclesNumber; ++i) add(record.circles[std::size_t(i)]);
}

// One drawing in world coordinates (y up), fitted into the picture.
class Drawing {
public:
    // Layers are painted in the order they are added, so a later one covers an earlier one.
    // Contacts, marks and text always come above them, whatever the order of the calls.
    void Add(const Shapes& shapes, const char* colour, const char* style) { layers_.push_back({shapes, colour, style}); }
    void Add(const std::vector<Contact>& contacts) { contacts_.insert(contacts_.end(), contacts.begin(), contacts.end()); }
    void Mark(const Vector2D& point, const char* colour) { marks_.push_back({point, colour}); }
    void Text(const std::string& line) { text_.push_back(line); }

    // Fit has to run before anything is drawn, since Map depends on the scale and origin it sets.
    // The picture is built in memory and then written in one go. The result is false when the file
    // cannot be opened or the write fails.
    bool Write(const std::filesystem::path& path) {
        Fit();
        std::ostringstream svg;
        // The arrow head takes its colour from the line that uses it, through context-stroke, so
        // one marker serves both colours.
        svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kWidth << "' height='" << kHeight
            << "' viewBox='0 0 " << kWidth << ' ' << kHeight << "'>\n"
            << "<rect width='100%' height='100%' fill='white'/>\n"
            << "<defs><marker id='head' viewBox='0 0 10 10' refX='9' refY='5' markerWidth='7' markerHeight='7' "
               "orient='auto-start-reverse'><path d='M0,0 L10,5 L0,10 z' fill='context-stroke'/></marker></defs>\n";
        Grid(svg);
        for (const Layer& layer : layers_) Draw(svg, layer);
        for (const Contact& contact : contacts_) Draw(svg, contact);
        // A mark is a cross 12 picture units wide and high. Only its centre goes through Map, so
        // it keeps that size at every scale.
        for (const auto& mark : marks_) {
            const Vector2D p = Map(mark.first);
            svg << "<path d='M" << p.x - 6 << ',' << p.y << " h12 M" << p.x << ',' << p.y - 6 << " v12' stroke='"
                << mark.second << "' stroke-width='1.5'/>\n";
        }
        // Three lines of text have their baselines at 18, 35 and 52, inside the 80 units kept free
        // at the top. More lines need a larger kTop.
        float y = 18;
        for (const std::string& line : text_) {
            svg << "<text x='10' y='" << y << "' font-family='sans-serif' font-size='13'>" << Escape(line)
                << "</text>\n";
            y += 17;
        }
        svg << "</svg>\n";
        std::ofstream file(path);
        file << svg.str();
        return static_cast<bool>(file);
    }

private:
    static constexpr float kWidth = 900;
    static constexpr float kHeight = 640;
    static constexpr float kMargin = 60;
    static constexpr float kTop = 80;   // room for the text

    struct Layer {
        Shapes shapes;
        const char* colour;
        const char* style;
    };

    // Works character by character on the input, so the ampersand of an entity it has just added
    // is not escaped again. Quotes pass unchanged, which suits element text but not an attribute
    // value.
    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else if (c == '&') out += "&amp;";
            else out += c;
        }
        return out;
    }

    // The bounds start inverted, so the first point sets all four. Marks and arrow tips take no
    // part. An arrow for a unit normal is 45 units long and still fits, because the margin around
    // the bounds is at least 60.
    void Fit() {
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        auto grow = [&](const Vector2D& p, float r) {
            minX = std::min(minX, p.x - r);
            maxX = std::max(maxX, p.x + r);
            minY = std::min(minY, p.y - r);
            maxY = std::max(maxY, p.y + r);
        };
        for (const Layer& layer : layers_) {
            for (const Segment& s : layer.shapes.segments) {
                grow(s.a, 0);
                grow(s.b, 0);
            }
            for (const Circle& c : layer.shapes.circles) grow(c.centre, c.radius);
        }
        for (const Contact& c : contacts_) grow(c.point, 0.5f);
        // Still inverted means nothing was added. A box from -1 to 1 then keeps the scale and
        // origin finite.
        if (minX > maxX) {
            minX = minY = -1;
            maxX = maxY = 1;
        }
        // One scale for both axes keeps circles round. The free area is 780 by 500, so a box 10
        // wide and 4 high gets min(78, 125) = 78. The floor of 0.1 avoids dividing by zero when
        // the points share an x or a y.
        scale_ = std::min((kWidth - 2 * kMargin) / std::max(maxX - minX, 0.1f),
                          (kHeight - kTop - kMargin) / std::max(maxY - minY, 0.1f));
        // Centres the box in the free area. For x 0 to 10 and y 0 to 4 at scale 78, originX_ is 60
        // and originY_ is 80 + 94 + 312 = 486. The top of the box then maps to 174 and its bottom
        // to 486, 94 units from either end of the area. The y origin uses maxY because the axis is
        // flipped.
        originX_ = kMargin + ((kWidth - 2 * kMargin) - (maxX - minX) * scale_) / 2 - minX * scale_;
        originY_ = kTop + ((kHeight - kTop - kMargin) - (maxY - minY) * scale_) / 2 + maxY * scale_;
    }

    // Holds only after Fit. Subtracting y turns the upward world axis into the downward picture
    // axis.
    Vector2D Map(const Vector2D& p) const { return Vector2D(originX_ + p.x * scale_, originY_ - p.y * scale_); }

    void Grid(std::ostringstream& svg) const {
        // The world axes, faint, as a reference.
        const Vector2D o = Map(Vector2D(0, 0));
        // An axis that falls outside the fitted view simply does not show.
        svg << "<path d='M0," << o.y << " H" << kWidth << " M" << o.x << ",0 V" << kHeight
            << "' stroke='#e4e4e4' stroke-width='1'/>\n";
    }

    void Draw(std::ostringstream& svg, const Layer& layer) const {
        for (const Segment& s : layer.shapes.segments) {
            const Vector2D a = Map(s.a), b = Map(s.b);
            svg << "<line x1='" << a.x << "' y1='" << a.y << "' x2='" << b.x << "' y2='" << b.y << "' stroke='"
                << layer.colour << "' stroke-width='2.5' " << layer.style << "/>\n";
            // The front: a short tick at the middle along the left normal of A to B.
            Vector2D d = s.b - s.a;
            const float length = d.Length();
            // A segment of no length has no direction, and dividing by it would put invalid
            // numbers into the file. It keeps its line but gets no tick.
            if (length > 0) {
                // For A (0, 0) and B (4, 0), d is (4, 0) and the front is (0, 1), up in the world.
                // Swapping the end points flips the tick.
                const Vector2D front(-d.y / length, d.x / length);
                const Vector2D mid = (s.a + s.b) * 0.5f;
                // Dividing by the scale cancels the one in Map, so the tick is 12 picture units
                // long however large the scene is.
                const Vector2D tip = Map(mid + front * (12 / scale_));
                const Vector2D m = Map(mid);
                svg << "<line x1='" << m.x << "' y1='" << m.y << "' x2='" << tip.x << "' y2='" << tip.y
                    << "' stroke='" << layer.colour << "' stroke-width='1.5' " << layer.style << "/>\n";
            }
        }
        for (const Circle& c : layer.shapes.circles) {
            const Vector2D p = Map(c.centre);
            svg << "<circle cx='" << p.x << "' cy='" << p.y << "' r='" << c.radius * scale_
                << "' fill='none' stroke='" << layer.colour << "' stroke-width='2.5' " << layer.style << "/>\n";
        }
    }

    // The arrow has a fixed picture length in the same way, 45 units for a unit normal. The dot is
    // drawn after the line and covers its start.
    void Draw(std::ostringstream& svg, const Contact& contact) const {
        const char* colour = contact.tester ? kTesterColour : kOtherColour;
        const Vector2D p = Map(contact.point);
        const Vector2D tip = Map(contact.point + contact.normal * (45 / scale_));
        svg << "<line x1='" << p.x << "' y1='" << p.y << "' x2='" << tip.x << "' y2='" << tip.y << "' stroke='"
            << colour << "' stroke-width='2' marker-end='url(#head)'/>\n"
            << "<circle cx='" << p.x << "' cy='" << p.y << "' r='4.5' fill='" << colour
            << "' stroke='black' stroke-width='1'/>\n";
    }

    // Layers and marks keep the colour and style pointers, not copies of the text, so those
    // strings must live until Write. The constants in this file do.
    std::vector<Layer> layers_;
    std::vector<Contact> contacts_;
    std::vector<std::pair<Vector2D, const char*>> marks_;
    std::vector<std::string> text_;
    // Picture units per world unit. Together with the origin, which is the picture position of
    // world (0, 0), it is set by Fit.
    float scale_ = 1;
    float originX_ = 0;
    float originY_ = 0;
};

// The styles are pasted into the element as they stand, so each must consist of complete
// attributes.
const char* const kDashed = "stroke-dasharray='6 4' opacity='0.55'";
const char* const kSolid = "";
const char* const kFaint = "stroke-dasharray='2 4' opacity='0.3'";

// Four significant digits for the captions: a third becomes 0.3333 and 12.3456 becomes 12.35.
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.4g", static_cast<double>(value));
    return buffer;
}

std::string PointText(const Vector2D& p) { return "(" + Number(p.x) + ", " + Number(p.y) + ")"; }

// The sub-steps as the dispatch walks them, one drawing each, up to the first with a contact.
bool DrawSubSteps(const GeometryScenes::SceneSetup& setup, const std::filesystem::path& folder) {
    // The tests write into the objects' results, so this function works on a scene of its own.
    // DrawContact builds another and starts from untouched objects.
    GeometryScenes::Scene scene(setup);
    DynamicObject& tester = scene.tester.object;
    DynamicObject& other = scene.other.object;
    const bool bothMoved = tester.GetMoved() && other.GetMoved();
    const bool testerMoved = tester.GetMoved() != 0;
    // When both moved, the finer division rules: counts of 3 and 5 give 5 sub-steps for both. When
    // only the tester moved, its own count is used.
    std::int32_t count = bothMoved ? std::max(tester.GetSubStepCount(), other.GetSubStepCount())
                                   : tester.GetSubStepCount();
    // A tester at rest gets a single round of idle tests, even if the partner moved.
    if (!testerMoved) count = 1;
    const float step = 1.0f / static_cast<float>(count);
    for (std::int32_t k = 1; k <= count; ++k) {
        const float kf = static_cast<float>(k);
        // With 4 sub-steps, the third runs from 0.5 to 0.75. The end of one picture is the start
        // of the next.
        const float t0 = (kf - 1.0f) * step;
        const float t1 = kf * step;
        Drawing drawing;
        drawing.Add(AtTime(tester, t0), kTesterColour, kDashed);
        // Unless both moved, the partner is tested where it stands, so it stays at time 0 and gets
        // no solid copy.
        drawing.Add(AtTime(other, bothMoved ? t0 : 0.0f), kOtherColour, kDashed);
        std::string state;
        bool hit = false;
        if (bothMoved) {
            Collision2D::GeometrySubStep sub;
            hit = tester.RunBothMovingSubStep(other, setup.layer, step, kf, count, sub);
            state = "both moved; tester fraction " + Number(sub.testerFraction) + (sub.testerHit ? " (hit)" : "") +
                    ", other fraction " + Number(sub.otherFraction) + (sub.otherHit ? " (hit)" : "");
            drawing.Add(AtTime(other, t1), kOtherColour, kSolid);
        } else if (testerMoved) {
            // This value stays in the caption if the call writes no fraction.
            float fraction = 2.0f;
            hit = tester.RunRestingSubStep(other, setup.layer, step, kf, fraction);
            state = "partner at rest; fraction " + Number(fraction) + (hit ? " (hit)" : "");
        } else {
            hit = tester.RunIdleTests(other, setup.layer);
            state = std::string("idle tests; ") + (hit ? "touching" : "apart");
        }
        // Added last so that the tester lies above the partner. In the idle case the solid shape
        // covers the dashed one, as both are at time 0.
        drawing.Add(AtTime(tester, testerMoved ? t1 : 0.0f), kTesterColour, kSolid);
        std::vector<Contact> contacts;
        // The index equals the number of committed records, so this reads the first slot after
        // them, where the entries of a sub-step not yet committed stand. Reading slot count - 1
        // would show an older record instead. The same holds for the partner below.
        CollectEntries(tester.GetResults().dgeoResults[std::size_t(tester.GetResults().currentDGEONumber)], true,
                       contacts);
        CollectEntries(other.GetResults().dgeoResults[std::size_t(other.GetResults().currentDGEONumber)], false,
                       contacts);
        drawing.Add(contacts);
        drawing.Text(setup.name + ": " + setup.what);
        drawing.Text("sub-step " + std::to_string(k) + " of " + std::to_string(count) + ", t " + Number(t0) + " (dashed) to " +
                     Number(t1) + " (solid); " + state);
        drawing.Text("blue: tester and its record's contacts; red: the partner and its record's");
        const std::filesystem::path path = folder / ("collision-" + setup.name + "-k" + std::to_string(k) + ".svg");
        if (!drawing.Write(path)) return false;
        // Leaves only after the picture is written, so the sub-step with the hit is the last one
        // drawn.
        if (hit) break;
    }
    return true;
}

// The dispatch's committed result.
bool DrawContact(const GeometryScenes::SceneSetup& setup, const std::filesystem::path& folder) {
    GeometryScenes::Scene scene(setup);
    DynamicObject& tester = scene.tester.object;
    DynamicObject& other = scene.other.object;
    // Runs the whole pair test at once. Everything below only reads what it left in the two
    // objects.
    tester.TestGeometry(other, setup.layer);
    Drawing drawing;
    drawing.Text(setup.name + ": " + setup.what);
    // Both sides must hold a record, because slot 0 of each is read below.
    const bool committed = tester.GetResults().currentDGEONumber > 0 && other.GetResults().currentDGEONumber > 0;
    // The start poses go in first, so that the solid shapes cover them.
    drawing.Add(AtTime(tester, 0.0f), kTesterColour, kFaint);
    drawing.Add(AtTime(other, 0.0f), kOtherColour, kFaint);
    if (!committed) {
        drawing.Add(AtTime(tester, 1.0f), kTesterColour, kSolid);
        drawing.Add(AtTime(other, 1.0f), kOtherColour, kSolid);
        drawing.Text("no contact: both at the end of the pass");
    } else {
        // The scene is new and only one test has run, so slot 0 belongs to this pair.
        const DGEO_C& mine = tester.GetResults().dgeoResults[0];
        const DGEO_C& theirs = other.GetResults().dgeoResults[0];
        // The tester last, so that it shows where the two lie on one another.
        drawing.Add(Place(other, theirs.contactPosition, theirs.contactOrientation), kOtherColour, kSolid);
        // Uses the pose stored in the record rather than AtTime, so the drawing shows exactly what
        // was committed.
        drawing.Add(Place(tester, mine.contactPosition, mine.contactOrientation), kTesterColour, kSolid);
        drawing.Mark(mine.contactPosition, kTesterColour);
        drawing.Mark(theirs.contactPosition, kOtherColour);
        std::vector<Contact> contacts;
        CollectEntries(mine, true, contacts);
        CollectEntries(theirs, false, contacts);
        drawing.Add(contacts);
        drawing.Text("tester at its contact pose " + PointText(mine.contactPosition) + ", " +
                     Number(mine.contactOrientation) + " deg; partner at " + PointText(theirs.contactPosition));
        drawing.Text("blue: tester, its record's points and normals (toward the tester); red: the partner's");
    }
    return drawing.Write(folder / ("collision-" + setup.name + "-contact.svg"));
}

}  // namespace

// Exits with 2 for missing arguments, with 1 for a folder, scene name or drawing that fails, and
// with 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SCENE ...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // This overload reports failure through the error code instead of throwing. The code is not
    // read, because the directory check below covers a folder that already existed as well as one
    // that could not be made.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const std::vector<GeometryScenes::SceneSetup> scenes = GeometryScenes::WorkedScenes();
    // Holds pointers to the scenes, so the vector above must stay alive and unchanged until the
    // drawing is done.
    std::vector<const GeometryScenes::SceneSetup*> chosen;
    // Every name is looked up before the first drawing, so a misspelt one ends the run with no
    // picture written. A name given twice is drawn and counted twice, into the same files.
    for (int i = 2; i < argc; ++i) {
        const GeometryScenes::SceneSetup* scene = GeometryScenes::FindScene(scenes, argv[i]);
        if (!scene) {
            std::fprintf(stderr, "no scene named %s\n", argv[i]);
            return 1;
        }
        chosen.push_back(scene);
    }
    // The loop must bind by reference. With a copy, the stored address would dangle after each
    // turn.
    if (chosen.empty())
        for (const auto& scene : scenes) chosen.push_back(&scene);
    int written = 0;
    for (const GeometryScenes::SceneSetup* scene : chosen) {
        // Stops at the first failure. The contact picture is skipped when the sub-steps fail, and
        // files already written stay in the folder.
        if (!DrawSubSteps(*scene, folder) || !DrawContact(*scene, folder)) {
            std::fprintf(stderr, "cannot write the drawings of %s\n", scene->name.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("drew %d scene(s) into %s\n", written, folder.string().c_str());
    return 0;
}
