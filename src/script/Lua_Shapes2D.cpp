/*
 * Puts the 2D shapes in front of Lua: each function takes the shape as `self`, reads its arguments
 * from stack index 1 up, lets the Math classes do the geometry and pushes the answer. The count it
 * returns must match the values it pushed, since Lua takes that many from the top of the stack.
 * Results keep a fixed order, the code or found flag first, then points, then any segment or ray.
 * The method tables near the end tie script names to these functions, and the LuaConstruct
 * specializations build the shapes that scripts create.
 */
#include "script/Lua_Shapes2D.h"

using Math::Circle2D;
using Math::ClassifyResult;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

// A method that needs an argument and gets none returns no results.
bool HasArgument(lua_State* L) { return lua_gettop(L) >= 1; }

// Lua's own number test also accepts a numeric string, so "2.5" is read as 2.5. The value is
// narrowed from Lua's double to the float the shapes store.
float ArgNumber(lua_State* L, int index) {
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return static_cast<float>(lua_tonumber(L, index));
}

// Scripts see a classification as a plain integer, so the numbers that ToInt gives are part of the
// script interface: renumbering the enum would change what existing scripts compare against.
int PushCode(lua_State* L, ClassifyResult code) {
    lua_pushinteger(L, Math::ToInt(code));
    return 1;
}

// code, point, point
int PushCodeAndPoints(lua_State* L, ClassifyResult code, const Vector2D (&points)[2]) {
    PushCode(L, code);
    LuaPushPoint2D(L, points[0]);
    LuaPushPoint2D(L, points[1]);
    return 3;
}

int PushCodeAndPoint(lua_State* L, ClassifyResult code, const Vector2D& point) {
    PushCode(L, code);
    LuaPushPoint2D(L, point);
    return 2;
}

// The point follows the flag even when nothing was found, which keeps the result count at 2. A
// script has to test the boolean before it uses the point.
int PushTangent(lua_State* L, bool found, const Vector2D& point) {
    lua_pushboolean(L, found ? 1 : 0);
    LuaPushPoint2D(L, point);
    return 2;
}

// Calls `test` with the Line2D or Ray2D at index 1; anything else is an argument error.
template <class Test>
int WithLineOrRay(lua_State* L, Test test) {
    if (const Line2D* line = LuaBinding<Line2D>::To(L, 1)) return test(*line);
    if (const Ray2D* ray = LuaBinding<Ray2D>::To(L, 1)) return test(*ray);
    return LuaArgTypeError(L, 1, "Line2D or Ray2D");
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* L, float value) {
    lua_pushnumber(L, value);
    return 1;
}

// Circle2D

int CircleGetCenter(Circle2D& self, lua_State* L) {
    LuaPushPoint2D(L, self.center);
    return 1;
}

// A point fills a single stack slot here; that is why the constructor finds the radius at index 2,
// directly after the center.
int CircleSetCenter(Circle2D& self, lua_State* L) {
    if (HasArgument(L)) self.center = LuaToPoint2D(L, 1);
    return 0;
}

int CircleGetRadius(Circle2D& self, lua_State* L) { return PushNumber(L, self.radius); }

int CircleSetRadius(Circle2D& self, lua_State* L) {
    if (HasArgument(L)) self.radius = ArgNumber(L, 1);
    return 0;
}

// Takes either a Circle2D or a point followed by a radius. Both forms end up in `other`, so one
// intersection call serves them. When index 1 holds a circle, further arguments are ignored; a
// single argument that is no circle is an argument error.
int CircleClassifyToCircle(Circle2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    Circle2D other;
    if (const Circle2D* given = LuaBinding<Circle2D>::To(L, 1)) {
        other = *given;
    } else if (lua_gettop(L) >= 2) {
        other = Circle2D(LuaToPoint2D(L, 1), ArgNumber(L, 2));
    } else {
        return LuaArgTypeError(L, 1, "Circle2D, or a point and a radius,");
    }
    Vector2D points[2];
    const ClassifyResult code = self.IntersectCircle(other, points);
    return PushCodeAndPoints(L, code, points);
}

// The segment does the work with this circle as its argument, the same call that
// SegmentClassifyToCircle makes, so both script methods give the same code and points for the same
// pair.
int CircleClassifyToLineSegment(Circle2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    // Check is dereferenced at once, while To is tested for null: use To where another kind of
    // argument is still acceptable, and Check where this shape is the sole choice.
    const LineSegment2D& segment = *LuaBinding<LineSegment2D>::Check(L, 1);
    Vector2D points[2];
    const ClassifyResult code = segment.IntersectCircle(self, points);
    return PushCodeAndPoints(L, code, points);
}

// Line2D

int LineGetPoint(Line2D& self, lua_State* L) {
    LuaPushPoint2D(L, self.point);
    return 1;
}

int LineSetPoint(Line2D& self, lua_State* L) {
    if (HasArgument(L)) self.point = LuaToPoint2D(L, 1);
    return 0;
}

// Directions travel through the Vector2D helpers and positions through the Point2D ones. Keep the
// getter and the setter of a field on the same kind.
int LineGetDirection(Line2D& self, lua_State* L) {
    LuaPushVector2D(L, self.direction);
    return 1;
}

// Without an argument the direction stays as it is (a ray's is cleared).
int LineSetDirection(Line2D& self, lua_State* L) {
    if (HasArgument(L)) self.direction = LuaToVector2D(L, 1);
    return 0;
}

// Two lines give at most one point to report, so the results are the code and one point, not the
// pair that the circle tests return.
int LineClassifyToLine(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Line2D& other = *LuaBinding<Line2D>::Check(L, 1);
    Vector2D point;
    const ClassifyResult code = self.IntersectLine(other, point);
    return PushCodeAndPoint(L, code, point);
}

int LinePerpendicular(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushBool(L, self.IsPerpendicular(other)); });
}

int LineParallel(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushBool(L, self.IsParallel(other)); });
}

// The answer is in degrees for a line or a ray alike, unlike the segment's method of the same
// script name.
int LineAngleBetween(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushNumber(L, self.AngleTo(other)); });
}

int LineClassifyToCircle(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D points[2];
    const ClassifyResult code = self.IntersectCircle(circle, points);
    return PushCodeAndPoints(L, code, points);
}

// Order of results is found, then point, without a classification code; the ray and segment
// versions follow the same layout.
int LineTangent(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D point;
    const bool found = self.TangentPoint(circle, point);
    return PushTangent(L, found, point);
}

int LineClassifyToRay(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Ray2D& ray = *LuaBinding<Ray2D>::Check(L, 1);
    Vector2D point;
    const ClassifyResult code = self.IntersectRay(ray, point);
    return PushCodeAndPoint(L, code, point);
}

// Roles are swapped: the segment is asked about this line. SegmentClassifyToLine makes the same
// call, so a script gets equal results from either side.
int LineClassifyToLineSegment(Line2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const LineSegment2D& segment = *LuaBinding<LineSegment2D>::Check(L, 1);
    Vector2D point;
    const ClassifyResult code = segment.IntersectLine(self, point);
    return PushCodeAndPoint(L, code, point);
}

// Ray2D

int RayGetOrigin(Ray2D& self, lua_State* L) {
    LuaPushPoint2D(L, self.origin);
    return 1;
}

int RaySetOrigin(Ray2D& self, lua_State* L) {
    if (HasArgument(L)) self.origin = LuaToPoint2D(L, 1);
    return 0;
}

int RayGetDirection(Ray2D& self, lua_State* L) {
    LuaPushVector2D(L, self.direction);
    return 1;
}

// Without an argument the direction becomes (0, 0), unlike a line's.
int RaySetDirection(Ray2D& self, lua_State* L) {
    self.direction = HasArgument(L) ? LuaToVector2D(L, 1) : Vector2D();
    return 0;
}

// Two rays can meet in a point, a segment or a ray, so each kind has its own result slot. All four
// values are pushed in every case, and the code tells the script which of them applies.
int RayClassifyToRay(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Ray2D& other = *LuaBinding<Ray2D>::Check(L, 1);
    Vector2D point;
    LineSegment2D segment;
    Ray2D ray;
    const ClassifyResult code = self.IntersectRay(other, point, segment, ray);
    PushCodeAndPoint(L, code, point);
    // The local segment and ray end with this call; what the script receives belongs to its Lua
    // values and lives until Lua collects it.
    LuaBinding<LineSegment2D>::Push(L, segment);
    LuaBinding<Ray2D>::Push(L, ray);
    return 4;
}

int RayPerpendicular(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushBool(L, self.IsPerpendicular(other)); });
}

int RayParallel(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushBool(L, self.IsParallel(other)); });
}

int RayAngleBetween(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return WithLineOrRay(L, [&](const auto& other) { return PushNumber(L, self.AngleTo(other)); });
}

int RayClassifyToCircle(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D points[2];
    const ClassifyResult code = self.IntersectCircle(circle, points);
    return PushCodeAndPoints(L, code, points);
}

int RayTangent(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D point;
    const bool found = self.TangentPoint(circle, point);
    return PushTangent(L, found, point);
}

// Asks the segment, as SegmentClassifyToRay does, so both directions agree. The third result is
// the stretch the two share, pushed even when the code reports no overlap.
int RayClassifyToLineSegment(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const LineSegment2D& segment = *LuaBinding<LineSegment2D>::Check(L, 1);
    Vector2D point;
    LineSegment2D overlap;
    const ClassifyResult code = segment.IntersectRay(self, point, overlap);
    PushCodeAndPoint(L, code, point);
    LuaBinding<LineSegment2D>::Push(L, overlap);
    return 3;
}

// Answers through the line, the same call as LineClassifyToRay with the shapes exchanged.
int RayClassifyToLine(Ray2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Line2D& line = *LuaBinding<Line2D>::Check(L, 1);
    Vector2D point;
    const ClassifyResult code = line.IntersectRay(self, point);
    return PushCodeAndPoint(L, code, point);
}

// LineSegment2D

int SegmentGetPointA(LineSegment2D& self, lua_State* L) {
    LuaPushPoint2D(L, self.pointA);
    return 1;
}

int SegmentSetPointA(LineSegment2D& self, lua_State* L) {
    if (HasArgument(L)) self.pointA = LuaToPoint2D(L, 1);
    return 0;
}

int SegmentGetPointB(LineSegment2D& self, lua_State* L) {
    LuaPushPoint2D(L, self.pointB);
    return 1;
}

int SegmentSetPointB(LineSegment2D& self, lua_State* L) {
    if (HasArgument(L)) self.pointB = LuaToPoint2D(L, 1);
    return 0;
}

// Accepts a LineSegment2D or its two end points. The points are copied into `other` first, so the
// test below does not care which form the script used. One argument that is not a segment is
// refused, because a second point would be missing.
int SegmentClassifyToLineSegment(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    LineSegment2D other;
    if (const LineSegment2D* given = LuaBinding<LineSegment2D>::To(L, 1)) {
        other = *given;
    } else if (lua_gettop(L) >= 2) {
        other = LineSegment2D(LuaToPoint2D(L, 1), LuaToPoint2D(L, 2));
    } else {
        return LuaArgTypeError(L, 1, "LineSegment2D, or two points,");
    }
    Vector2D point;
    LineSegment2D overlap;
    const ClassifyResult code = self.IntersectLineSegment(other, point, overlap);
    PushCodeAndPoint(L, code, point);
    LuaBinding<LineSegment2D>::Push(L, overlap);
    return 3;
}

// Compares with another segment alone; the line and ray versions go through WithLineOrRay and take
// either of those two shapes instead.
int SegmentPerpendicular(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return PushBool(L, self.IsPerpendicular(*LuaBinding<LineSegment2D>::Check(L, 1)));
}

int SegmentParallel(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return PushBool(L, self.IsParallel(*LuaBinding<LineSegment2D>::Check(L, 1)));
}

// Scripts reach this under the key "Alligned" in the method table below. That string, not the C++
// name, is the script interface, so changing it would break scripts that call it.
int SegmentAligned(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return PushBool(L, self.IsAligned(*LuaBinding<LineSegment2D>::Check(L, 1)));
}

// Radians, where the lines and rays answer in degrees.
int SegmentAngleBetween(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    return PushNumber(L, self.AngleTo(*LuaBinding<LineSegment2D>::Check(L, 1)));
}

int SegmentClassifyToCircle(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D points[2];
    const ClassifyResult code = self.IntersectCircle(circle, points);
    return PushCodeAndPoints(L, code, points);
}

int SegmentTangent(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Circle2D& circle = *LuaBinding<Circle2D>::Check(L, 1);
    Vector2D point;
    const bool found = self.TangentPoint(circle, point);
    return PushTangent(L, found, point);
}

// Returns code, point and overlap, one value more than the test against a line, because a ray and
// a segment lying along each other can share a whole stretch.
int SegmentClassifyToRay(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Ray2D& ray = *LuaBinding<Ray2D>::Check(L, 1);
    Vector2D point;
    LineSegment2D overlap;
    const ClassifyResult code = self.IntersectRay(ray, point, overlap);
    PushCodeAndPoint(L, code, point);
    LuaBinding<LineSegment2D>::Push(L, overlap);
    return 3;
}

int SegmentClassifyToLine(LineSegment2D& self, lua_State* L) {
    if (!HasArgument(L)) return 0;
    const Line2D& line = *LuaBinding<Line2D>::Check(L, 1);
    Vector2D point;
    const ClassifyResult code = self.IntersectLine(line, point);
    return PushCodeAndPoint(L, code, point);
}

}  // namespace

template <>
Circle2D* LuaConstruct<Circle2D>(lua_State* L) {
    // A lone argument is dropped, not used in part: a center given without a radius still makes
    // the unit circle at the origin.
    if (lua_gettop(L) < 2) return new Circle2D();
    // Reading into locals fixes the order, argument 1 before argument 2, which C++ does not
    // promise inside a constructor call. It also comes before `new`, so an error raised while
    // reading leaves no shape allocated.
    const Vector2D center = LuaToPoint2D(L, 1);
    const float radius = ArgNumber(L, 2);
    return new Circle2D(center, radius);
}

template <>
Line2D* LuaConstruct<Line2D>(lua_State* L) {
    if (lua_gettop(L) < 2) return new Line2D();
    const Vector2D point = LuaToPoint2D(L, 1);
    // The second argument is a direction and not a second point: a line through (1, 1) and (3, 1)
    // is made from (1, 1) and (2, 0).
    const Vector2D direction = LuaToVector2D(L, 2);
    return new Line2D(point, direction);
}

template <>
Ray2D* LuaConstruct<Ray2D>(lua_State* L) {
    if (lua_gettop(L) < 2) return new Ray2D();
    const Vector2D origin = LuaToPoint2D(L, 1);
    const Vector2D direction = LuaToVector2D(L, 2);
    return new Ray2D(origin, direction);
}

// Both arguments are positions here, unlike the line and ray constructors, whose second argument
// is a direction. Index 1 becomes the segment's first end and index 2 its second.
template <>
LineSegment2D* LuaConstruct<LineSegment2D>(lua_State* L) {
    if (lua_gettop(L) < 2) return new LineSegment2D();
    const Vector2D a = LuaToPoint2D(L, 1);
    const Vector2D b = LuaToPoint2D(L, 2);
    return new LineSegment2D(a, b);
}

template <>
const char* const LuaBinding<Circle2D>::className = "Circle2D";
// The header declares this array without a size, so the null pair marks its end. New methods go
// before it, and an entry placed after it would lie beyond the end marker.
template <>
const MethodRecord<Circle2D> LuaBinding<Circle2D>::methods[] = {
    {"GetCenter", CircleGetCenter},
    {"SetCenter", CircleSetCenter},
    {"GetRadius", CircleGetRadius},
    {"SetRadius", CircleSetRadius},
    {"ClassifyToCircle", CircleClassifyToCircle},
    {"ClassifyToLineSegment", CircleClassifyToLineSegment},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Line2D>::className = "Line2D";
template <>
const MethodRecord<Line2D> LuaBinding<Line2D>::methods[] = {
    {"GetPoint", LineGetPoint},
    {"SetPoint", LineSetPoint},
    {"GetDirection", LineGetDirection},
    {"SetDirection", LineSetDirection},
    {"ClassifyToLine", LineClassifyToLine},
    {"Perpendicular", LinePerpendicular},
    {"Parallel", LineParallel},
    {"AngleBetween", LineAngleBetween},
    {"ClassifyToCircle", LineClassifyToCircle},
    {"Tangent", LineTangent},
    {"ClassifyToRay", LineClassifyToRay},
    {"ClassifyToLineSegment", LineClassifyToLineSegment},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<Ray2D>::className = "Ray2D";
// Names may repeat between classes, since each shape has its own table: "ClassifyToCircle" leads
// to a different function here than in Line2D's.
template <>
const MethodRecord<Ray2D> LuaBinding<Ray2D>::methods[] = {
    {"GetOrigin", RayGetOrigin},
    {"SetOrigin", RaySetOrigin},
    {"GetDirection", RayGetDirection},
    {"SetDirection", RaySetDirection},
    {"ClassifyToRay", RayClassifyToRay},
    {"Perpendicular", RayPerpendicular},
    {"Parallel", RayParallel},
    {"AngleBetween", RayAngleBetween},
    {"ClassifyToCircle", RayClassifyToCircle},
    {"Tangent", RayTangent},
    {"ClassifyToLineSegment", RayClassifyToLineSegment},
    {"ClassifyToLine", RayClassifyToLine},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<LineSegment2D>::className = "LineSegment2D";
template <>
const MethodRecord<LineSegment2D> LuaBinding<LineSegment2D>::methods[] = {
    {"GetPointA", SegmentGetPointA},
    {"SetPointA", SegmentSetPointA},
    {"GetPointB", SegmentGetPointB},
    {"SetPointB", SegmentSetPointB},
    {"ClassifyToLineSegment", SegmentClassifyToLineSegment},
    {"Perpendicular", SegmentPerpendicular},
    {"Parallel", SegmentParallel},
    {"Alligned", SegmentAligned},
    {"AngleBetween", SegmentAngleBetween},
    {"ClassifyToCircle", SegmentClassifyToCircle},
    {"Tangent", SegmentTangent},
    {"ClassifyToRay", SegmentClassifyToRay},
    {"ClassifyToLine", SegmentClassifyToLine},
    {nullptr, nullptr},
};

// The header declares these instantiations extern, so other files that use the bindings rely on
// the code generated here. They come after the className and methods specializations, which they
// must not replace. A new shape needs both the extern line and its partner here.
template class LuaBinding<Circle2D>;
template class LuaBinding<Line2D>;
template class LuaBinding<Ray2D>;
template class LuaBinding<LineSegment2D>;
