-- How to play, with the keys drawn, and the way back to the menu.

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    local layers = BuildScreen(self, 3)
    PlaceSprite(layers[1], Sprite, "background", "bg_menu", 1, 0, 0)
    PlaceSprite(layers[1], Sprite, "shade", "shade", 1, 0, 0):SetScale(20, 12)
    PlaceSprite(layers[2], Sprite, "tutorialscreen", "tutorialscreen", 1, -300, 40)
    local y = 170
    for _, hint in ipairs({ "control_move", "control_climb", "control_jump", "control_swap" }) do
        PlaceSprite(layers[2], Sprite, hint, hint, 1, 340, y)
        y = y - 110
    end
    PlaceButton(layers[2], backclass, "back", "button_back", 0, -280)
    PlaceCursor(layers[3])
end
