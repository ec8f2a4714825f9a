/*
 * Runs the fuzzing corpus through the loaders as ordinary tests. For binary seeds, the first byte
 * selects the record type and the rest must load completely and save back byte for byte. For tile
 * map texts, the file name states whether ReadText has to accept them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_TileMap.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::SavedBytes;

// A file that cannot be opened gives an empty vector, not an error, so the record test checks for
// that before it reads the first byte.
std::vector<std::uint8_t> ReadSeed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Without the environment variable the path is relative, and the tests find the corpus only when
// run from the source directory.
std::filesystem::path Corpus(const char* name) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    return std::filesystem::path(source ? source : "") / "fuzz/corpus" / name;
}

template <class Record>
void ExpectSavesBackUnchanged(const std::vector<std::uint8_t>& bytes) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    Record record;
    ASSERT_TRUE(record.Load(file));
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(record), bytes);
}

// The seeds are written by a script of their own, so reading them checks the record layouts and
// the text format against an independent writer.
TEST(CollisionObjectSeeds, EveryRecordSeedLoadsAndSavesBackUnchanged) {
    const std::int32_t maximum = GetMaximumInterpolationValue();
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus("collision_object_records"))) {
        // Inputs the fuzzer found (libfuzzer_*) are any bytes that reached new code, not records.
        if (entry.path().filename() == "README" || entry.path().filename().string().rfind("libfuzzer_", 0) == 0) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::uint8_t> seed = ReadSeed(entry.path());
        ASSERT_FALSE(seed.empty());
        const std::vector<std::uint8_t> record(seed.begin() + 1, seed.end());
        ++seeds;
        switch (seed[0]) {
        case 0: ExpectSavesBackUnchanged<DynamicObject>(record); break;
        case 1: ExpectSavesBackUnchanged<CollisionGrid>(record); break;
        case 2: ExpectSavesBackUnchanged<TileMap>(record); break;
        default: ADD_FAILURE() << "unknown record kind " << int(seed[0]);
        }
    }
    // Guards against a corpus directory with too few seeds, where the loop would check little or
    // nothing and still pass.
    EXPECT_GE(seeds, 6);
    // Restores the shared setting read at the start, so loading the seeds cannot affect later
    // tests through it.
    SetMaximumInterpolationValue(maximum);
}

TEST(CollisionObjectSeeds, TextSeedsAreReadOrRefusedAsTheirNamesSay) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus("collision_tilemap_text"))) {
        const std::string name = entry.path().filename().string();
        if (name == "README") continue;
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> text = ReadSeed(entry.path());
        TileMap map;
        // Searching back from position 0 matches only a prefix: "valid_a" gives 0, while
        // "invalid_a" gives npos and so expects a refusal.
        EXPECT_EQ(map.ReadText(reinterpret_cast<const char*>(text.data()), text.size()), name.rfind("valid_", 0) == 0);
        ++seeds;
    }
    EXPECT_GE(seeds, 8);
}

}  // namespace
