#pragma once
// One opened sound file: its PCM format, its decoder (a C file for WAV, vorbisfile for Ogg
// Vorbis), its decoded PCM bytes and the OpenAL buffers the engine fills from them.
//
// Every value read from a file is checked before it is used: a header that does not describe
// whole 8- or 16-bit frames at a sane rate is refused, the WAV data size is cut to what the file
// holds, and no buffer grows beyond a fixed bound.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/Core_String.h"

namespace Sound {

// Result codes of the sound data operations.
constexpr std::int32_t kSoundOk = 0;
constexpr std::int32_t kSoundCannotOpen = -1;
constexpr std::int32_t kSoundBadFormat = -2;
constexpr std::int32_t kSoundNotOpen = -13;
constexpr std::int32_t kSoundDecoderUnbound = -16;

constexpr std::int32_t kDecoderWave = 0;
constexpr std::int32_t kDecoderOgg = 1;

constexpr std::int32_t kLayoutPcm = 1;
constexpr std::int32_t kLayoutExtensible = 2;

constexpr std::uint16_t kWaveTagPcm = 1;
constexpr std::uint16_t kWaveTagExtensible = 0xFFFE;

// Bounds on what a file may make the engine allocate or compute with.
constexpr std::uint32_t kMaxSampleRate = 768000;
constexpr std::uint32_t kMaxDecodedBytes = 256u * 1024u * 1024u;

class SoundEngine;
class SoundInstance;

class SoundData {
public:
    SoundData();
    ~SoundData();
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    // Opens the file and reads its format; the decoder is left at the first PCM byte.
    std::int32_t Open(const Core::String& path);
    // Decodes the next chunk (at most the chunk size) into the PCM buffer; 0 bytes at the end.
    std::int32_t Decode(std::uint32_t& bytes);
    std::int32_t RewindDecoder();
    // WAV: to data offset + offset. Ogg: a raw position in the compressed stream.
    std::int32_t SeekDecoder(std::int32_t offset);
    // Opens the file, decodes all of it into the PCM buffer and closes the file.
    std::int32_t DecodeAll(const Core::String& path);
    std::int32_t CloseFile();
    void ResetFormat();
    // Deletes the OpenAL buffers, closes file and decoder, forgets the format.
    void Unload();
    std::int32_t ChooseFormat();
    std::int32_t SetDecoderFromExtension(const Core::String& path);

    // Makes the PCM buffer the chunk buffer of a stream: `bytes` per Decode. False when it cannot
    // be allocated or exceeds the decoding bound.
    bool AllocateChunkBuffer(std::uint32_t bytes);

    const Core::String& GetFileName() const { return fileName_; }
    double GetDuration() const { return duration_; }

    std::int32_t GetDecoderKind() const { return decoderKind_; }
    std::int32_t GetLayout() const { return layout_; }
    std::uint16_t GetFormatTag() const { return formatTag_; }
    std::uint16_t GetChannels() const { return channels_; }
    std::uint32_t GetSampleRate() const { return sampleRate_; }
    std::uint32_t GetBytesPerSecond() const { return bytesPerSecond_; }
    std::uint16_t GetBlockSize() const { return blockSize_; }
    std::uint16_t GetBitsPerSample() const { return bitsPerSample_; }
    std::uint16_t GetValidBitsPerSample() const { return validBitsPerSample_; }
    std::uint32_t GetChannelMask() const { return channelMask_; }
    std::int32_t GetALFormat() const { return alFormat_; }
    std::int32_t GetDataOffset() const { return dataOffset_; }
    // The whole sound after DecodeAll, or the chunk buffer of a stream.
    const std::uint8_t* GetPcmData() const { return pcm_.get(); }
    std::uint32_t GetPcmByteCount() const { return pcmByteCount_; }
    std::uint32_t GetChunkSize() const { return chunkSize_; }
    std::uint32_t GetBufferCount() const { return static_cast<std::uint32_t>(buffers_.size()); }
    const std::vector<std::uint32_t>& GetBuffers() const { return buffers_; }
    float GetIntroFraction() const { return introFraction_; }
    bool IsFileOpen() const { return file_ != nullptr; }
    bool IsDecoderOpen() const { return vorbisInfo_ != nullptr; }

private:
    friend class SoundEngine;
    friend class SoundInstance;

    std::int32_t OpenWave(const Core::String& path);
    std::int32_t OpenOgg(const Core::String& path);
    std::int32_t DecodeAllOgg();
    std::int32_t DecodeAllWave();
    std::int32_t CheckWaveFormat() const;
    void ClearDecoder();
    void FreePcm();
    void ClearFormatFields();

    std::int32_t decoderKind_ = kDecoderWave;
    std::int32_t layout_ = kLayoutPcm;
    std::uint16_t formatTag_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t bytesPerSecond_ = 0;
    std::uint16_t blockSize_ = 0;
    std::uint16_t bitsPerSample_ = 0;
    std::uint16_t extensionSize_ = 0;
    std::uint16_t validBitsPerSample_ = 0;
    std::uint32_t channelMask_ = 0;
    std::uint8_t subFormat_[16] = {};
    std::unique_ptr<std::uint8_t[]> pcm_;
    std::uint32_t pcmCapacity_ = 0;  // bytes allocated behind pcm_
    std::uint32_t pcmByteCount_ = 0;
    double duration_ = 0.0;
    std::FILE* file_ = nullptr;
    std::int32_t dataOffset_ = 0;
    OggVorbis_File ogg_{};
    vorbis_info* vorbisInfo_ = nullptr;  // non-null exactly while the decoder is open
    Core::String fileName_;
    std::int32_t alFormat_ = 0;
    std::vector<std::uint32_t> buffers_;
    std::uint32_t chunkSize_ = 0;
    float introFraction_ = 0.0f;
};

}  // namespace Sound
