-- The options screen: two check marks that switch the display and the sound themselves, and a
-- way back to the menu. The sound's mark is placed first: the full-screen mark's start shows both,
-- which is what is true when the screen opens with the sound on.

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    local layers = BuildScreen(self, 3)
    PlaceSprite(layers[1], Sprite, "background", "bg_menu", 1, 0, 0)
    PlaceSprite(layers[1], Sprite, "shade", "shade", 1, 0, 0):SetScale(20, 12)
    PlaceSprite(layers[2], Sprite, "panel", "options_screen", 1, 0, 20)
    PlaceSprite(layers[2], MuteClass, "ismute", "checkmark", 1, 170, 20, { 44, 44 })
    PlaceSprite(layers[2], FullClass, "isfull", "checkmark", 1, 170, 100, { 44, 44 })
    PlaceButton(layers[2], backclass, "back", "button_back", 0, -120)
    PlaceCursor(layers[3])
end
