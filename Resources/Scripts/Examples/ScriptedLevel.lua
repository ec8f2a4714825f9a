-- The engine's script example, part two: a level built wholly from its script. "self" is the level;
-- the game calls Constructor when the factory runs the script, then OnStart, Update every frame
-- and OnEnd. Everything here comes from Resources: the sprite sheets in Animations, the tile bank,
-- a particle texture, a sound, the default font and the GUI's default skins.

local function Point(x, y)
    local p = CreatePoint()
    p.X, p.Y = x, y
    return p
end

local function Colour(r, g, b, a)
    local c = CreateColor()
    c.R, c.G, c.B, c.A = r, g, b, a or 1
    return c
end

local elapsed = 0

function Constructor()
    self:SetClearBackBuffer(true)
    self:SetClearColor(Colour(0.08, 0.10, 0.22))

    -- Two layers: the scenery behind, the actors in front.
    scenery = Layer(0)
    scenery:SetName("Scenery")
    actors = Layer(0)
    actors:SetName("Actors")
    self:AddLayer(scenery)
    self:AddLayer(actors)

    -- One camera over the whole window: a 90-degree view from 100 units away shows one unit a
    -- pixel in a window 200 pixels high.
    camera = Camera(90)
    camera:SetName("Eye")
    camera:SetZOrder(100)
    actors:AddGameObject(camera)
    view = Viewport(0, 0, 320, 200)
    view:SetName("Main")
    view:SetCamera(camera)
    view:SetClearColor(Colour(0.08, 0.10, 0.22))
    self:AddViewport(view)

    -- The backdrop, a quarter of its size.
    backdrop = Sprite("Resources\\Animations\\bg_level1.png")
    backdrop:SetName("Backdrop")
    backdrop:SetScale(0.25, 0.25)
    backdrop:SetZOrder(-2)
    scenery:AddGameObject(backdrop)

    -- Ground from the tile bank: the grass-topped tile along the upper row, earth below it. A tile
    -- entry names a cell of the bank's 16 x 16 grid by its column and its row counted from the
    -- image's bottom (the sheet's top row is row 15). A bank made here has no tile animations yet,
    -- and a tile without one is not drawn: each tile used gets a one-frame animation. Rows of the
    -- map count upwards from its position; a new map shows no tile.
    local top, fill = TileBankEntry(), TileBankEntry()
    top.Column, top.Row = 0, 15
    fill.Column, fill.Row = 1, 15
    local bank = TileBank("Resources\\Animations\\tiles.png")
    bank:SetAnimation(top, 1, top, 1.0)
    bank:SetAnimation(fill, 1, fill, 1.0)
    ground = TileMap(12, 2, bank)
    ground:SetName("Ground")
    for column = 0, 11 do
        ground:SetTile(column, 0, fill)
        ground:SetTile(column, 1, top)
    end
    ground:ShowAllTiles()
    ground:SetPosition(-192, -116)
    scenery:AddGameObject(ground)

    -- A man standing on the ground: the first four cells of his sheet (8 x 9 cells).
    man = Sprite(SpriteAnimation("Resources\\Animations\\man1.png", 8, 9, 0.35, 0.35, 0.35, 0.35))
    man:SetName("Man")
    man:SetScale(0.75, 0.75)
    man:SetPosition(-70, -4)
    man:Play()
    actors:AddGameObject(man)

    -- Sparks from a point, thrown upwards between 70 and 110 degrees and falling back.
    local gravity = CreateVector()
    gravity.X, gravity.Y = 0, -160
    sparks = ParticleSystem("Resources\\ParticleSystems\\Spark.png", 300, 400, gravity)
    sparks:SetName("Sparks")
    sparks:SetEmitter(PointEmitter(Point(0, 0), 70, 110))
    sparks:SetEmissionRate(140, 180)
    sparks:SetParticleLifeTime(1.0, 1.4)
    sparks:SetParticleSpeed(120, 170)
    sparks:SetParticleStartingColor(Colour(1, 0.95, 0.5, 1), Colour(1, 0.8, 0.3, 1))
    sparks:SetParticleEndingColor(Colour(1, 0.3, 0.05, 0.2), Colour(0.8, 0.1, 0, 0.1))
    local big, small = CreateVector(), CreateVector()
    big.X, big.Y, small.X, small.Y = 0.5, 0.5, 0.2, 0.2
    sparks:SetParticleStartingScale(big, big)
    sparks:SetParticleEndingScale(small, small)
    sparks:SetPosition(80, -52)
    sparks:WarmUp(1.5)
    actors:AddGameObject(sparks)

    -- A caption in the default font.
    caption = Text("Built from Lua", "DefaultFont")
    caption:SetName("Caption")
    caption:SetPosition(-150, 80)
    caption:SetModulationColor(Colour(1, 1, 1))
    actors:AddGameObject(caption)

    -- Music, played everywhere alike.
    music = Sound("Resources\\Sounds\\level_bgm.ogg", 0, 1, true)
    music:SetName("Music")
    actors:AddGameObject(music)

    -- A small form of the GUI with a label and a button, in window pixels from the bottom left.
    local hud = HUD.Get()
    if hud then
        panel = Control(Point(196, 120), { Width = 116, Height = 72 })
        panel:SetName("Panel")
        hud:AddForm(panel)
        local label = Label(Point(8, 40), { Width = 100, Height = 24 })
        label:SetText("Example")
        panel:AddControl(label)
        button = Button(Point(8, 8), { Width = 100, Height = 26 })
        button:SetName("Quiet")
        button:SetText("Quiet")
        panel:AddControl(button)
    end
end

function OnStart()
    music:Play()
end

-- The man walks to and fro, the sparks sway with him.
function Update(dt)
    elapsed = elapsed + dt
    local x = -70 + 30 * math.sin(elapsed)
    man:SetPositionX(x)
    man:SetFlipHorizontal(math.cos(elapsed) < 0)
    sparks:SetPositionX(80 + 10 * math.sin(elapsed * 2))
end

function OnEnd()
    music:Stop()
end
