#pragma once
// Shared by the sound reader harnesses: the input goes into a file (the readers take paths), then
// through Open, chunked Decode with rewinds and seeks, and DecodeAll.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sound/Sound_OggReader.h"
#include "sound/Sound_SoundData.h"

namespace SoundFuzz {

// One input file in a folder of its own, both removed when the process ends.
class InputFile {
public:
    explicit InputFile(const char* extension) {
        char pattern[] = "/tmp/tavrin-sound-fuzz-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            folder_ = made;
            path_ = folder_ + "/input." + extension;
        }
    }
    ~InputFile() {
        if (folder_.empty()) return;
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

inline void Exercise(const std::string& path) {
    Sound::BindVorbisFile();
    Sound::SoundData data;
    if (data.Open(path) == Sound::kSoundOk) {
        // Two small chunks of whole frames, like a stream's buffers.
        const std::uint32_t block = data.GetBlockSize();
        if (block > 0 && data.AllocateChunkBuffer(block * 512)) {
            for (int pass = 0; pass < 2; ++pass) {
                std::uint32_t bytes = 0;
                for (int chunk = 0; chunk < 64; ++chunk) {
                    if (data.Decode(bytes) != Sound::kSoundOk || bytes == 0) break;
                    if (bytes > data.GetChunkSize()) __builtin_trap();
                }
                data.RewindDecoder();
            }
            data.SeekDecoder(static_cast<std::int32_t>(block * 3));
            std::uint32_t bytes = 0;
            data.Decode(bytes);
        }
    }
    Sound::SoundData whole;
    if (whole.DecodeAll(path) == Sound::kSoundOk && whole.GetPcmByteCount() > Sound::kMaxDecodedBytes)
        __builtin_trap();
}

}  // namespace SoundFuzz
