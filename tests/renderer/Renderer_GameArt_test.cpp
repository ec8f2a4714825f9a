// The game's sprite sheets, as shipped in the source tree's Resources/Animations/ (made by
// tools/make_art.py), read through the image loader the textures use, checked against the
// manifest the level scripts follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "renderer/Renderer_Image.h"

namespace Renderer {
namespace {

struct Entry {
    std::string name, file, loop;
    int cellWidth = 0, cellHeight = 0, columns = 0, rows = 0, row = 0, firstColumn = 0, frames = 0;
    double frameTime = 0.0;
};

std::string SourceDir() {
    if (const char* dir = std::getenv("TAVRIN_SOURCE_DIR")) return dir;
#ifdef TAVRIN_TEST_SOURCE_DIR
    return TAVRIN_TEST_SOURCE_DIR;
#else
    return {};
#endif
}

std::string ArtDir() { return SourceDir() + "/Resources/Animations/"; }

// Lines of the manifest; '#' starts a comment line. A line that does not parse fails the test.
std::vector<Entry> ReadManifest() {
    std::vector<Entry> entries;
    std::ifstream in(ArtDir() + "manifest.txt");
    EXPECT_TRUE(in.good()) << "no manifest in " << ArtDir();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        std::string extra;
        const bool parsed = static_cast<bool>(fields >> e.name >> e.file >> e.cellWidth >> e.cellHeight >> e.columns >>
                                              e.rows >> e.row >> e.firstColumn >> e.frames >> e.frameTime >> e.loop);
        EXPECT_TRUE(parsed && !(fields >> extra)) << "manifest line " << number << ": " << line;
        if (parsed) entries.push_back(e);
    }
    return entries;
}

int OpaquePixels(const Image& image, int x0, int y0, int width, int height) {
    int count = 0;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            if (image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 32) ++count;
        }
    }
    return count;
}

TEST(GameArt, EveryManifestAnimationFitsItsSheetAndNoFrameIsBlank) {
    ASSERT_FALSE(SourceDir().empty()) << "TAVRIN_SOURCE_DIR must name the source tree";
    const std::vector<Entry> entries = ReadManifest();
    ASSERT_FALSE(entries.empty());
    std::map<std::string, Image> sheets;
    std::set<std::string> names;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(names.insert(e.name).second) << "animation listed twice";
        // Sheets lie in the folder itself.
        ASSERT_EQ(e.file.find_first_of("/\\"), std::string::npos);
        ASSERT_NE(e.file.find(".png"), std::string::npos);
        auto sheet = sheets.find(e.file);
        if (sheet == sheets.end()) {
            Image image;
            ASSERT_TRUE(LoadImageFile((ArtDir() + e.file).c_str(), image)) << e.file;
            sheet = sheets.emplace(e.file, std::move(image)).first;
        }
        const Image& image = sheet->second;
        ASSERT_GT(e.cellWidth, 0);
        ASSERT_GT(e.cellHeight, 0);
        EXPECT_EQ(image.width, e.cellWidth * e.columns) << e.file;
        EXPECT_EQ(image.height, e.cellHeight * e.rows) << e.file;
        // The engine looks cells up by 8-bit column and row.
        EXPECT_LE(e.columns, 256);
        EXPECT_LE(e.rows, 256);
        ASSERT_GE(e.row, 0);
        ASSERT_LT(e.row, e.rows);
        ASSERT_GE(e.firstColumn, 0);
        ASSERT_GE(e.frames, 1);
        ASSERT_LE(e.firstColumn + e.frames, e.columns);
        EXPECT_GT(e.frameTime, 0.0);
        EXPECT_TRUE(e.loop == "loop" || e.loop == "once") << e.loop;
        if (image.width != e.cellWidth * e.columns || image.height != e.cellHeight * e.rows) continue;
        for (int f = 0; f < e.frames; ++f) {
            const int x = (e.firstColumn + f) * e.cellWidth, y = e.row * e.cellHeight;
            EXPECT_GT(OpaquePixels(image, x, y, e.cellWidth, e.cellHeight), e.cellWidth * e.cellHeight / 100)
                << "frame " << f << " is (nearly) empty";
        }
    }

    // Every sheet in the folder is listed: nothing ships that no script can find by the manifest.
    DIR* dir = opendir(ArtDir().c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* item = readdir(dir)) {
        const std::string file = item->d_name;
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
            EXPECT_TRUE(sheets.count(file)) << file << " is not in the manifest";
        }
    }
    closedir(dir);
}

// What the game's classes play by index: each must be in the manifest with the frames and
// looping its class needs.
TEST(GameArt, TheAnimationsTheGameNeedsAreListed) {
    const std::vector<Entry> entries = ReadManifest();
    std::map<std::string, Entry> byName;
    for (const Entry& e : entries) byName[e.name] = e;
    struct Need {
        std::string name;
        int minFrames;
        std::string loop;   // empty: either
    };
    std::vector<Need> needs = {
        {"lover_walk", 6, "loop"},       {"friend_walk", 6, "loop"},      {"enemy_stand", 1, "loop"},
        {"enemy_run", 6, "loop"},        {"checkpoint_untaken", 1, ""},   {"checkpoint_taken", 1, ""},
        {"door_closed", 1, ""},          {"door_opening", 2, "once"},     {"switch_up", 1, ""},
        {"switch_pressed", 1, ""},       {"crumb", 2, "once"},            {"boulder", 1, ""},
        {"arrow", 1, ""},                {"hazard", 1, ""},               {"bullet", 1, ""},
        {"spikes", 1, ""},               {"cursor", 1, ""},               {"teamlogo", 1, ""},
        {"tile_ladder", 1, ""},          {"tile_vine", 1, ""},            {"tile_ground_top", 1, ""},
    };
    // The two men: every index the player classes play; the cycles need real motion.
    for (const std::string man : {"man1", "man2"}) {
        for (const char* still : {"_stand", "_ladder_rest", "_jump", "_vine_hold"}) needs.push_back({man + still, 1, ""});
        for (const char* cycle : {"_walk", "_ladder_climb", "_push", "_vine_climb"}) {
            needs.push_back({man + cycle, 6, "loop"});
        }
    }
    // Menu buttons: frame 1 is the highlighted look.
    for (const std::string button : {"start", "tutorial", "option", "credit", "quit", "resume", "rs_checkpoint",
                                     "main", "back", "yes", "no"}) {
        needs.push_back({"button_" + button, 2, ""});
    }
    for (const char* toggle : {"isfull_on", "isfull_off", "ismute_on", "ismute_off"}) needs.push_back({toggle, 2, ""});
    for (const Need& need : needs) {
        SCOPED_TRACE(need.name);
        const auto found = byName.find(need.name);
        ASSERT_NE(found, byName.end()) << "missing from the manifest";
        EXPECT_GE(found->second.frames, need.minFrames);
        if (!need.loop.empty()) {
            EXPECT_EQ(found->second.loop, need.loop);
        }
    }
}

}  // namespace
}  // namespace Renderer
