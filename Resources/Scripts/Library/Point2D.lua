-- Points as the engine hands them to scripts: tables with X, Y and the className "Point2D".

Point2D = {}
Point2D.__index = Point2D

function CreatePoint(x, y)
    return setmetatable({ className = "Point2D", X = x or 0, Y = y or 0 }, Point2D)
end

function Point2D.__add(p, v) return CreatePoint(p.X + v.X, p.Y + v.Y) end
function Point2D.__sub(a, b)
    -- Two points give the vector between them; a point less a vector is a point.
    if b.className == "Point2D" and CreateVector then return CreateVector(a.X - b.X, a.Y - b.Y) end
    return CreatePoint(a.X - b.X, a.Y - b.Y)
end
function Point2D.__eq(a, b) return a.X == b.X and a.Y == b.Y end
function Point2D.__tostring(p) return "(" .. p.X .. ", " .. p.Y .. ")" end

function Point2D.Distance(a, b)
    local dx, dy = a.X - b.X, a.Y - b.Y
    return math.sqrt(dx * dx + dy * dy)
end
