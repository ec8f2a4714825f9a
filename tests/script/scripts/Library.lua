-- The script-side constructors the engine calls whenever it hands a point, a vector or a colour
-- to a script. The game's own library scripts define richer ones; these are the smallest that
-- keep the form the engine reads back: X and Y, or R, G, B and A, and a className.

function CreatePoint()
    return { className = "Point2D", X = 0, Y = 0 }
end

function CreateVector()
    return { className = "Vector2D", X = 0, Y = 0 }
end

function CreateColor()
    return { className = "Color", R = 0, G = 0, B = 0, A = 1 }
end
