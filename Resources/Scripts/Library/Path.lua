-- Resource paths. Every name is relative to Resources beside the game and uses the backslash.

function ResourcePath(...)
    return "Resources\\" .. table.concat({ ... }, "\\")
end

function AnimationPath(file) return ResourcePath("Animations", file) end
function ScreenPath(file) return ResourcePath("Animations", "Screens", file) end
