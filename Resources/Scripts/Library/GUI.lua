-- GUI helpers: a control's size as the GUI classes read it, and the pieces every menu screen is
-- built from. Screens are levels: sprites seen through one camera, one level unit to one pixel,
-- the origin at the centre of a 1280 x 768 view, y upwards. Clickable sprites and the cursor
-- sprite share one collision layer, so a button is hovered while the cursor's box touches its own.

function CreateSize(width, height) return { Width = width or 0, Height = height or 0 } end

ScreenWidth, ScreenHeight = 1280, 768
-- The camera's distance at which one unit is one pixel: half the height over tan(45 / 2 degrees).
ScreenDistance = 927.05

-- The strip of a screen picture (Resources\Animations\Screens\<name>.png), `frames` frames long.
function ScreenStrip(name, frames, delay)
    frames = frames or 1
    local delays = {}
    for i = 1, frames do delays[i] = delay or 1 end
    return SpriteAnimation(ScreenPath(name .. ".png"), frames, 1, unpack(delays))
end

-- Builds a screen's frame in `level`: a layer for the camera, then `count` layers for the
-- pictures, each drawn over the one before. Answers the picture layers, 1 to count.
function BuildScreen(level, count)
    local eye = Layer(ScreenDistance)
    level:AddLayer(eye)
    local camera = Camera(45)
    camera:SetName("screencamera")
    eye:AddGameObject(camera)
    local viewport = Viewport(0, 0, ScreenWidth, ScreenHeight)
    viewport:SetCamera(camera)
    level:AddViewport(viewport)
    local layers = {}
    for i = 1, count do
        layers[i] = Layer((i - 1) * 0.01)
        level:AddLayer(layers[i])
    end
    -- The collision grid covers the view with a margin.
    layers[1]:SetCollisionProperties(CreatePoint(-ScreenWidth / 2 - 64, -ScreenHeight / 2 - 64), ScreenWidth + 128,
                                     ScreenHeight + 128)
    ScreenCollisionLayer = layers[1]:GetCollisionId()
    return layers
end

-- Gives a sprite a box of the given size around its position in the screens' collision layer,
-- for each of the `frames` frames of its animation.
function GiveBox(sprite, width, height, frames)
    local actor = MakeBoxActor(width, height, frames)
    local game = Game and Game.Get and Game.Get()
    if game and game.AddCollisionAssets then game:AddCollisionAssets(actor) end
    local object = DynamicObject()
    object:AddCollisionData(actor)
    -- Everything on a screen is in collision group 0, and meets group 0; buttons stand still, and
    -- are tested all the same, so that their contacts are always those of the latest pass.
    object:SetCanCollid(0, true)
    object:SetUpdateOnIdle(true)
    sprite:AddCollision(object, ScreenCollisionLayer)
end

-- A sprite of `class` (a class table such as Sprite or CursorClass) named `name`, placed at
-- (x, y) in `layer`, showing the strip `picture` of `frames` frames; with `box` (a width and a
-- height) it can be touched by the cursor.
function PlaceSprite(layer, class, name, picture, frames, x, y, box)
    local sprite
    if picture then sprite = class(ScreenStrip(picture, frames)) else sprite = class() end
    sprite:SetName(name)
    sprite:SetPosition(CreatePoint(x, y))
    layer:AddGameObject(sprite)
    if box then
        GiveBox(sprite, box[1], box[2], frames)
        -- Placed, not moved: no sweep from anywhere else.
        sprite:SetOldPosition(CreatePoint(x, y))
    end
    return sprite
end

-- A two-frame menu button (frame 1 is its highlighted look).
function PlaceButton(layer, class, name, picture, x, y)
    return PlaceSprite(layer, class, name, picture, 2, x, y, { 248, 52 })
end

-- The mouse pointer of a screen: the cursor sprite with a small box at its tip.
function PlaceCursor(layer)
    return PlaceSprite(layer, CursorClass, "cursor", "cursor", 1, 0, 0, { 4, 4 })
end

-- The screens' fonts: the story's words in a serif of 30 pixels (made by tools/make_font from
-- DejaVu Serif), and the GUI's own.
StoryFont, StoryCharWidth = "Resources\\Fonts\\StoryFont\\StoryFont", 16.5

-- A line of text whose left end stands at (x, y); the story's font unless `font` says otherwise.
function PlaceText(layer, class, name, words, x, y, font)
    local text = class(words, font or StoryFont)
    text:SetName(name)
    text:SetPosition(CreatePoint(x, y))
    layer:AddGameObject(text)
    return text
end

-- How far the story font moves on after each character, codes 32 to 127 (from its metrics file,
-- StoryFont.fbf; its glyphs have no bearing), so a line is centred on its own width.
StoryAdvances = {
    8, 10, 12, 22, 16, 24, 23, 7, 10, 10, 13, 22, 8, 9, 8, 9,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 9, 9, 22, 22, 22, 14,
    26, 19, 19, 20, 21, 19, 18, 21, 22, 10, 10, 19, 17, 26, 23, 21,
    17, 21, 19, 18, 17, 22, 19, 26, 18, 17, 18, 10, 9, 10, 22, 13,
    13, 15, 16, 14, 16, 15, 10, 16, 17, 8, 8, 16, 8, 24, 17, 16,
    16, 16, 12, 13, 10, 17, 15, 22, 15, 15, 14, 16, 9, 16, 22, 15,
}
-- A line of the story font is drawn upward from its y; the middle of its capitals and small letters
-- lies this far above.
StoryInkMiddle = 15

-- The width of a line in the story font; a character it does not hold counts as an average one.
function StoryTextWidth(words)
    local width = 0
    for i = 1, string.len(words) do
        width = width + (StoryAdvances[string.byte(words, i) - 31] or StoryCharWidth)
    end
    return width
end

-- The same line centred on (x, y): on its width, and on the middle of its letters.
function PlaceCentredText(layer, class, name, words, x, y)
    return PlaceText(layer, class, name, words, x - StoryTextWidth(words) / 2, y - StoryInkMiddle)
end

-- The pause menu of a chapter: the PauseClass object "menu" is its background and shows its
-- parts while the game is paused. `under` holds the background and the five buttons, `over` the
-- panels drawn over them with their controls, `top` the cursor.
function BuildPauseMenu(under, over, top)
    PlaceSprite(under, PauseClass, "menu", "pause", 1, 0, 0)
    local y = 130
    for _, name in ipairs({ "resume", "rs_checkpoint", "tutorial", "option", "main" }) do
        PlaceButton(under, Sprite, name, "button_" .. name, 0, y)
        y = y - 75
    end
    PlaceSprite(over, Sprite, "bgmenu", "bgmenu", 1, 0, 0)
    PlaceSprite(over, Sprite, "option_menu", "option_menu", 1, 0, 0)
    PlaceSprite(over, Sprite, "isfull", "checkmark", 1, 170, 80, { 44, 44 })
    PlaceSprite(over, Sprite, "ismute", "checkmark", 1, 170, 0, { 44, 44 })
    PlaceButton(over, Sprite, "back", "button_back", 0, -250)
    PlaceSprite(over, Sprite, "confirmation", "confirm_main", 1, 0, 0)
    PlaceButton(over, Sprite, "yes", "button_yes", -140, -60)
    PlaceButton(over, Sprite, "no", "button_no", 140, -60)
    local cursor = PlaceCursor(top)
    cursor:SetVisible(false)
end
