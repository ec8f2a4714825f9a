-- Names for the physics values the level scripts pass around.

Physics = {
    -- Units per metre: the game runs its physics world at this scale.
    WorldScale = 15,
    Gravity = -9.81,
}

-- Mass properties of a box of the given mass and size (moment of inertia of a solid box).
function BoxInertia(mass, width, height)
    return mass * (width * width + height * height) / 12
end
