-- The main menu. Its level class (Main_Class) runs the menu: it finds every object below by name,
-- shows and hides them and answers the clicks. Buttons on the left, panels on the right, the
-- cursor on top. The game's level classes have no script of their own: the level factory runs
-- this file and hands the new level to BuildMainMenu.

function BuildMainMenu(level)
    local layers = BuildScreen(level, 5)
    local back, buttons, panels, controls, top = layers[1], layers[2], layers[3], layers[4], layers[5]
    PlaceSprite(back, Sprite, "background", "bg_menu", 1, 0, 0)

    local x, y = -430, 110
    for _, name in ipairs({ "start", "tutorial", "option", "credit", "quit" }) do
        PlaceButton(buttons, Sprite, name, "button_" .. name, x, y)
        y = y - 80
    end

    local panelX, panelY = 250, -20
    PlaceSprite(panels, Sprite, "creditscreen", "creditscreen", 1, panelX, panelY)
    PlaceSprite(panels, Sprite, "tutorialscreen", "tutorialscreen", 1, panelX, panelY)
    -- The options panel reaches 64 further down than the others (make_art.py's OPTION_BACK_ROOM),
    -- so the "Back" button lies inside it; its rows keep their places.
    PlaceSprite(panels, Sprite, "bgoption", "bgoption", 1, panelX, panelY - 32)
    PlaceSprite(panels, Sprite, "confirmation", "confirm_quit", 1, 0, 0)

    PlaceButton(controls, Sprite, "back", "button_back", panelX, panelY - 170)
    -- The check marks lie over the empty boxes of the options panel (see make_art.py).
    PlaceSprite(controls, Sprite, "isfull", "checkmark", 1, panelX + 170, panelY + 80, { 44, 44 })
    PlaceSprite(controls, Sprite, "ismute", "checkmark", 1, panelX + 170, panelY, { 44, 44 })
    PlaceButton(controls, Sprite, "yes", "button_yes", -140, -60)
    PlaceButton(controls, Sprite, "no", "button_no", 140, -60)

    PlaceCursor(top)
end
