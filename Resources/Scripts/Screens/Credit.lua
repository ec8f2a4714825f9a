-- The credits, at the end of the story and from the menu; the button leads back to the menu.

-- A screen read back from a saved game runs Constructor again over what it loaded: only a fresh
-- screen is built.
function Constructor()
    if self:GetLayersCount() > 0 then return end
    local layers = BuildScreen(self, 3)
    PlaceSprite(layers[1], Sprite, "background", "bg_menu", 1, 0, 0)
    PlaceSprite(layers[1], Sprite, "shade", "shade", 1, 0, 0):SetScale(20, 12)
    PlaceSprite(layers[2], Sprite, "creditscreen", "creditscreen", 1, 0, -20)
    PlaceButton(layers[2], CreditClass, "back", "button_back", 0, -292)
    PlaceCursor(layers[3])
end
