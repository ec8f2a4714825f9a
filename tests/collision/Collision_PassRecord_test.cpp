// The layer pass against a recording of its results: a change to how the pass computes (caches,
// reordered loops) must leave every record bit for bit as it was. The recording was made by
// record_collision_pass from the pass before its poses were memoised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CollisionPassScene.h"

namespace {

std::vector<std::uint8_t> Recording() {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    if (!source) return {};
    std::ifstream in(std::filesystem::path(source) / "tests/collision/data/PassSceneResults.bin", std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(CollisionPassRecord, PassesReproduceTheRecordedResultsExactly) {
    const std::vector<std::uint8_t> recorded = Recording();
    ASSERT_FALSE(recorded.empty()) << "the recording is missing";
    const std::vector<std::uint8_t> results = CollisionTest::RunCollisionPassScene();
    ASSERT_EQ(results.size(), recorded.size());
    std::size_t firstDifference = 0;
    while (firstDifference < results.size() && results[firstDifference] == recorded[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, results.size()) << "the results differ from byte " << firstDifference;
}

// The recording is only a check if the scene's passes make contacts of every kind a mover can.
TEST(CollisionPassRecord, TheSceneMakesContactsOfEveryKind) {
    CollisionTest::PassSceneCounts counts;
    CollisionTest::RunCollisionPassScene(&counts);
    EXPECT_GT(counts.brect, 0);
    EXPECT_GT(counts.dgeo, 0);
    EXPECT_GT(counts.cir, 0);
    EXPECT_GT(counts.lns, 0);
}

}  // namespace
