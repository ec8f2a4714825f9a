#pragma once
// What the playable levels must hold for the game's classes to find what they look up: one table,
// read by the check of the level scripts against recording stand-ins (tests/tavrin) and by the
// content check that loads every level through the real factory in the running game (tests/game).
//
// The game's classes find objects by name and class (FindObject), pick animations by index, test
// the user ids of collision shapes and give up collision groups by number; a level that lacks any
// of these does not fail loudly, its puzzle just stops working. Each entry names what one lookup
// or test needs.
#include <cstdint>
#include <string>
#include <vector>

namespace Quorrin::LevelNeeds {

// A playable level: its place in the factory's order, its script (Resources/Scripts/<script>.lua,
// its files under Resources/Levels/<script>/), the class of its "player", the class of the level
// object and the class of the camera viewport 0 looks through (empty: any camera).
struct PlayableLevel {
    std::uint32_t index;
    const char* script;
    const char* player;
    const char* levelClass;
    const char* camera;
};

inline const std::vector<PlayableLevel>& PlayableLevels() {
    static const std::vector<PlayableLevel> levels = {
        {3, "Level1", "PlayerClass", "Level_Class", "CameraClass"},
        {5, "Level2", "Player2Class", "Level_Class", "Camera2Class"},
        {7, "Level3", "Player3Class", "Level_Class", "Camera3Class"},
        {9, "Level4", "Player4Class", "Level_Class", "Camera4Class"},
        {11, "LastLevel", "Player5Class", "Last_Level", ""},
    };
    return levels;
}

// A named object: the classes it may be (empty: a sprite of any class) and what it must carry.
// The fields after `group` are only checked where the objects themselves are at hand (in the
// running game); the stand-ins record the script's calls, not the shapes.
struct Need {
    std::string name;
    std::vector<std::string> classes;
    int animations = 0;               // at least this many
    bool collision = false;           // a dynamic collision object with its actor
    bool body = false;                // a rigid body
    int group = -1;                   // its collision group, when one is required
    int firstFrames = 0;              // animation 0 has at least this many frames
    bool once = false;                // its animation plays once (does not loop)
};

// A rule for every object of a class, wherever it stands, from what the class does with it.
struct ClassNeed {
    std::vector<std::string> classes;
    int animations = 0;
    bool collision = false;
    bool body = false;
    std::vector<std::int32_t> segmentIds = {};   // user ids its own collision segments must include
    bool hotSpot = false;                   // hot spot 0 (the feet), which ground and ladder tests read
};

inline std::vector<Need> PauseMenu() {
    // Each button shows its highlight as frame 1 of its one animation.
    std::vector<Need> needs = {{"menu", {"PauseClass"}, 1, true}, {"cursor", {"CursorClass"}, 1, true}};
    for (const char* name : {"resume", "rs_checkpoint", "tutorial", "option", "main", "back", "yes", "no"})
        needs.push_back({name, {}, 1, true, false, -1, 2});
    for (const char* name : {"bgmenu", "option_menu", "isfull", "ismute", "confirmation"})
        needs.push_back({name, {}, 1, true});
    return needs;
}

inline std::vector<Need> NeedsOf(const std::string& player) {
    std::vector<Need> needs = PauseMenu();
    auto add = [&](std::vector<Need> more) { needs.insert(needs.end(), more.begin(), more.end()); };
    if (player == "PlayerClass") {
        add({{"player", {"PlayerClass"}, 14, true, true}, {"timer", {"timerClass"}}, {"hitbox", {"hitClass"}, 1, true},
             {"ladder", {"LadderClass"}}, {"ladder1", {"LadderClass"}}, {"vine", {"Rope1Class"}},
             {"wall", {}, 1, true, false, 3}, {"wall2", {}, 1, true, false, 6}, {"boulder", {}, 1, true, true},
             {"boulder1", {}, 1, true, true}, {"sboulder", {}, 1, true, true}, {"placeholder", {}, 1, true, false, 5},
             {"boulder2", {"boulderClass"}, 1, true, true}, {"enemy", {"enemy1Class"}, 2, true, true},
             {"switch2", {"SwitchClass"}, 2, true}, {"switch1", {"Switch1Class"}, 2, true}, {"first", {}},
             {"second", {}}, {"transition", {"TransitionClass"}}, {"masterArrow", {"ArrowClass"}, 1, true, true},
             {"masterHazard", {"HazardClass"}, 1, true, true}, {"master2Hazard", {"HazardVisClass"}, 1, true, true},
             {"checkpoint", {"CheckClass"}, 2, true}, {"checkpoint2", {"CheckClass"}, 2, true},
             {"door", {"DoorClass"}, 2, true, false, -1, 0, true}});
    } else if (player == "Player2Class") {
        add({{"player", {"Player2Class"}, 12, true, true}, {"lover", {"LoverClass"}, 2, true},
             {"timer", {"timerClass"}}, {"hitbox", {"hit2Class"}, 1, true}, {"ladder", {"LadderClass"}},
             {"ladder1", {"LadderClass"}}, {"wall", {}, 1, true, false, 10}, {"wall1", {}, 1, true, false, 11},
             {"boulder", {"boulder2Class"}, 1, true, true}, {"boulder1", {"boulder2Class"}, 1, true, true},
             {"switch1", {"Switch2Class"}, 2, true}, {"switch2", {"Switch2Class"}, 2, true},
             {"switch3", {"Switch21Class"}, 2, true}, {"crumb", {}, 1, false, false, -1, 0, true},
             {"ground", {}, 1, true, false, 13}, {"enemy", {}, 1, true, true}, {"first", {}}, {"second", {}},
             {"transition", {"TransitionClass"}}, {"masterHazard", {"Hazard2Class"}, 1, true, true},
             {"master2Hazard", {"Hazard2VisClass"}, 1, true, true},
             {"door", {"Door2Class"}, 2, true, false, -1, 0, true}});
    } else if (player == "Player3Class") {
        add({{"player", {"Player3Class"}, 14, true, true}, {"timer", {"timerClass"}}, {"hitbox", {"hit3Class"}, 1, true},
             {"ladder", {"LadderClass"}}, {"ladder1", {"LadderClass"}}, {"ladder2", {"LadderClass"}},
             {"vine", {"Rope3Class"}}, {"wall", {}, 1, true, false, 11}, {"wall1", {}, 1, true, false, 11},
             {"teleporterin", {}}, {"boulder", {"boulder3Class"}, 1, true, true},
             {"boulder1", {"boulder3Class"}, 1, true, true}, {"boulder2", {"boulder3Class"}, 1, true, true},
             {"boulder3", {"boulder3Class"}, 1, true, true}, {"switch", {"Switch3Class"}, 2, true}, {"first", {}},
             {"second", {}}, {"masterArrow", {"Arrow2Class", "Arrow3Class"}, 1, true, true},
             {"masterBullet", {"diagonalBulletClass"}, 1, true, true},
             {"master2Hazard", {"Hazard2VisClass"}, 1, true, true}});
    } else if (player == "Player4Class") {
        add({{"player", {"Player4Class"}, 14, true, true}, {"camera0", {"Camera4Class"}},
             {"friend", {"Friend_Class"}, 2}, {"timer", {"timerClass"}}, {"ladder", {"LadderClass"}},
             {"ladder1", {"LadderClass"}}, {"ladder2", {"LadderClass"}}, {"vine", {"Rope3Class"}},
             {"checkpoint", {"Check4Class"}, 2, true}, {"checkpoint1", {"Check4Class"}, 2, true},
             {"masterHazard", {"Hazard4VisClass"}, 1, true, true}, {"transition", {"TransitionClass"}},
             {"door", {"DoorClass"}, 2, true, false, -1, 0, true}});
    } else if (player == "Player5Class") {
        add({{"player", {"Player5Class"}, 14, true, true}, {"ladder", {"LadderClass"}}, {"ladder1", {"LadderClass"}},
             {"ladder2", {"LadderClass"}}, {"vine", {"Rope3Class"}}});
    }
    return needs;
}

// Classes the level's classes find by class alone: at least one object of each group.
inline std::vector<std::vector<std::string>> FamiliesOf(const std::string& player) {
    if (player == "PlayerClass")
        return {{"CameraClass"}, {"HUDclass"}, {"ShooterClass"}, {"HazardShooterClass"}, {"HazardVisShooterClass"},
                {"SpikeClass"}, {"HiddenClass"}, {"bgClass"}};
    if (player == "Player2Class")
        return {{"Camera2Class"}, {"HUD2class"}, {"Check2Class"}, {"Hidden2Class"}, {"bg2Class"},
                {"Hazard2ShooterClass"}, {"Hazard2VisShooterClass"}};
    if (player == "Player3Class")
        return {{"Camera3Class"}, {"HUD3class"}, {"Check3Class"}, {"bg3Class"}, {"diagonalShooterClass"},
                {"Hazard3VisShooterClass"}, {"Shooter2Class", "Shooter3Class"}};
    if (player == "Player4Class") return {{"Camera4Class"}, {"bg4Class"}, {"boulder4Class"}, {"Hazard4VisShooterClass"}};
    return {{"Camera5Class"}};
}

// What every object of a class needs: animations by the indices the class plays, a collision
// object where it reads contacts, a rigid body where it adds forces or sets velocities, the
// pushable boulders' own segments 1 (blocks the push while touching anything) and 3 (the push
// contact), and hot spot 0 under every player.
inline const std::vector<ClassNeed>& ClassNeeds() {
    static const std::vector<ClassNeed> needs = {
        {{"PlayerClass", "Player3Class", "Player4Class", "Player5Class"}, 14, true, true, {}, true},
        {{"Player2Class"}, 12, true, true, {}, true},
        {{"enemy1Class"}, 2, true, true},
        {{"enemyPatrol", "copy1enemy1Class"}, 1, true, true},
        {{"LoverClass", "Friend_Class"}, 2},
        {{"CheckClass", "Check2Class", "Check3Class", "Check4Class"}, 2, true},
        {{"DoorClass", "Door2Class"}, 2, true},
        {{"SwitchClass", "Switch1Class", "Switch2Class", "Switch21Class", "Switch3Class"}, 2, true},
        {{"bgClass", "bg2Class", "bg3Class", "bg4Class"}, 2},
        {{"fogClass"}, 1},
        {{"boulderClass", "boulder2Class", "boulder3Class"}, 1, true, true, {1, 3}},
        {{"boulder4Class"}, 1, true, true},
        {{"ArrowClass", "Arrow2Class", "Arrow3Class", "HazardClass", "Hazard2Class", "HazardVisClass",
          "Hazard2VisClass", "Hazard3VisClass", "Hazard4VisClass", "diagonalBulletClass"},
         1, true, true},
    };
    return needs;
}

// Static shapes of the world layer that the classes test by user id: a floor (0) in every level,
// the danger circles (4) of the second man's level.
struct StaticNeed {
    bool circle;
    std::int32_t userId;
};

inline std::vector<StaticNeed> StaticsOf(const std::string& player) {
    std::vector<StaticNeed> needs = {{false, 0}};
    if (player == "Player3Class") needs.push_back({true, 4});
    return needs;
}

// The sounds the level object makes in layer 1, which the level's objects play by name.
inline std::vector<std::string> SoundsOf(const std::string& levelClass) {
    if (levelClass == "Level_Class")
        return {"die1", "footstep1", "arrow1", "bgm1", "girl_fall1", "boulderpush1", "checkpoint2", "button1"};
    if (levelClass == "Last_Level") return {"sound1", "footstep1"};
    return {};
}

// The screens: the logo, the menu, the loading screen, the quote screens between the chapters,
// the credits, the tutorial and the options, at the places the game's requests name them by.
struct ScreenLevel {
    std::uint32_t index;
    const char* name;
    const char* levelClass;
    std::vector<Need> needs;
    std::vector<std::vector<std::string>> families;
};

inline const std::vector<ScreenLevel>& Screens() {
    static const std::vector<ScreenLevel> screens = [] {
        const Need cursor = {"cursor", {"CursorClass"}, 1, true};
        const std::vector<Need> quote = {{"logo", {"LoadClass"}, 1}, {"quotelevel", {}, 1},
                                         {"click", {"ClickAnyKey", "Text"}}};
        std::vector<Need> main = {cursor};
        for (const char* button : {"start", "credit", "tutorial", "option", "quit"})
            main.push_back({button, {}, 1, true, false, -1, 2});
        for (const char* part : {"creditscreen", "tutorialscreen", "bgoption", "back", "isfull", "ismute",
                                 "confirmation", "yes", "no"})
            main.push_back({part, {}, 1});
        std::vector<ScreenLevel> list = {
            {0, "logo", "Tavrin::Level", {{"teamlogo", {}, 1}}, {{"LogoClass"}}},
            {1, "Main", "Main_Class", main, {}},
            {2, "loading", "Tavrin::Level", {}, {{"LoadingClass"}}},
        };
        for (std::uint32_t index : {4u, 6u, 8u, 10u})
            list.push_back({index, "quote", "Tavrin::Level", quote, {{"QuoteClass"}}});
        list.push_back({12, "credit", "Tavrin::Level", {cursor}, {{"CreditClass", "backclass"}}});
        list.push_back({13, "tutorial", "Tavrin::Level", {cursor}, {{"backclass"}}});
        list.push_back({14, "option", "Tavrin::Level", {cursor, {"isfull", {}, 1}, {"ismute", {}, 1}},
                        {{"FullClass"}, {"MuteClass"}, {"backclass"}}});
        return list;
    }();
    return screens;
}

}  // namespace Quorrin::LevelNeeds
