-- The logo: the team's mark appears after three seconds; the game moves on by itself or at a key
-- (the LogoClass object does both).

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    self:SetClearBackBuffer(true)
    self:SetClearColor(CreateColor255(10, 10, 18))
    local layers = BuildScreen(self, 1)
    PlaceSprite(layers[1], LogoClass, "logoscreen", nil, 0, 0, 0)
    PlaceSprite(layers[1], Sprite, "teamlogo", "teamlogo", 1, 0, 20)
end
