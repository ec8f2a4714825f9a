-- The form's three buttons: their words, places and skin, laid out down the form's picture
-- (656 x 680, a caption of 32 above it).

local Buttons = {
    { name = "continue", text = "Continue", y = 420 },
    { name = "options", text = "Options", y = 490 },
    { name = "leave", text = "Leave", y = 560 },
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
            button:SetPosition(208, entry.y)
            button:SetVisible(true)
            button:SetEnabled(true)
        end
    end
end
