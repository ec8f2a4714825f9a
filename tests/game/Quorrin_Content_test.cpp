// The shipped content the start-up, the menus and the screens rely on: every file they name is
// there and reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/Quorrin_Scripting.h"
#include "pal/PAL_Icon.h"

namespace Quorrin {
namespace {

// Checks the source tree itself: each path is built from TAVRIN_SOURCE_DIR, or from the working
// directory when that is unset, and the file is opened there. The icon is decoded at several
// sizes, while sounds, scripts, forms and fonts only have to open. For the screens, the scripts
// are read as plain text and never run: PlacedPictureNames picks out the literal picture names,
// the test adds the names a text scan cannot see, and each name must then have its PNG.
std::string Source(const std::string& path) {
    const char* dir = std::getenv("TAVRIN_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/" + path;
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers check
// for emptiness before they use the bytes.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

TEST(Content, TheWindowIconReadsAtEverySizeTheWindowAsksFor) {
    const std::vector<std::uint8_t> icon = Bytes(Source("Resources/GameIcon/GameIcon.ico"));
    ASSERT_FALSE(icon.empty());
    for (int size : {16, 32, 48, PAL::kDefaultIconSize}) {
        PAL::IconImage image;
        ASSERT_TRUE(PAL::DecodeIcon(icon.data(), icon.size(), size, image)) << size;
        EXPECT_GT(image.width, 0);
        // Four bytes for each pixel: a 16 by 16 image must hold 1024 bytes.
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
    }
}

TEST(Content, TheLevelSoundsAndTheLibraryScriptsAreThere) {
    for (const char* file : {"MyJukeBoxes/JukeBox0/Main_music.ogg", "MyJukeBoxes/JukeBox0/menu_button_click.ogg",
                             "Sounds/die_sfx.ogg", "Sounds/footstep.ogg", "Sounds/arrow.ogg", "Sounds/level_bgm.ogg",
                             "Sounds/girl_fall.ogg", "Sounds/boulder_push.ogg", "Sounds/checkpoint.ogg",
                             "Sounds/button.ogg", "Scripts/LevelFactory.Lua", "Scripts/Quorrin_MyForm0.lua",
                             "Forms/MyForm0/MyForm0.png", "Fonts/StoryFont/StoryFont.fbf"}) {
        EXPECT_TRUE(Exists(Source(std::string("Resources/") + file))) << file;
    }
    for (const char* script : kLibraryScripts) {
        EXPECT_TRUE(Exists(Source(std::string("Resources/Scripts/Library/") + script))) << script;
    }
}

// The picture argument (the fourth, a quoted lower-case name) of every PlaceSprite(...) and
// PlaceButton(...) call in a script's text.
std::vector<std::string> PlacedPictureNames(const std::string& text) {
    std::vector<std::string> names;
    for (const char* call : {"PlaceSprite(", "PlaceButton("}) {
        // The search goes on one character after the last match, so a call nested in another
        // call's arguments is found as well.
        for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
            std::size_t i = at + std::strlen(call);
            int commas = 0;
            // Steps past three commas to reach the fourth argument. In PlaceSprite(a, 1, 2,
            // "logo") it stops just after the comma behind 2. A closing bracket or line end met
            // earlier leaves the call out.
            for (; i < text.size() && commas < 3 && text[i] != ')' && text[i] != '\n'; ++i) {
                if (text[i] == ',') ++commas;
            }
            if (commas < 3) continue;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
            // A fourth argument that is a variable or an expression does not start with a quote
            // and is passed over.
            if (i >= text.size() || text[i] != '"') continue;
            const std::size_t start = ++i;
            while (i < text.size() && (std::islower(static_cast<unsigned char>(text[i])) ||
                                       std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
                ++i;
            }
            // The name must run unbroken to its closing quote: "logo" is kept, while "Logo" stops
            // at its capital and "" has no characters, so both are dropped.
            if (i < text.size() && text[i] == '"' && i > start) names.push_back(text.substr(start, i - start));
        }
    }
    return names;
}

// Every strip a screen or the shared helpers name (ScreenStrip("name") or a picture argument of
// PlaceSprite and PlaceButton) is a file of Animations/Screens.
TEST(Content, EveryPictureTheScreensNameIsThere) {
    std::set<std::string> names;
    for (const char* script : {"Library/GUI.lua", "Screens/Logo.lua", "Screens/Loading.lua", "Screens/Main.lua",
                               "Screens/Option.lua", "Screens/Tutorial.lua", "Screens/Credit.lua", "Screens/Quote.lua"}) {
        const std::vector<std::uint8_t> bytes = Bytes(Source(std::string("Resources/Scripts/") + script));
        // Without this stop an unreadable script would give no names and its pictures would go
        // unchecked.
        ASSERT_FALSE(bytes.empty()) << script;
        const std::string text(bytes.begin(), bytes.end());
        for (const std::string& name : PlacedPictureNames(text)) {
            if (name.back() != '_') names.insert(name);   // a prefix, completed below
        }
    }
    // Names built from a prefix.
    for (const char* button : {"start", "tutorial", "option", "credit", "quit", "resume", "rs_checkpoint", "main"}) {
        names.insert(std::string("button_") + button);
    }
    // Added by hand, whether or not the scan finds them; the set keeps one copy of a name that
    // comes from both.
    for (const char* picture : {"story_rivals", "story_leaving", "story_climb", "story_alone", "control_move",
                                "control_climb", "control_jump", "control_swap"}) {
        names.insert(picture);
    }
    // Eight buttons and eight pictures are added by hand, so passing 25 needs at least ten more
    // names from the scan. This catches a scan that finds next to nothing.
    EXPECT_GT(names.size(), 25u);
    for (const std::string& name : names) {
        EXPECT_TRUE(Exists(Source("Resources/Animations/Screens/" + name + ".png"))) << name;
    }
}

}  // namespace
}  // namespace Quorrin
