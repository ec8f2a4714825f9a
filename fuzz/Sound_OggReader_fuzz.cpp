// Ogg Vorbis through vorbisfile behind the engine's file callbacks, over arbitrary bytes.
#include "Sound_ReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SoundFuzz::InputFile input("ogg");
    if (!input.Path().empty() && SoundFuzz::WriteInput(input.Path(), data, size))
        SoundFuzz::Exercise(input.Path());
    return 0;
}
