-- A chapter that is still to be built keeps its place in the story: its picture, a word on what
-- happens in it, and Enter to go on. The pause menu works here as in every chapter.

local Chapters = {
    level1 = { background = "bg_level1_first", words = "Chapter one: the first man, and the boulders he alone can move." },
    level2 = { background = "bg_level2_first", words = "Chapter two: the girl follows; keep her from harm." },
    level3 = { background = "bg_level3_first", words = "Chapter three: the second man, and the vines only he can climb." },
    level4 = { background = "bg_level4_first", words = "Chapter four: the leap of faith." },
    level5 = { background = "bg_level5_first", words = "The last chapter: the way home." },
}

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    local entry = Chapters[self:GetName()] or Chapters.level1
    local layers = BuildScreen(self, 5)
    local picture = SpriteAnimation(AnimationPath(string.match(entry.background, "^(bg_level%d)") .. ".png"), 1, 2, 1)
    local background = Sprite(picture)
    background:SetName("background")
    layers[1]:AddGameObject(background)
    PlaceCentredText(layers[2], Text, "chapter", entry.words, 0, 60)
    PlaceCentredText(layers[2], ClickAnyKey, "click", "Press Enter to go on", 0, -60)
    BuildPauseMenu(layers[3], layers[4], layers[5])
end

function Update(dt)
    -- Enter belongs to the pause menu while it is open.
    local menu = self:GetGameObjects("menu")[1]
    if menu and menu:GetVisible() then return end
    local game = Game.Get()
    if game:GetKeyboard():IsTriggered(Keys.Enter) then game:GoToNextLevel() end
end
