-- Builds, through the script classes, the collision actor that the tests also build in C++: two
-- animations of one and three frames. The actor is left in the global "builtActor".

local function P(x, y)
    local p = CreatePoint()
    p.X, p.Y = x, y
    return p
end

local actor = CollisionActor()
local serial = 0
for _, frames in ipairs({ 1, 3 }) do
    local animation = CollisionAnimation:new()
    for f = 0, frames - 1 do
        serial = serial + 1
        local frame = CollisionFrame()
        frame:SetBoundingRectangle(TavRect(10 * serial, -5, 5 + serial, -10), f % 2 == 0)
        for i = 0, f do
            frame:AddCollisionData(P(serial, i), P(i, -serial), 100 * serial + i, true)
            frame:AddCollisionData(P(-serial, i), 2 + serial, -(100 * serial + i), i % 2 == 1)
        end
        if f ~= 1 then
            frame:AddCollisionData(P(serial, 3), true)
        end
        animation:AddCollisionFrame(frame)
    end
    actor:AddCollisionAnimation(animation)
end
builtActor = actor
