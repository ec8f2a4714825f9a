// The RIFF/WAVE chunk walker and the WAV decoder over arbitrary bytes.
#include "Sound_ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SoundFuzz::InputFile input("wav");
    if (!input.Path().empty() && SoundFuzz::WriteInput(input.Path(), data, size))
        SoundFuzz::Exercise(input.Path());
    return 0;
}
