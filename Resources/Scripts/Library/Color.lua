-- Colours as the engine hands them to scripts: R, G, B and A from 0 to 1 and the className
-- "Color"; a colour made without values is opaque black.

Color = {}
Color.__index = Color

function CreateColor(r, g, b, a)
    return setmetatable({ className = "Color", R = r or 0, G = g or 0, B = b or 0, A = a or 1 }, Color)
end

-- From 0-255 components, the way pictures are usually described.
function CreateColor255(r, g, b, a)
    return CreateColor(r / 255, g / 255, b / 255, (a or 255) / 255)
end

function Color.__tostring(c) return "(" .. c.R .. ", " .. c.G .. ", " .. c.B .. ", " .. c.A .. ")" end

-- The game's palette: night blues and warm lamp light.
Colors = {
    White = CreateColor(1, 1, 1, 1),
    Black = CreateColor(0, 0, 0, 1),
    Night = CreateColor255(18, 22, 44),
    Dusk = CreateColor255(42, 38, 78),
    Lamp = CreateColor255(255, 204, 120),
    Ember = CreateColor255(232, 112, 64),
    Moss = CreateColor255(120, 168, 96),
    Mist = CreateColor255(196, 206, 230),
}
