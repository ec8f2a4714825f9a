-- Drives the script classes Circle2D, Line2D, Ray2D and LineSegment2D through the edge cases of
-- the 2D shapes. Any failed check raises an error that names the case.

local function near(a, b)
    return math.abs(a - b) < 1e-4
end

local function P(x, y)
    local p = CreatePoint()
    p.X, p.Y = x, y
    return p
end

local function V(x, y)
    local v = CreateVector()
    v.X, v.Y = x, y
    return v
end

local function checkPoint(p, x, y, what, className)
    className = className or "Point2D"
    assert(type(p) == "table" and p.className == className, what .. ": not a " .. className)
    assert(near(p.X, x) and near(p.Y, y),
        string.format("%s: (%g, %g), expected (%g, %g)", what, p.X, p.Y, x, y))
end

local function checkCode(actual, expected, what)
    assert(actual == expected, string.format("%s: code %s, expected %s", what, tostring(actual), tostring(expected)))
end

local function checkSegment(s, ax, ay, bx, by, what)
    assert(getmetatable(s) == LineSegment2D and tostring(s) == "LineSegment2D", what .. ": not a segment")
    checkPoint(s:GetPointA(), ax, ay, what .. " A")
    checkPoint(s:GetPointB(), bx, by, what .. " B")
end

local function checkRay(r, ox, oy, dx, dy, what)
    assert(getmetatable(r) == Ray2D, what .. ": not a ray")
    checkPoint(r:GetOrigin(), ox, oy, what .. " origin")
    checkPoint(r:GetDirection(), dx, dy, what .. " direction", "Vector2D")
end

local function fails(f, pattern, what)
    local ok, message = pcall(f)
    assert(not ok, what .. ": no error")
    assert(message:find(pattern, 1, true), what .. ": " .. message)
end

local unit = Circle2D(P(0, 0), 1)

-- Constructors, accessors and their defaults.
do
    local c = Circle2D()
    assert(c:GetRadius() == 1, "default radius")
    checkPoint(c:GetCenter(), 0, 0, "default centre")
    c = Circle2D:new(P(1, 2), 3)
    checkPoint(c:GetCenter(), 1, 2, "centre")
    assert(c:GetRadius() == 3, "radius")
    c:SetCenter(P(5, 6))
    c:SetRadius(2)
    checkPoint(c:GetCenter(), 5, 6, "set centre")
    assert(c:GetRadius() == 2, "set radius")
    c:SetCenter(7) -- not a table: (0, 0)
    checkPoint(c:GetCenter(), 0, 0, "centre from a number")
    c:SetRadius()
    assert(c:GetRadius() == 2, "SetRadius without an argument")
    assert(Circle2D(P(1, 1)):GetRadius() == 1, "one argument gives the default circle")

    local line = Line2D()
    checkPoint(line:GetPoint(), 0, 0, "default line point")
    checkPoint(line:GetDirection(), 0, 0, "default line direction", "Vector2D")
    line:SetPoint(P(1, 1))
    line:SetDirection(V(1, 0))
    line:SetDirection()
    checkPoint(line:GetDirection(), 1, 0, "a line keeps its direction", "Vector2D")

    local ray = Ray2D(P(2, 3), V(0, 1))
    checkPoint(ray:GetOrigin(), 2, 3, "ray origin")
    ray:SetOrigin(P(4, 4))
    checkPoint(ray:GetOrigin(), 4, 4, "set origin")
    ray:SetDirection()
    checkPoint(ray:GetDirection(), 0, 0, "a ray's direction is cleared", "Vector2D")

    local s = LineSegment2D(P(1, 2), P(3, 4))
    checkSegment(s, 1, 2, 3, 4, "segment")
    s:SetPointA(P(0, 0))
    s:SetPointB(P(9, 9))
    checkSegment(s, 0, 0, 9, 9, "set segment")
    checkSegment(LineSegment2D(P(1, 1)), 0, 0, 0, 0, "one argument gives the zero segment")
end

-- Circle pairs.
do
    local cases = {
        { unit, Circle2D(P(3, 0), 1), 2 },
        { unit, Circle2D(P(2, 0), 1), 28, { 1, 0 } },
        { unit, Circle2D(P(0.5, 0), 0.5), 27, { 1, 0 } },
        { unit, Circle2D(P(0, 0), 1), 19 },
        { Circle2D(P(0, 0), 3), Circle2D(P(0.5, 0), 1), 26 },
        { Circle2D(P(0.5, 0), 1), Circle2D(P(0, 0), 3), 3 },
    }
    for i, case in ipairs(cases) do
        local what = "circles " .. i
        local code, first, second = case[1]:ClassifyToCircle(case[2])
        checkCode(code, case[3], what)
        local expected = case[4] or { 0, 0 }
        checkPoint(first, expected[1], expected[2], what)
        checkPoint(second, 0, 0, what)
    end
    local code, first, second = Circle2D(P(0, 0), 1):ClassifyToCircle(Circle2D(P(1, 0), 1))
    checkCode(code, 15, "crossing circles")
    checkPoint(first, 0.5, math.sqrt(0.75), "crossing circles first")
    checkPoint(second, 0.5, -math.sqrt(0.75), "crossing circles second")

    -- A centre point and a radius in place of a circle.
    checkCode(Circle2D(P(3, 0), 1):ClassifyToCircle({ X = 0, Y = 0 }, 1), 2, "point and radius")
    local touch, at = Circle2D(P(2, 0), 1):ClassifyToCircle({ X = 0, Y = 0 }, 1)
    checkCode(touch, 28, "point and radius touching")
    checkPoint(at, 1, 0, "point and radius touching")
end

-- Straight shapes against the unit circle.
do
    local cases = {
        { "line tangent", Line2D(P(0, 1), V(1, 0)), 13, { 0, 1 }, { 0, 0 } },
        { "line through", Line2D(P(0, 0), V(1, 0)), 0, { -1, 0 }, { 1, 0 } },
        { "line apart", Line2D(P(0, 5), V(1, 0)), 1, { 0, 0 }, { 0, 0 } },
        { "segment tangent", LineSegment2D(P(-1, 1), P(1, 1)), 13, { 0, 1 }, { 0, 0 } },
        { "segment inside", LineSegment2D(P(-0.5, 0), P(0.5, 0)), 1, { 0, 0 }, { 0, 0 } },
        { "segment through", LineSegment2D(P(-2, 0), P(2, 0)), 15, { -1, 0 }, { 1, 0 } },
        { "ray tangent", Ray2D(P(-1, 1), V(1, 0)), 14, { 0, 1 }, { 0, 0 } },
        { "ray from inside", Ray2D(P(0, 0), V(1, 0)), 14, { 1, 0 }, { 0, 0 } },
        { "ray through", Ray2D(P(-2, 0), V(1, 0)), 15, { -1, 0 }, { 1, 0 } },
        { "ray away", Ray2D(P(2, 0), V(1, 0)), 1, { 0, 0 }, { 0, 0 } },
    }
    for _, case in ipairs(cases) do
        local what, shape = case[1], case[2]
        local code, first, second = shape:ClassifyToCircle(unit)
        checkCode(code, case[3], what)
        checkPoint(first, case[4][1], case[4][2], what .. " first")
        checkPoint(second, case[5][1], case[5][2], what .. " second")
    end
    -- The circle's own test is the segment's.
    local code, first = unit:ClassifyToLineSegment(LineSegment2D(P(-1, 1), P(1, 1)))
    checkCode(code, 13, "circle against segment")
    checkPoint(first, 0, 1, "circle against segment")

    for _, shape in ipairs({ Line2D(P(0, 1), V(1, 0)), Ray2D(P(-1, 1), V(1, 0)), LineSegment2D(P(-1, 1), P(1, 1)) }) do
        local found, at = shape:Tangent(unit)
        assert(found == true, tostring(shape) .. " tangent")
        checkPoint(at, 0, 1, tostring(shape) .. " tangent")
    end
    for _, shape in ipairs({ Line2D(P(0, 5), V(1, 0)), Ray2D(P(0, 5), V(1, 0)), LineSegment2D(P(0, 5), P(1, 5)) }) do
        local found, at = shape:Tangent(unit)
        assert(found == false, tostring(shape) .. " no tangent")
        checkPoint(at, 0, 0, tostring(shape) .. " no tangent")
    end
end

-- Segments against segments, lines and rays.
do
    local s = LineSegment2D(P(0, 0), P(2, 2))
    local code, at, overlap = s:ClassifyToLineSegment(LineSegment2D(P(0, 2), P(2, 0)))
    checkCode(code, 0, "crossing segments")
    checkPoint(at, 1, 1, "crossing segments")
    checkSegment(overlap, 0, 0, 0, 0, "crossing segments overlap")

    code, at = s:ClassifyToLineSegment(P(0, 2), P(2, 0))
    checkCode(code, 0, "segment from two points")
    checkPoint(at, 1, 1, "segment from two points")

    code, at, overlap = LineSegment2D(P(0, 0), P(4, 0)):ClassifyToLineSegment(LineSegment2D(P(1, 0), P(2, 0)))
    checkCode(code, 19, "contained segment")
    checkSegment(overlap, 1, 0, 2, 0, "contained segment")
    checkCode(LineSegment2D(P(0, 0), P(1, 0)):ClassifyToLineSegment(LineSegment2D(P(2, 0), P(3, 0))), 21, "collinear apart")
    checkCode(LineSegment2D(P(0, 0), P(4, 0)):ClassifyToLineSegment(LineSegment2D(P(3, 0), P(10, 0))), 21, "partial overlap with dot 28")

    local base = LineSegment2D(P(0, 0), P(1, 0))
    assert(select("#", base:Perpendicular()) == 0, "Perpendicular without an argument")
    assert(base:Perpendicular(LineSegment2D(P(0, 0), P(0, 1))) == true, "perpendicular")
    assert(base:Parallel(LineSegment2D(P(0, 1), P(1, 1))) == true, "parallel")
    assert(base:Alligned(LineSegment2D(P(0, 1), P(1, 1))) == false, "parallel but not aligned")
    assert(base:Alligned(LineSegment2D(P(2, 0), P(3, 0))) == true, "aligned")
    assert(near(base:AngleBetween(LineSegment2D(P(0, 0), P(0, 1))), 1.5708), "segment angle in radians")

    local upright = LineSegment2D(P(0, -1), P(0, 1))
    code, at = upright:ClassifyToLine(Line2D(P(-5, 0.5), V(1, 0)))
    checkCode(code, 0, "segment against line")
    checkPoint(at, 0, 0.5, "segment against line")
    code, at, overlap = upright:ClassifyToRay(Ray2D(P(-5, 0.5), V(1, 0)))
    checkCode(code, 0, "segment against ray")
    checkPoint(at, 0, 0.5, "segment against ray")
    checkSegment(overlap, 0, 0, 0, 0, "segment against ray overlap")
end

-- Lines.
do
    local line = Line2D(P(0, 0), V(1, 0))
    checkCode(line:ClassifyToLine(Line2D(P(0, 1), V(1, 0))), 20, "parallel lines")
    checkCode(line:ClassifyToLine(Line2D(P(5, 0), V(2, 0))), 19, "coincident lines")
    local code, at = line:ClassifyToLine(Line2D(P(2, -1), V(0, 1)))
    checkCode(code, 0, "crossing lines")
    checkPoint(at, 2, 0, "crossing lines")

    for _, other in ipairs({ Line2D(P(3, 3), V(0, 1)), Ray2D(P(3, 3), V(0, 1)) }) do
        assert(line:Perpendicular(other) == true and line:Parallel(other) == false, "line orientation")
        assert(near(line:AngleBetween(other), 90), "line angle in degrees")
    end

    code, at = line:ClassifyToRay(Ray2D(P(2, -1), V(0, 1)))
    checkCode(code, 0, "line against ray")
    checkPoint(at, 2, 0, "line against ray")
    checkCode(line:ClassifyToRay(Ray2D(P(2, 1), V(0, 1))), 1, "ray pointing away from the line")
    code, at = line:ClassifyToLineSegment(LineSegment2D(P(2, -1), P(2, 1)))
    checkCode(code, 0, "line against segment")
    checkPoint(at, 2, 0, "line against segment")
end

-- Rays.
do
    local ray = Ray2D(P(0, 0), V(1, 0))
    local results = { ray:ClassifyToRay(Ray2D(P(0, 1), V(1, 0))) }
    assert(#results == 4, "ClassifyToRay answers four values")
    checkCode(results[1], 20, "parallel rays")
    checkPoint(results[2], 0, 0, "parallel rays point")
    checkSegment(results[3], 0, 0, 0, 0, "parallel rays segment")
    checkRay(results[4], 0, 0, 0, 0, "parallel rays ray")

    local code, _, segment, overlap = ray:ClassifyToRay(Ray2D(P(5, 0), V(1, 0)))
    checkCode(code, 23, "rays overlapping in a ray")
    checkRay(overlap, 5, 0, 1, 0, "overlap ray")
    code, _, segment = ray:ClassifyToRay(Ray2D(P(5, 0), V(-1, 0)))
    checkCode(code, 22, "rays overlapping in a segment")
    checkSegment(segment, 0, 0, 5, 0, "overlap segment")
    checkCode(Ray2D(P(0, 0), V(-1, 0)):ClassifyToRay(Ray2D(P(5, 0), V(1, 0))), 21, "rays pointing apart")

    local upward = Ray2D(P(2, -1), V(0, 1))
    local at
    code, at = upward:ClassifyToLine(Line2D(P(0, 0), V(1, 0)))
    checkCode(code, 0, "ray against line")
    checkPoint(at, 2, 0, "ray against line")
    code, at, segment = Ray2D(P(-5, 0.5), V(1, 0)):ClassifyToLineSegment(LineSegment2D(P(0, -1), P(0, 1)))
    checkCode(code, 0, "ray against segment")
    checkPoint(at, 0, 0.5, "ray against segment")
    checkSegment(segment, 0, 0, 0, 0, "ray against segment overlap")
    assert(upward:Perpendicular(ray) == true and upward:Parallel(Line2D(P(9, 9), V(0, 2))) == true, "ray orientation")
    assert(near(upward:AngleBetween(ray), 90), "ray angle")
end

-- Receivers and arguments of the wrong kind raise errors instead of being read as shapes.
do
    local c = Circle2D()
    fails(function() c.GetRadius() end, "Circle2D expected", "dot call without the object")
    fails(function() Circle2D.GetRadius(Line2D()) end, "Circle2D expected", "another class as receiver")
    fails(function() Circle2D.GetRadius({}) end, "Circle2D expected", "a table as receiver")
    fails(function() Line2D():ClassifyToCircle(Line2D()) end, "Circle2D expected", "a line for a circle")
    fails(function() Line2D():ClassifyToCircle(5) end, "Circle2D expected", "a number for a circle")
    fails(function() Line2D():Tangent(nil) end, "Circle2D expected", "nil for a circle")
    fails(function() LineSegment2D():Perpendicular(Line2D()) end, "LineSegment2D expected", "a line for a segment")
    fails(function() Ray2D():ClassifyToLine(Ray2D()) end, "Line2D expected", "a ray for a line")
    fails(function() Line2D():Parallel(unit) end, "Line2D or Ray2D expected", "a circle for a line or ray")
    fails(function() c:ClassifyToCircle(P(0, 0)) end, "Circle2D, or a point and a radius", "a point without a radius")
    fails(function() c:SetRadius("big") end, "number expected", "a radius that is not a number")
    fails(function() c:SetCenter({ X = "a", Y = 0 }) end, "is not a number", "a point field that is not a number")
    fails(function() Circle2D(P(0, 0), "r") end, "number expected", "a constructor radius that is not a number")
end

-- Shapes made for results belong to their script values: many calls leave nothing behind.
do
    local ray, other = Ray2D(P(0, 0), V(1, 0)), Ray2D(P(5, 0), V(1, 0))
    local segment = LineSegment2D(P(0, 0), P(4, 0))
    for _ = 1, 2000 do
        ray:ClassifyToRay(other)
        segment:ClassifyToLineSegment(segment)
        Circle2D(P(1, 1), 2)
    end
    collectgarbage()
end

return "done"
