-- The main menu. Its level class runs the menu: it finds every object below by name, shows and
-- hides them and answers the clicks. Buttons on the left, panels on the right, the cursor on top.

function Constructor()
    local layers = BuildScreen(self, 5)
    local back, buttons, panels, controls, top = layers[1], layers[2], layers[3], layers[4], layers[5]
    PlaceSprite(back, Sprite, "background", "bg_menu", 1, 0, 0)

    local x, y = -430, 110
    for _, name in ipairs({ "start", "tutorial", "option", "credit", "quit" }) do
        PlaceButton(buttons, Sprite, name, "button_" .. name, x, y)
        y = y - 80
    end

    PlaceSprite(panels, Sprite, "creditscreen", "creditscreen", 1, 250, 10)
    PlaceSprite(panels, Sprite, "tutorialscreen", "tutorialscreen", 1, 250, 10)
    PlaceSprite(panels, Sprite, "bgoption", "bgoption", 1, 250, 10)
    PlaceSprite(panels, Sprite, "confirmation", "confirm_quit", 1, 0, 0)

    PlaceButton(controls, Sprite, "back", "button_back", 250, -160)
    -- The check marks lie over the empty boxes of the options panel (see make_art.py).
    PlaceSprite(controls, Sprite, "isfull", "checkmark", 1, 250 + 170, 10 + 80, { 44, 44 })
    PlaceSprite(controls, Sprite, "ismute", "checkmark", 1, 250 + 170, 10, { 44, 44 })
    PlaceButton(controls, Sprite, "yes", "button_yes", -140, -60)
    PlaceButton(controls, Sprite, "no", "button_no", 140, -60)

    PlaceCursor(top)
end
