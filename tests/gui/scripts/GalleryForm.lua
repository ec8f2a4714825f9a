-- The gallery form's script: the generated form hands its controls over, in the order it added
-- them, and the script gives them their texts and values.
function Initialize_GalleryForm(ok, cancel, check1, check2, group, bar, picture, caption, note)
    ok:SetText('OK')
    cancel:SetText('Cancel')
    cancel:SetEnabled(false)
    check1:SetChecked(true)
    bar:SetValue(60)
    picture:SetPicture(GUI.GetSkinsPath() .. '\\..\\Animations\\bg_level1.png')
    caption:SetText('Check boxes')
    note:SetText('Progress: 60 of 100')
    group:SetText('Choose one')
    gallery_initialised = true
end
