// Writes the results of the fixed pass scene to a file: the recording the pass test compares
// against. Run it only when the pass is meant to give different results.
//     record_collision_pass tests/collision/data/PassSceneResults.bin
#include <cstdio>

#include "CollisionPassScene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> bytes = CollisionTest::RunCollisionPassScene();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        return 1;
    }
    std::printf("%zu bytes\n", bytes.size());
    return 0;
}
