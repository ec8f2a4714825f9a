-- Particle helpers: the shapes an emitter can take, by name.

EmitterShapes = { Point = 0, Line = 1, Circle = 2, Disk = 3, Rectangle = 4, FilledRectangle = 5 }

-- A random number between a and b from Lua's generator (which the game seeds).
function RandomBetween(a, b)
    return a + (b - a) * math.random()
end
