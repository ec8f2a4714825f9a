#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_StaticShapes.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::SavedBytes;

// Loads `bytes` into a new record and expects it to save back to the same bytes.
template <class Record>
void ExpectSavesBackUnchanged(const std::vector<std::uint8_t>& bytes, Record* record) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    ASSERT_TRUE(record->Load(file));
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(*record), bytes);
}

// The fuzz seeds are written by a script of their own, so reading them checks our record layout
// against an independent writer.
TEST(CollisionRecordSeeds, EverySeedLoadsAndSavesBackUnchanged) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::path(source) / "fuzz/corpus/collision_records";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Inputs the fuzzer found (libfuzzer_*) are any bytes that reached new code, not records.
        if (entry.path().filename() == "README" || entry.path().filename().string().rfind("libfuzzer_", 0) == 0) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(seed.empty());
        const std::vector<std::uint8_t> record(seed.begin() + 1, seed.end());
        ++seeds;
        switch (seed[0]) {
        case 0: {
            auto* actor = new CollisionActor;
            ExpectSavesBackUnchanged(record, actor);
            DeleteCollisionActor(actor);
            break;
        }
        case 1: {
            CollisionFrame frame;
            ExpectSavesBackUnchanged(record, &frame);
            break;
        }
        case 2: {
            StaticCollisionCircle circle;
            ExpectSavesBackUnchanged(record, &circle);
            break;
        }
        case 3: {
            StaticCollisionLineSegment segment;
            ExpectSavesBackUnchanged(record, &segment);
            break;
        }
        case 4: {
            CollisionResults results;
            ExpectSavesBackUnchanged(record, &results);
            break;
        }
        default:
            ADD_FAILURE() << "unknown record kind " << int(seed[0]);
        }
    }
    EXPECT_GE(seeds, 8);
}

}  // namespace
