-- The collision results the engine hands to scripts, and helpers that give a sprite a box.

function CreateCIR_C() return { className = "CIR_C" } end
function CreateLNS_C() return { className = "LNS_C" } end
function CreateTMAP_C() return { className = "TMAP_C" } end
function CreateDGEO_C() return { className = "DGEO_C" } end
function CreateBRECT_C() return { className = "BRECT_C" } end

-- Collision groups (the z collision value) the game switches at run time.
CollisionGroups = { SecondOnly = 1, SwitchWall = 3, LoverWall = 10, LaterWalls = 11, LoverGround = 13, VineDrop = 15 }

-- A collision actor of one animation whose `frames` frames (one when not given) all have the box
-- of the given size around the object's centre as their bounding rectangle. A sprite's collision
-- follows its animation frame, so the actor needs a frame for every frame the sprite shows.
function MakeBoxActor(width, height, frames)
    local animation = CollisionAnimation()
    for i = 1, frames or 1 do
        local frame = CollisionFrame()
        frame:SetBoundingRectangle(TavRect(height / 2, -width / 2, width / 2, -height / 2))
        animation:AddCollisionFrame(frame)
    end
    local actor = CollisionActor()
    actor:AddCollisionAnimation(animation)
    return actor
end
