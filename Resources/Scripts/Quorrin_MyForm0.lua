-- The form's three buttons: their words, places and skin, one above the other in the lower part
-- of the form's picture. Places count from the bottom-left corner of the client area (the form
-- is 656 x 680 with a caption of 32 and borders of 8, so the client area is 640 x 640).

local Buttons = {
    { name = "continue", text = "Continue", y = 200 },
    { name = "options", text = "Options", y = 130 },
    { name = "leave", text = "Leave", y = 60 },
}

function Initialize_MyForm0(...)
    local controls = { ... }
    for i, button in ipairs(controls) do
        local entry = Buttons[i]
        if entry then
            button:SetName(entry.name)
            button:SetText(entry.text)
            button:SetSkin("DefaultButtonSkin")
            button:SetFont("DefaultFont")
            button:SetControlSize({ Width = 240, Height = 48 })
            button:SetPosition(200, entry.y)
            button:SetVisible(true)
            button:SetEnabled(true)
        end
    end
end
