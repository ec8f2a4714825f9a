// The RIFF/WAVE side of SoundData: the chunk walker, the format checks and whole-file reading.
#include <sys/types.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <new>

#include "core/Core_ByteOrder.h"
#include "core/Core_Path.h"
#include "sound/Sound_SoundData.h"

namespace Sound {

namespace {

constexpr std::size_t kRiffHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;
// A fmt chunk is read only up to this size; a bigger one is skipped and does not count.
constexpr std::uint32_t kFormatAreaSize = 44;
constexpr std::uint32_t kMinPcmFormatSize = 16;
constexpr std::uint32_t kMinExtensibleFormatSize = 40;

// Chunk identifiers compare without regard to letter case.
bool SameId(const std::uint8_t* bytes, const char* id) {
    for (int i = 0; i < 4; ++i)
        if (std::toupper(bytes[i]) != std::toupper(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

bool Skip(std::FILE* file, std::uint64_t count) {
    if (count == 0) return true;
    if (count > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return fseeko(file, static_cast<off_t>(count), SEEK_CUR) == 0;
}

// The file's size in bytes, or -1; the position is left where it was.
off_t SizeOf(std::FILE* file) {
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return -1;
    const off_t size = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace

std::int32_t SoundData::OpenWave(const Core::String& path) {
    file_ = std::fopen(Core::ResolvePath(path.ToStd()).c_str(), "rb");
    if (!file_) return kSoundCannotOpen;

    std::uint8_t header[kRiffHeaderSize];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header || !SameId(header, "RIFF") ||
        !SameId(header + 8, "WAVE")) {
        CloseFile();
        return kSoundBadFormat;
    }
    const off_t fileSize = SizeOf(file_);
    if (fileSize < 0) {
        CloseFile();
        return kSoundBadFormat;
    }

    bool sawFormat = false;
    bool sawData = false;
    std::uint32_t dataSize = 0;
    off_t dataStart = 0;
    for (;;) {
        std::uint8_t chunk[kChunkHeaderSize];
        if (std::fread(chunk, 1, sizeof chunk, file_) != sizeof chunk) break;
        const std::uint32_t size = Core::LoadLE<std::uint32_t>(chunk + 4);
        bool skipBody = true;
        if (SameId(chunk, "fmt ") && size <= kFormatAreaSize) {
            skipBody = false;
            std::uint8_t area[kFormatAreaSize] = {};
            if (std::fread(area, 1, size, file_) != size || size < kMinPcmFormatSize) {
                ResetFormat();
                return kSoundBadFormat;
            }
            // Only the bytes the file held; the size checks keep every field below inside them.
            Core::ByteReader format(area, size);
            std::uint16_t tag = 0;
            format.ReadLE(tag);
            if (tag == kWaveTagExtensible && size < kMinExtensibleFormatSize) {
                ResetFormat();
                return kSoundBadFormat;
            }
            if (tag == kWaveTagPcm || tag == kWaveTagExtensible) {
                formatTag_ = tag;
                layout_ = tag == kWaveTagPcm ? kLayoutPcm : kLayoutExtensible;
                format.ReadLE(channels_);
                format.ReadLE(sampleRate_);
                format.ReadLE(bytesPerSecond_);
                format.ReadLE(blockSize_);
                format.ReadLE(bitsPerSample_);
                if (tag == kWaveTagExtensible) {
                    format.ReadLE(extensionSize_);
                    format.ReadLE(validBitsPerSample_);
                    format.ReadLE(channelMask_);
                    format.ReadBytes(subFormat_, sizeof subFormat_);
                }
            }
            sawFormat = true;
        } else if (SameId(chunk, "data")) {
            dataSize = size;
            dataStart = ftello(file_);
            sawData = dataStart >= 0;
        }
        if (skipBody && !Skip(file_, size)) break;
        if ((size & 1u) != 0 && !Skip(file_, 1)) break;
    }
    if (!sawFormat || !sawData) {
        ResetFormat();
        return kSoundBadFormat;
    }
    const std::int32_t checked = CheckWaveFormat();
    if (checked != kSoundOk || dataStart > std::numeric_limits<std::int32_t>::max()) {
        ResetFormat();
        return kSoundBadFormat;
    }

    // A data size beyond the end of the file (streaming writers leave 0xFFFFFFFF) is cut to what the
    // file holds, and to whole frames.
    const std::uint64_t left = fileSize > dataStart ? static_cast<std::uint64_t>(fileSize - dataStart) : 0;
    std::uint64_t bytes = dataSize < left ? dataSize : left;
    bytes -= bytes % blockSize_;
    dataOffset_ = static_cast<std::int32_t>(dataStart);
    pcmByteCount_ = static_cast<std::uint32_t>(bytes);
    // Computed after the walk, so a data chunk ahead of its fmt chunk has its true duration.
    duration_ = static_cast<double>(pcmByteCount_) / static_cast<double>(bytesPerSecond_);

    if (fseeko(file_, dataStart, SEEK_SET) != 0) {
        ResetFormat();
        return kSoundBadFormat;
    }
    const std::int32_t chosen = ChooseFormat();
    if (chosen != kSoundOk) {
        ResetFormat();
        return chosen;
    }
    fileName_ = path;
    return kSoundOk;
}

// Whole 8- or 16-bit frames at a sane rate, with a byte rate that agrees: anything else would
// divide by zero, allocate without bound, or play as noise.
std::int32_t SoundData::CheckWaveFormat() const {
    if (bitsPerSample_ != 8 && bitsPerSample_ != 16) return kSoundBadFormat;
    if (channels_ == 0) return kSoundBadFormat;
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels_) * (bitsPerSample_ / 8u);
    if (blockSize_ != frameBytes) return kSoundBadFormat;
    if (sampleRate_ == 0 || sampleRate_ > kMaxSampleRate) return kSoundBadFormat;
    if (static_cast<std::uint64_t>(bytesPerSecond_) != static_cast<std::uint64_t>(blockSize_) * sampleRate_)
        return kSoundBadFormat;
    return kSoundOk;
}

std::int32_t SoundData::DecodeAllWave() {
    if (pcmByteCount_ > kMaxDecodedBytes) {
        ResetFormat();
        return kSoundBadFormat;
    }
    const std::uint32_t count = pcmByteCount_;
    std::unique_ptr<std::uint8_t[]> whole(new (std::nothrow) std::uint8_t[count > 0 ? count : 1]);
    if (!whole) {
        ResetFormat();
        return kSoundBadFormat;
    }
    if (std::fread(whole.get(), 1, count, file_) != count) {
        ResetFormat();
        return kSoundBadFormat;
    }
    pcm_ = std::move(whole);
    pcmCapacity_ = count;
    CloseFile();
    return kSoundOk;
}

}  // namespace Sound
