-- The script-side constructors the collision engine calls when it hands a collision result to a
-- script, and the two functions that lay elements into a table it gives them. The game's own
-- library scripts define richer ones; these keep the className of each record and remember the
-- order in which the engine stores its fields (readable as keyOrder).

local function Record(className)
    local order = {}
    return setmetatable({ className = className }, {
        __index = { keyOrder = order },
        __newindex = function(t, key, value)
            order[#order + 1] = key
            rawset(t, key, value)
        end,
    })
end

function CreateBRECT_C() return Record("BRECT_C") end
function CreateCIR_C() return Record("CIR_C") end
function CreateLNS_C() return Record("LNS_C") end
function CreateDGEO_C() return Record("DGEO_C") end
function CreateTMAP_C() return Record("TMAP_C") end
function CreateTMAP_DATA() return Record("TMAP_DATA") end
function CreateTMAP_DATA_BASE() return Record("TMAP_DATA_BASE") end

function CreateArrayTable(t, a, b, c, d)
    t[1], t[2], t[3], t[4] = a, b, c, d
end

function CreateArrayTableVar(t, ...)
    for i = 1, select("#", ...) do
        t[i] = select(i, ...)
    end
end
