// Replays a harness's seed corpus, then a fixed, repeatable set of mutations of every seed
// (truncations, byte flips, inserted bytes), so the normal test run exercises the parser on
// damaged input without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// A path that cannot be opened gives an empty vector, which main still runs as an empty input.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// The harness's return value is ignored: a failed check ends the process inside the harness, so
// reaching the end of main means that no input did so.
void Run(const std::vector<std::uint8_t>& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// A small fixed generator so every run mutates the same way.
std::uint32_t Next(std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat after very short periods, and callers take
    // small remainders, so the lowest eight bits are dropped.
    return (state >> 8) & 0xFFFFFFu;
}

// Runs every proper prefix of the seed, then the random edits, and returns how many inputs that
// made. The unchanged seed is left to the caller.
std::size_t Mutate(const std::vector<std::uint8_t>& seed, int mutations) {
    std::size_t runs = 0;
    for (std::size_t cut = 0; cut < seed.size(); ++cut, ++runs)
        Run(std::vector<std::uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut)));
    static const std::uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    // The state depends only on the seed's length, so the order in which the directory lists its
    // files does not change what is run.
    std::uint32_t state = static_cast<std::uint32_t>(seed.size()) + 1;
    // An empty seed gets no edits, since the position below is a remainder by the input's size.
    // The edits flip, overwrite or insert, so a non-empty input cannot become empty.
    for (int i = 0; i < mutations && !seed.empty(); ++i, ++runs) {
        std::vector<std::uint8_t> input = seed;
        const int edits = 1 + static_cast<int>(Next(state) % 4);
        for (int e = 0; e < edits; ++e) {
            // Drawn from the current size, which grows with each insertion. An inserted byte goes
            // before an existing one, so it is not appended at the end.
            const std::size_t at = Next(state) % input.size();
            switch (Next(state) % 3) {
                case 0: input[at] ^= static_cast<std::uint8_t>(1u << (Next(state) % 8)); break;
                case 1: input[at] = kValues[Next(state) % 5]; break;
                default: input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), kValues[Next(state) % 5]); break;
            }
        }
        Run(input);
    }
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS_PER_SEED]\n", argv[0]);
        return 2;
    }
    // Every truncation of a seed is always tried; the random edits are what a run can size.
    int mutations = 2000;
    if (argc == 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        // Refuses text without digits, trailing characters such as "20x", and values out of range.
        // An overflowing number comes back from strtol as its largest or smallest long, which the
        // range test also refuses.
        if (end == argv[2] || *end != '\0' || value < 0 || value > 1000000) {
            std::fprintf(stderr, "bad mutation count %s\n", argv[2]);
            return 2;
        }
        mutations = static_cast<int>(value);
    }
    const std::string dir = argv[1];
    DIR* folder = opendir(dir.c_str());
    if (!folder) {
        std::fprintf(stderr, "no corpus at %s\n", dir.c_str());
        return 1;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(folder);
    // An empty directory is an error, so a wrong path cannot pass as a successful run of nothing.
    if (names.empty()) {
        std::fprintf(stderr, "empty corpus at %s\n", dir.c_str());
        return 1;
    }
    std::size_t runs = 0;
    for (const std::string& name : names) {
        const std::vector<std::uint8_t> seed = ReadWhole(dir + "/" + name);
        Run(seed);
        // The 1 is the unchanged seed. A 10-byte seed with 2000 mutations counts 1 + 10 + 2000 =
        // 2011 inputs.
        runs += 1 + Mutate(seed, mutations);
    }
    std::printf("%zu seeds, %zu inputs replayed\n", names.size(), runs);
    return 0;
}
