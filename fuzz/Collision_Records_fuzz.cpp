// The collision records a saved game carries, over damaged input: collision actors, single
// frames, static circles and line segments, and the result buffers of a dynamic object. The first
// byte picks the record; the rest is the record. A record that loads must save and load again to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_StaticShapes.h"
#include "core/Core_File.h"

namespace {

template <class Record>
std::vector<std::uint8_t> Saved(const Record& record) {
    Core::MemoryFile file;
    record.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Loads `bytes` into a fresh record made by `make`, then checks the save-load-save round trip.
template <class Make, class Release>
void LoadAndRoundTrip(const std::uint8_t* data, std::size_t size, Make make, Release release) {
    Core::MemoryFile file(data, size);
    auto* record = make();
    const bool loaded = record->Load(file);
    if (loaded != !file.Fail()) std::abort();
    if (loaded) {
        const std::vector<std::uint8_t> first = Saved(*record);
        Core::MemoryFile again(first.data(), first.size());
        auto* copy = make();
        if (!copy->Load(again) || Saved(*copy) != first) std::abort();
        release(copy);
    }
    release(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t kind = data[0] % 5;
    ++data;
    --size;
    using namespace Collision2D;
    switch (kind) {
    case 0:
        LoadAndRoundTrip(data, size, [] { return new CollisionActor; }, [](CollisionActor* a) { DeleteCollisionActor(a); });
        break;
    case 1:
        LoadAndRoundTrip(data, size, [] { return new CollisionFrame; }, [](CollisionFrame* f) { delete f; });
        break;
    case 2:
        LoadAndRoundTrip(data, size, [] { return new StaticCollisionCircle; }, [](StaticCollisionCircle* s) { delete s; });
        break;
    case 3:
        LoadAndRoundTrip(data, size, [] { return new StaticCollisionLineSegment; },
                         [](StaticCollisionLineSegment* s) { delete s; });
        break;
    default:
        LoadAndRoundTrip(data, size, [] { return new CollisionResults; }, [](CollisionResults* r) { delete r; });
        break;
    }
    return 0;
}
