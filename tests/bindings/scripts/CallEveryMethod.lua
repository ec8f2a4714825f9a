-- Calls every method of every class table named in ClassNames with arguments of wrong types,
-- with none, with too many, and without its object or with another class's object. A call may
-- raise a Lua error or return; the harness around this script checks that nothing else happens.
--
-- Make[name] gives a fresh object of the class (the fixture supplies what scripts cannot make,
-- such as the running game's layer); a class without an entry is made by calling its table.
-- Objects of the classes in Unheld belong to the engine side, never to their values; a script
-- that made one and gave it to no owner has lost it, so they are kept in Made for the fixture
-- to free. A game object a call hands back outside any layer (a clone) joins the layer.

local function Wrong()
    return {
        n = 22,
        nil, true, false, 0, -1, 0.5, 1e300, -1e300, 0 / 0, 2 ^ 31, 2 ^ 53, "", "text", "../../../etc/passwd",
        {}, { X = "x", Y = {} }, CreateColor(), function() end, coroutine.create(function() end), Object(),
        Circle2D(), TavRect(),
    }
end

Calls = 0
Raised = 0

Made = {}

-- A game object outside any layer answers GetLayer with nothing.
local function Adopt(value)
    if type(value) ~= "userdata" then return end
    local ok, inLayer = pcall(function() return value:GetLayer() end)
    if ok and inLayer == nil and value.GetID then layer:AddGameObject(value) end
end

local function Try(f, ...)
    Calls = Calls + 1
    local results = { pcall(f, ...) }
    if not results[1] then
        Raised = Raised + 1
        return false
    end
    for i = 2, table.maxn(results) do Adopt(results[i]) end
    return true
end

local function MethodNames(class)
    local names = {}
    for key, value in pairs(class) do
        if type(value) == "function" and key ~= "new" and key ~= "RegisterFunction" and not NotMethods[key] then
            names[#names + 1] = key
        end
    end
    table.sort(names)
    return names
end

local function Fresh(name)
    local make = Make[name]
    local object
    if make then object = make() else object = _G[name]() end
    if Unheld[name] and object ~= nil then Made[#Made + 1] = object end
    return object
end

-- Runs every call pattern of one method on fresh objects; `Between` (set by the fixture) lets the
-- game take a frame so destroyed objects leave.
function CallEveryMethod(name)
    local class = _G[name]
    local stranger = (name == "Object") and Circle2D() or Object()
    for _, method in ipairs(MethodNames(class)) do
        local f = class[method]
        -- Without the object, or with something else in its place: always the argument error.
        for _, receiver in ipairs({ stranger, 5, "text", {} }) do
            assert(not Try(f, receiver), name .. "." .. method .. " accepted a stranger")
        end
        assert(not Try(f), name .. "." .. method .. " ran without its object")
        local object = Fresh(name)
        assert(object ~= nil, "no object of " .. name .. " to call " .. method .. " on")
        do
            Try(f, object)
            local wrong = Wrong()
            for i = 1, wrong.n do
                local v = wrong[i]
                Try(f, object, v)
                Try(f, object, v, v)
                Try(f, object, 1, v)
                Try(f, object, v, 1, v, v)
                Try(f, object, "text", v)
            end
            Try(f, object, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)
            Try(f, object, CreatePoint(), CreateVector(), CreateColor(), 1, 1, 1, 1, 1)
            if Between then Between() end
        end
    end
end

-- Calls one method whose first argument is a number or a name with a table, a flag and nil in its
-- place (and 1 after it): each must raise the argument error for argument 1 in the calling script. Returns the
-- values the method accepted, as text, or an empty text.
function CallWithWrongSelector(name, method)
    local object = Fresh(name)
    assert(object ~= nil, "no object of " .. name)
    assert(type(object[method]) == "function", name .. " has no method " .. method)
    -- Called with the colon, as scripts call methods, so that the argument counts from 1; a valid
    -- second argument serves the methods that need two before they do anything.
    local f = assert(loadstring("local object, v = ... return object:" .. method .. "(v, 1)"))
    local accepted = {}
    for _, v in ipairs({ {}, true, false, "nil" }) do
        if v == "nil" then v = nil end
        local ok, message = pcall(f, object, v)
        if ok or not tostring(message):find("bad argument #1", 1, true) then
            accepted[#accepted + 1] = type(v) .. (ok and "" or (": " .. tostring(message)))
        end
    end
    if Between then Between() end
    return table.concat(accepted, ", ")
end
