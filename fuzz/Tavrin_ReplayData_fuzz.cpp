// The replay data file over damaged input: whatever reads whole is written again and must read
// back to the same number of frames.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Core_File.h"
#include "tavrin/Tavrin_Game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    std::vector<Tavrin::ReplayFrame> frames;
    if (!Tavrin::ReadReplayFrames(file, frames)) {
        if (!frames.empty()) std::abort();
        return 0;
    }
    Core::MemoryFile again;
    Tavrin::WriteReplayFrames(again, frames, frames.size());
    Core::MemoryFile back(again.GetData(), again.GetSize());
    std::vector<Tavrin::ReplayFrame> reread;
    if (!Tavrin::ReadReplayFrames(back, reread) || reread.size() != frames.size()) std::abort();
    return 0;
}
