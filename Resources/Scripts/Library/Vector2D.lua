-- Vectors as the engine hands them to scripts: tables with X, Y and the className "Vector2D".
-- The engine calls CreateVector() without arguments and fills X and Y itself.

Vector2D = {}
Vector2D.__index = Vector2D

function CreateVector(x, y)
    return setmetatable({ className = "Vector2D", X = x or 0, Y = y or 0 }, Vector2D)
end

function Vector2D.__add(a, b) return CreateVector(a.X + b.X, a.Y + b.Y) end
function Vector2D.__sub(a, b) return CreateVector(a.X - b.X, a.Y - b.Y) end
function Vector2D.__unm(a) return CreateVector(-a.X, -a.Y) end
function Vector2D.__mul(a, b)
    if type(a) == "number" then return CreateVector(a * b.X, a * b.Y) end
    if type(b) == "number" then return CreateVector(a.X * b, a.Y * b) end
    return a.X * b.X + a.Y * b.Y
end
function Vector2D.__eq(a, b) return a.X == b.X and a.Y == b.Y end
function Vector2D.__tostring(a) return "(" .. a.X .. ", " .. a.Y .. ")" end

function Vector2D.Length(a) return math.sqrt(a.X * a.X + a.Y * a.Y) end
function Vector2D.Dot(a, b) return a.X * b.X + a.Y * b.Y end
function Vector2D.Normalized(a)
    local length = Vector2D.Length(a)
    if length == 0 then return CreateVector(0, 0) end
    return CreateVector(a.X / length, a.Y / length)
end
