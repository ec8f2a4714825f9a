-- LastLevel, made by tools/make_levels.py from tools/levels/level5.level: edit the description and
-- run the tool again rather than editing this file.
-- The level factory creates the level (Last_Level), names this script and runs it; Constructor
-- builds the layers, the static collision, the tile maps, the objects, the camera and viewport 0.

local function P(x, y) return {X = x, Y = y} end
-- Classes are called to construct (T(...)), which is the same in every binding.

-- One animation from its strip (Animations/Strips holds every animation of the manifest in a row).
local function A(name, frames, delay)
    local delays = {}
    for i = 1, frames do delays[i] = delay end
    local animation = SpriteAnimation("Resources\\Animations\\Strips\\" .. name .. ".png", frames, 1,
                                          unpack(delays))
    animation:SetName(name)
    return animation
end

-- A collision actor with one frame per animation frame, all of the same shape.
local function Actor(frameCounts, shape)
    local actor = CollisionActor()
    for a = 1, #frameCounts do
        local animation = CollisionAnimation()
        for f = 1, frameCounts[a] do
            local frame = CollisionFrame()
            for _, s in ipairs(shape.segments) do
                frame:AddCollisionData(P(s[1], s[2]), P(s[3], s[4]), s[5], true)
            end
            for _, h in ipairs(shape.hotspots) do frame:AddCollisionData(P(h[1], h[2]), true) end
            frame:SetBoundingRectangle(TavRect(shape.rect[1], shape.rect[2], shape.rect[3], shape.rect[4]))
            animation:AddCollisionFrame(frame)
        end
        actor:AddCollisionAnimation(animation)
    end
    return actor
end

-- The game owns the collision actors and a sprite names its actor by its index in the game's
-- list (that is how a saved game binds it again); objects of one shape and the same animation
-- lengths share one actor. Without the game's library the actors stay the level's.
local game = nil
local library = rawget(_G, "Game")
if type(library) == "table" and type(library.Get) == "function" then game = library.Get() end
local actors = {}
local function SharedActor(key, frameCounts, shape)
    local known = actors[key]
    if known then return known.actor, known.index end
    local actor = Actor(frameCounts, shape)
    local index = -1
    if game and game.AddCollisionAssets then
        local assets = game.GetCollisionAssets and game:GetCollisionAssets()
        if type(assets) == "table" then index = #assets end
        game:AddCollisionAssets(actor)
    end
    actors[key] = {actor = actor, index = index}
    return actor, index
end

-- On the screen (idle), an object that stands still is tested all the same, so that a menu
-- button's contacts with the moving cursor are always those of the latest pass.
local function Collide(object, layer, key, frameCounts, shape, group, refused, idle)
    local actor, index = SharedActor(key, frameCounts, shape)
    local dynamic = DynamicObject()
    dynamic:AddCollisionData(actor, 0, 0)
    dynamic:SetCollisionType(shape.geometry)
    dynamic:SetZCollision(group)
    for g = 0, 20 do dynamic:SetCanCollid(g, true) end
    for _, g in ipairs(refused) do dynamic:SetCanCollid(g, false) end
    if idle then dynamic:SetUpdateOnIdle(true) end
    if shape.thickness then dynamic:SetCollisionThickness(shape.thickness) end
    object:AddCollision(dynamic, layer:GetCollisionId())
    if index >= 0 then object:SetCollisionActorIndex(index) end
end

-- A tile map of a game class over the shared bank, drawn from its .tmap file, colliding through
-- its .cmap file.
local function Map(class, columns, rows, name, layer, x, y, group)
    local folder = "Resources\\Levels\\LastLevel\\"
    local map = class(columns, rows, TileBank("Resources\\Animations\\tiles.png"), folder .. name .. ".tmap")
    map:SetName(name)
    map:SetPosition(P(x, y))
    local cells = CollisionTileMap()
    cells:ReadInformation(folder .. name .. ".cmap")
    cells:SetZCollision(group)
    -- The map's own box, which the collision pass tests before any cell: a map read from its file
    -- has none. Rows count upwards from the map's place.
    cells:SetBoundingRectangle(rows * 32, 0, columns * 32, 0)
    -- Protected: should the engine refuse the collision tile map, the rest of the level is still
    -- built (the map is then drawn and climbed on by nobody).
    pcall(map.AddCollision, map, cells, layer:GetCollisionId())
    layer:AddGameObject(map)
    return map
end

-- A drawn-only tile map of the ground: no collision (the static segments are the ground's).
local function Terrain(columns, rows, name, layer, x, y)
    local map = TileMap(columns, rows, TileBank("Resources\\Animations\\tiles.png"), "Resources\\Levels\\LastLevel\\" .. name .. ".tmap")
    map:SetName(name)
    map:SetPosition(P(x, y))
    layer:AddGameObject(map)
end

local layers = {}

-- A level read back from a saved game runs Constructor again over what it loaded: it already holds
-- its layers with everything in them, and the game its collision actors, so only a fresh level
-- is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end

    if Random then Random.SetSeed(11) end
    self:SetName("LastLevel")
    self:SetClearBackBuffer(true)
    self:SetClearColor({R = 0.1, G = 0.08, B = 0.08, A = 1})
    layers[0] = Layer(-927)
    layers[0]:SetName("back")
    layers[0]:SetScale(2, 2)
    self:AddLayer(layers[0])
    layers[1] = Layer(0)
    layers[1]:SetName("world")
    self:AddLayer(layers[1])
    layers[2] = Layer(0)
    layers[2]:SetName("hud")
    self:AddLayer(layers[2])
    layers[1]:SetCollisionProperties(P(-800, -600), 1600, 1200)
    layers[2]:SetCollisionProperties(P(-704, -448), 1408, 896)
    layers[1]:ReadInformation_StaticCollision("Resources\\Levels\\LastLevel\\static.txt")
    local o
    Terrain(16, 14, "terrain0", layers[1], -640, -778)
    Terrain(1, 14, "terrain0end", layers[1], -132, -778)
    Terrain(12, 18, "terrain1", layers[1], -100, -786)
    Terrain(1, 18, "terrain1end", layers[1], 268, -786)
    Terrain(10, 21, "terrain2", layers[1], 300, -762)
    Terrain(1, 21, "terrain2end", layers[1], 608, -762)
    Map(LadderClass, 2, 4, "ladder", layers[1], -164, -330, 0)
    Map(LadderClass, 2, 4, "ladder1", layers[1], 236, -210, 0)
    Map(LadderClass, 2, 5, "ladder2", layers[1], 500, -90, 0)
    Map(Rope3Class, 1, 3, "vine", layers[1], -500, 60, 0)
    o = Sprite(A("bg_level5_first", 1, 1))
    o:SetName("bg")
    o:SetPosition(P(0, 0))
    layers[0]:AddGameObject(o)
    o = fogClass(A("fog", 4, 0.5))
    o:SetName("fog")
    o:SetPosition(P(-200, -260))
    o:SetOpacity(0.4)
    layers[1]:AddGameObject(o)
    o = Sprite(A("lookout", 1, 1))
    o:SetName("lookout")
    o:SetPosition(P(532, 2))
    layers[1]:AddGameObject(o)
    o = Sprite(A("friend_stand", 4, 0.35))
    o:SetName("friend")
    o:SetPosition(P(420, -29))
    layers[1]:AddGameObject(o)
    o = Sprite(A("lover_stand", 4, 0.35))
    o:SetName("lover")
    o:SetPosition(P(470, -29))
    o:SetFlipHorizontal(true)
    layers[1]:AddGameObject(o)
    o = Text("Press Enter", "DefaultFont")
    o:SetName("hint")
    o:SetPosition(P(-36, 300))
    o:SetHUDObject(true)
    layers[2]:AddGameObject(o)
    o = Player5Class(A("man1_stand", 4, 0.35), A("man1_walk", 8, 0.09), A("man2_stand", 4, 0.35), A("man2_walk", 8, 0.09), A("man1_ladder_rest", 2, 0.6), A("man2_ladder_rest", 2, 0.6), A("man1_ladder_climb", 6, 0.11), A("man2_ladder_climb", 6, 0.11), A("man2_jump", 4, 0.1), A("man1_jump", 4, 0.1), A("man2_vine_climb", 6, 0.12), A("man1_push", 8, 0.13), A("man2_vine_hold", 4, 0.3), A("man2_push", 8, 0.13))
    o:SetName("player")
    o:SetPosition(P(-500, -269))
    Collide(o, layers[1], "man/4,8,4,8,2,2,6,6,4,4,6,8,4,8", {4, 8, 4, 8, 2, 2, 6, 6, 4, 4, 6, 8, 4, 8}, {segments = {{20, -61, -20, -61, 2}, {20, 49, 20, -61, 2}, {-20, 49, 20, 49, 2}, {-20, -61, -20, 49, 2}}, hotspots = {{0, -59}}, rect = {49, -20, 20, -61}, geometry = true, thickness = 8}, 0, {7, 8})
    o:AddPhysicalProperties(MassProperties(1, 0, P(0, 0)), 0)
    layers[1]:AddGameObject(o)
    o = Camera5Class(45)
    o:SetName("camera0")
    o:SetPosition(P(0, 0))
    o:SetZOrder(927)
    o:MakeActiveListener()
    layers[1]:AddGameObject(o)
    local viewport = Viewport(0, 0, 1280, 768)
    viewport:SetName("main")
    viewport:SetCamera(o)
    self:AddViewport(viewport)
    o = PauseClass(A("bgmenu", 1, 1))
    o:SetName("menu")
    o:SetPosition(P(-280, 0))
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "menupanel/1", {1}, {segments = {}, hotspots = {}, rect = {185, -250, 250, -185}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("tutorialscreen", 1, 1))
    o:SetName("bgmenu")
    o:SetPosition(P(280, 0))
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "panel/1", {1}, {segments = {{250, -185, -250, -185, 0}, {250, 185, 250, -185, 0}, {-250, 185, 250, 185, 0}, {-250, -185, -250, 185, 0}}, hotspots = {}, rect = {185, -250, 250, -185}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("option_menu", 1, 1))
    o:SetName("option_menu")
    o:SetPosition(P(280, 0))
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "panel/1", {1}, {segments = {{250, -185, -250, -185, 0}, {250, 185, 250, -185, 0}, {-250, 185, 250, 185, 0}, {-250, -185, -250, 185, 0}}, hotspots = {}, rect = {185, -250, 250, -185}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("confirmation", 1, 1))
    o:SetName("confirmation")
    o:SetPosition(P(280, 0))
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "panel/1", {1}, {segments = {{250, -185, -250, -185, 0}, {250, 185, 250, -185, 0}, {-250, 185, 250, 185, 0}, {-250, -185, -250, 185, 0}}, hotspots = {}, rect = {185, -250, 250, -185}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_resume", 2, 0.1))
    o:SetName("resume")
    o:SetPosition(P(-280, 100))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_rs_checkpoint", 2, 0.1))
    o:SetName("rs_checkpoint")
    o:SetPosition(P(-280, 40))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_tutorial", 2, 0.1))
    o:SetName("tutorial")
    o:SetPosition(P(-280, -20))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_option", 2, 0.1))
    o:SetName("option")
    o:SetPosition(P(-280, -80))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_main", 2, 0.1))
    o:SetName("main")
    o:SetPosition(P(-280, -140))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("isfull_off", 2, 0.1), A("isfull_on", 2, 0.1))
    o:SetName("isfull")
    o:SetPosition(P(280, 40))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "toggle/2,2", {2, 2}, {segments = {{150, -28, -150, -28, 0}, {150, 28, 150, -28, 0}, {-150, 28, 150, 28, 0}, {-150, -28, -150, 28, 0}}, hotspots = {}, rect = {28, -150, 150, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("ismute_off", 2, 0.1), A("ismute_on", 2, 0.1))
    o:SetName("ismute")
    o:SetPosition(P(280, -30))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "toggle/2,2", {2, 2}, {segments = {{150, -28, -150, -28, 0}, {150, 28, 150, -28, 0}, {-150, 28, 150, 28, 0}, {-150, -28, -150, 28, 0}}, hotspots = {}, rect = {28, -150, 150, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_back", 2, 0.1))
    o:SetName("back")
    o:SetPosition(P(280, -140))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_yes", 2, 0.1))
    o:SetName("yes")
    o:SetPosition(P(150, -110))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = Sprite(A("button_no", 2, 0.1))
    o:SetName("no")
    o:SetPosition(P(410, -110))
    o:SetLoop(false)
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "button/2", {2}, {segments = {{120, -28, -120, -28, 0}, {120, 28, 120, -28, 0}, {-120, 28, 120, 28, 0}, {-120, -28, -120, 28, 0}}, hotspots = {}, rect = {28, -120, 120, -28}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
    o = CursorClass(A("cursor", 1, 1))
    o:SetName("cursor")
    o:SetPosition(P(0, 0))
    o:SetHUDObject(true)
    o:SetVisible(false)
    Collide(o, layers[2], "cursor/1", {1}, {segments = {{2, -2, -2, -2, 0}, {2, 2, 2, -2, 0}, {-2, 2, 2, 2, 0}, {-2, -2, -2, 2, 0}}, hotspots = {}, rect = {2, -2, 2, -2}, geometry = false}, 0, {}, true)
    layers[2]:AddGameObject(o)
end
