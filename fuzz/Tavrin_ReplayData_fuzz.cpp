// The replay data file over damaged input: whatever reads whole is written again and must read
// back to the same frames, and hold no more than twice the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Core_File.h"
#include "tavrin/Tavrin_ReplayFrameList.h"

namespace {

bool SameFrame(const Tavrin::ReplayFrame& a, const Tavrin::ReplayFrame& b) {
    return a.keyboardChanged == b.keyboardChanged && a.mouseChanged == b.mouseChanged && a.keys == b.keys &&
           a.keyRecords == b.keyRecords && a.buttons == b.buttons && a.buttonRecords == b.buttonRecords &&
           a.mouse.cursorX == b.mouse.cursorX && a.mouse.cursorY == b.mouse.cursorY && a.dt == b.dt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::MemoryFile file(data, size);
    Tavrin::ReplayFrameList frames;
    if (!Tavrin::ReadReplayFrames(file, frames)) {
        if (!frames.Empty()) std::abort();
        return 0;
    }
    if (frames.GetHeldBytes() > 2 * size) std::abort();
    Core::MemoryFile again;
    Tavrin::WriteReplayFrames(again, frames, frames.Size());
    Core::MemoryFile back(again.GetData(), again.GetSize());
    Tavrin::ReplayFrameList reread;
    if (!Tavrin::ReadReplayFrames(back, reread) || reread.Size() != frames.Size()) std::abort();
    Tavrin::ReplayFrame a, b;
    for (std::size_t i = 0; i < frames.Size(); ++i) {
        frames.Get(i, a);
        reread.Get(i, b);
        if (!SameFrame(a, b)) std::abort();
    }
    return 0;
}
