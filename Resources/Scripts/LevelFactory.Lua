-- The game's levels, in the order they are played. The game knows its levels only by index and
-- asks this script for them: how many there are, a new level for an index, and the index of a
-- level name. Menus and screens are levels too.
--
-- class: the level's class table. A level with a script (script, under Resources\Scripts) runs
-- it: its Constructor builds the level, and its OnStart, Update and OnEnd run as the level starts,
-- every frame and as it ends. CreateLevel answers the script's name beside the level and the
-- factory runs it (the game's level classes have no SetScript of their own). The playing levels
-- (Level_Class, Last_Level) run their script beside their own behaviour (their sounds and music).
-- The menu (Main_Class) runs its behaviour only and takes no script: the file `build` is run and
-- its function `builder` fills the new level.
-- The playable levels sit at 3, 5, 7, 9 and 11: the contact rules are chosen by index.

local Levels = {
    { name = "logo",     class = "Level",       script = "Screens\\Logo.lua" },              -- 0
    { name = "Main",     class = "Main_Class",  build = "Screens\\Main.lua", builder = "BuildMainMenu" }, -- 1
    { name = "loading",  class = "Level",       script = "Screens\\Loading.lua" },           -- 2
    { name = "level1",   class = "Level_Class", script = "Level1.lua" },                     -- 3: the two men
    { name = "quote1",   class = "Level",       script = "Screens\\Quote.lua" },             -- 4
    { name = "level2",   class = "Level_Class", script = "Level2.lua" },                     -- 5: the girl
    { name = "quote2",   class = "Level",       script = "Screens\\Quote.lua" },             -- 6
    { name = "level3",   class = "Level_Class", script = "Level3.lua" },                     -- 7: the second man
    { name = "quote3",   class = "Level",       script = "Screens\\Quote.lua" },             -- 8
    { name = "level4",   class = "Level_Class", script = "Level4.lua" },                     -- 9: the fall
    { name = "quote4",   class = "Level",       script = "Screens\\Quote.lua" },             -- 10
    { name = "level5",   class = "Last_Level",  script = "LastLevel.lua" },                  -- 11: the closing level
    { name = "credit",   class = "Level",       script = "Screens\\Credit.lua" },            -- 12
    { name = "tutorial", class = "Level",       script = "Screens\\Tutorial.lua" },          -- 13
    { name = "option",   class = "Level",       script = "Screens\\Option.lua" },            -- 14
}

function GetLevelsCount()
    return #Levels
end

function CreateLevel(index)
    local entry = Levels[index + 1]
    if not entry then return nil end
    local class = _G[entry.class]
    if not class then return nil end
    local level = class()
    level:SetName(entry.name)
    if entry.script then return level, entry.script end
    Script.Run(entry.build)
    local build = _G[entry.builder]
    if build then build(level) end
    return level
end

function GetLevelIndexFromName(name)
    for i, entry in ipairs(Levels) do
        if entry.name == name then return i - 1 end
    end
    return -1
end

function Reset()
end
