-- The loading screen between the menu and the first chapter: a lantern breathing for a second.

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    self:SetClearBackBuffer(true)
    self:SetClearColor(CreateColor255(10, 10, 18))
    local layers = BuildScreen(self, 1)
    local lantern = PlaceSprite(layers[1], LoadingClass, "loadingscreen", "loading", 6, 0, 0)
    lantern:Play()
end
