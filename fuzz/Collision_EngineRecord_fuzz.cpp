// The collision engine record of a saved game, over damaged input. A record that loads must take
// a pass, save, and load again.
#include <cstdint>
#include <cstdlib>

#include "collision/Collision_Engine.h"
#include "core/Core_File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Collision2D::CollisionEngine engine;
    Core::MemoryFile file(data, size);
    if (!engine.Load(file)) return 0;
    engine.Update(0.016f);
    Core::MemoryFile saved;
    engine.Save(saved);
    Collision2D::CollisionEngine again;
    Core::MemoryFile reread(saved.GetData(), saved.GetSize());
    if (!again.Load(reread)) std::abort();
    return 0;
}
