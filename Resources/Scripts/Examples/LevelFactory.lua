-- The engine's script example, part one: a level factory. The game asks it how many levels there
-- are and for the level at an index; every level it makes is built by its own level script.

local levels = { "ScriptedLevel" }

function GetLevelsCount()
    return #levels
end

function CreateLevel(index)
    local name = levels[index + 1]
    if name == nil then return nil end
    local level = Level()
    level:SetName(name)
    -- Level scripts are named from Resources\Scripts.
    level:SetScript("Examples\\" .. name .. ".lua")
    level:RunScript()
    return level
end

function GetLevelIndexFromName(name)
    for i, known in ipairs(levels) do
        if known == name then return i - 1 end
    end
    return -1
end

function Reset()
end
