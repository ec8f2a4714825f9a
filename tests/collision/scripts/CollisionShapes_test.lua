-- Drives the rectangle and shape script classes of the collision engine through their edge
-- cases. Any failed check raises an error that names the case.

local function P(x, y)
    local p = CreatePoint()
    p.X, p.Y = x, y
    return p
end

local function fails(what, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, what .. ": no error")
    return message
end

-- TavRect: four number properties that refer to the rectangle itself.
local r = TavRect(1, 2, 3, 4)
assert(r.top == 1 and r.left == 2 and r.right == 3 and r.bottom == 4, "rectangle from four numbers")
r.top = 3
assert(r.top == 3, "assigned top reads back")
fails("assigning a word to top", function() r.top = "high" end)
assert(r.top == 3, "a refused assignment changes nothing")
local zero = TavRect(1, 2, 3)
assert(zero.top == 0 and zero.bottom == 0, "fewer than four arguments")
fails("a word as a coordinate", TavRect, 1, "two", 3, 4)
assert(tostring(r) == "TavRect" and getmetatable(r) == TavRect, "script class")

-- Dynamic shapes made by scripts have no variants.
local lonelyCircle = DynamicCollisionCircle()
assert(lonelyCircle.circleNoFlip == nil and lonelyCircle.circleVFlip == nil, "no variants to read")
lonelyCircle.circleHFlip = Circle2D(P(1, 1), 2)
assert(lonelyCircle.circleHFlip == nil, "assigning a variant without variants")
lonelyCircle:SetUserId(-1)
assert(lonelyCircle:GetUserId() == 4294967295, "user id as unsigned")
fails("a segment as a circle variant", function() lonelyCircle.circleNoFlip = LineSegment2D() end)

local lonelySegment = DynamicCollisionLineSegment:new()
assert(lonelySegment.lineSegmentHVFlip == nil, "segment without variants")
lonelySegment:SetUserId(2 ^ 32 + 7)
assert(lonelySegment:GetUserId() == 7, "low 32 bits of the user id")

local lonelySpot = DynamicCollisionHotSpot()
assert(lonelySpot:GetHotSpotNoFlip() == nil, "hot spot without variants")
lonelySpot:SetHotSpotHFlip(P(1, 2))
assert(lonelySpot:GetHotSpotHFlip() == nil, "setting a hot spot without variants")

-- Statics: user ids, z bytes and geometry that is copied in.
local static = StaticCollisionCircle()
assert(static:GetCircle() == nil and static.circle == nil, "no geometry yet")
static:SetUserId(-1)
assert(static:GetUserId() == 4294967295, "static user id -1")
static:SetZCollision(255)
assert(static:GetZ_Collision() == 255, "a static keeps z 255")
static:SetZCollision(300)
assert(static:GetZ_Collision() == 44, "z keeps the low 8 bits")
static:SetZCollision(-1)
assert(static:GetZ_Collision() == 255, "z of -1")
local c = Circle2D(P(5, 6), 7)
static:SetCircle(c)
c:SetRadius(1)
assert(static:GetCircle():GetRadius() == 7, "the static copied the circle")
static:GetCircle():SetRadius(8)
assert(static.circle:GetRadius() == 8, "the geometry read back is the static's own")
static.circle = Circle2D(P(0, 0), 9)
assert(static:GetCircle():GetRadius() == 9, "assigning the circle property copies")
static:SetCircle(TavRect(1, 2, 3, 4))
assert(static:GetCircle():GetRadius() == 9, "a rectangle is not a circle")
static:SetCircle()
assert(static:GetCircle():GetRadius() == 9, "no argument")

local segment = StaticCollisionLineSegment()
segment:SetLineSegment(LineSegment2D(P(1, 2), P(3, 4)))
local a = segment:GetLineSegment():GetPointA()
assert(a.X == 1 and a.Y == 2, "segment copied")
assert(segment.lineSegment:GetPointB().Y == 4, "lineSegment property")
assert(type(segment:GetId()) == "number", "serial id")

statics = { static, segment }
