-- GUI helpers: a control's size as the GUI classes read it.

function CreateSize(width, height) return { Width = width or 0, Height = height or 0 } end
