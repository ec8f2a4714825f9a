/*
 * Opens, decodes, rewinds and frees one sound, with a WAV file or an Ogg decoder behind the same
 * calls. Open drops the earlier file and format, picks the decoder from the path and hands over to
 * the matching opener; later calls branch on decoderKind_. A non-null file_ or vorbisInfo_ marks
 * the sound as open, and decoding, seeking and ChooseFormat refuse to work without one. Open also
 * frees pcm_, so a stream's chunk buffer has to be allocated after it and before Decode.
 */
#include "sound/Sound_SoundData.h"

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <new>

#include "sound/Internal_OpenAL.h"
#include "sound/Sound_OggReader.h"

namespace Sound {

// Only an unbound table is emptied, so a sound made while the engine has it bound leaves the
// entries alone.
SoundData::SoundData() { ClearUnboundVorbisFileTable(); }

SoundData::~SoundData() { Unload(); }

// Judges by the last three characters, upper-cased, so "theme.ogg" gives "OGG". On failure
// decoderKind_ keeps its old value.
std::int32_t SoundData::SetDecoderFromExtension(const Core::String& path) {
    if (path.size() < 3) return kSoundCannotOpen;
    char last[4] = {};
    for (std::size_t i = 0; i < 3; ++i)
        last[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[path.size() - 3 + i])));
    const Core::String extension(last);
    if (extension == "WAV") {
        decoderKind_ = kDecoderWave;
        return kSoundOk;
    }
    if (extension == "OGG") {
        decoderKind_ = kDecoderOgg;
        return kSoundOk;
    }
    return kSoundBadFormat;
}

std::int32_t SoundData::Open(const Core::String& path) {
    ClearDecoder();
    ResetFormat();
    fileName_.clear();
    alFormat_ = 0;
    const std::int32_t kind = SetDecoderFromExtension(path);
    if (kind != kSoundOk) return kind;
    return decoderKind_ == kDecoderOgg ? OpenOgg(path) : OpenWave(path);
}

std::int32_t SoundData::Decode(std::uint32_t& bytes) {
    bytes = 0;
    if (!file_ && !vorbisInfo_) return kSoundNotOpen;
    // chunkSize_ outlives FreePcm, but pcmCapacity_ drops to 0 with the buffer, so taking the
    // smaller one keeps a decode from writing past pcm_ or through a null one.
    const std::uint32_t length = std::min(chunkSize_, pcmCapacity_);
    if (decoderKind_ == kDecoderWave) {
        if (!file_) return kSoundNotOpen;
        // The file position is the only record of progress. With 10000 bytes of data and 4096-byte
        // chunks the calls give 4096, 4096, 1808 and then 0; whatever follows the data chunk is
        // not read as sound.
        const off_t position = ftello(file_);
        if (position < 0) return kSoundOk;
        // What is left of the data chunk.
        const std::int64_t end = static_cast<std::int64_t>(dataOffset_) + pcmByteCount_;
        const std::int64_t left = end - static_cast<std::int64_t>(position);
        if (left <= 0 || length == 0) return kSoundOk;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(left, length));
        bytes = static_cast<std::uint32_t>(std::fread(pcm_.get(), 1, wanted, file_));
        return kSoundOk;
    }
    if (decoderKind_ == kDecoderOgg) {
        if (!vorbisInfo_) return kSoundNotOpen;
        bytes = DecodeOgg(&ogg_, pcm_.get(), length, channels_);
        return kSoundOk;
    }
    return kSoundBadFormat;
}

std::int32_t SoundData::RewindDecoder() {
    if (!file_ && !vorbisInfo_) return kSoundNotOpen;
    if (decoderKind_ == kDecoderOgg) {
        const VorbisFileTable& table = GetVorbisFileTable();
        if (!table.bound || !table.rawSeek) return kSoundDecoderUnbound;
        if (vorbisInfo_) table.rawSeek(&ogg_, 0);
        return kSoundOk;
    }
    if (file_) {
        std::clearerr(file_);
        fseeko(file_, dataOffset_, SEEK_SET);
    }
    return kSoundOk;
}

// For WAV the offset should be a multiple of the block size, or the next Decode starts inside a
// frame.
std::int32_t SoundData::SeekDecoder(std::int32_t offset) {
    if (!file_ && !vorbisInfo_) return kSoundNotOpen;
    if (decoderKind_ == kDecoderOgg) {
        const VorbisFileTable& table = GetVorbisFileTable();
        if (!table.bound || !table.rawSeek) return kSoundDecoderUnbound;
        if (vorbisInfo_) table.rawSeek(&ogg_, offset);
        return kSoundOk;
    }
    if (file_) {
        std::clearerr(file_);
        fseeko(file_, static_cast<off_t>(dataOffset_) + offset, SEEK_SET);
    }
    return kSoundOk;
}

std::int32_t SoundData::DecodeAll(const Core::String& path) {
    const std::int32_t opened = Open(path);
    if (opened != kSoundOk) return opened;
    return decoderKind_ == kDecoderOgg ? DecodeAllOgg() : DecodeAllWave();
}

// pcm_ and the format fields stay, so decoded samples can still be uploaded once the file is
// closed.
std::int32_t SoundData::CloseFile() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    ClearDecoder();
    return kSoundOk;
}

void SoundData::ClearDecoder() {
    // vorbisInfo_ is nulled at the end, so a repeated call does nothing.
    if (!vorbisInfo_) return;
    const VorbisFileTable& table = GetVorbisFileTable();
    // An open decoder is always released, even after the table's entries were emptied.
    if (table.clear) {
        table.clear(&ogg_);
    } else {
        ov_clear(&ogg_);
    }
    ogg_ = OggVorbis_File{};
    vorbisInfo_ = nullptr;
}

void SoundData::FreePcm() {
    pcm_.reset();
    pcmCapacity_ = 0;
}

void SoundData::ClearFormatFields() {
    layout_ = kLayoutPcm;
    formatTag_ = 0;
    channels_ = 0;
    sampleRate_ = 0;
    bytesPerSecond_ = 0;
    blockSize_ = 0;
    bitsPerSample_ = 0;
    extensionSize_ = 0;
    validBitsPerSample_ = 0;
    channelMask_ = 0;
    std::fill(std::begin(subFormat_), std::end(subFormat_), 0);
}

// Does not release an open Ogg decoder: Open and Unload call ClearDecoder first. chunkSize_,
// alFormat_ and buffers_ are left as they are.
void SoundData::ResetFormat() {
    FreePcm();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    pcmByteCount_ = 0;
    duration_ = 0.0;
    dataOffset_ = 0;
    ClearFormatFields();
}

// OpenAL refuses to delete a buffer that a source still holds, so instances must be unbound from
// this sound first.
void SoundData::Unload() {
    if (!buffers_.empty()) AL::DeleteBuffers(static_cast<std::uint32_t>(buffers_.size()), buffers_.data());
    buffers_.clear();
    fileName_.clear();
    ClearDecoder();
    ResetFormat();
}

std::int32_t SoundData::ChooseFormat() {
    if (!file_ && !vorbisInfo_) return kSoundNotOpen;
    const bool eightBit = bitsPerSample_ == 8;
    const bool sixteenBit = bitsPerSample_ == 16;
    const char* name = nullptr;
    if (decoderKind_ == kDecoderOgg) {
        switch (channels_) {
            case 1: name = "AL_FORMAT_MONO16"; break;
            case 2: name = "AL_FORMAT_STEREO16"; break;
            case 4: name = "AL_FORMAT_QUAD16"; break;
            case 6: name = "AL_FORMAT_51CHN16"; break;
            default: break;
        }
    } else if (layout_ == kLayoutPcm) {
        // Anything other than 8 bits is taken as 16 here, so bitsPerSample_ must already be
        // limited to those two.
        if (channels_ == 1) name = eightBit ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        if (channels_ == 2) name = eightBit ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        if (channels_ == 4 && sixteenBit) name = "AL_FORMAT_QUAD16";
    } else if (layout_ == kLayoutExtensible) {
        // The channel mask must match exactly.
        struct Row {
            std::uint16_t channels;
            std::uint32_t mask;
            const char* name;
        };
        // Six channels with mask 0x3F at 16 bits give AL_FORMAT_51CHN16; with another mask they
        // match no row and end in kSoundBadFormat.
        static const Row kSixteenBitRows[] = {
            {2, 0x30, "AL_FORMAT_REAR16"},  {4, 0x33, "AL_FORMAT_QUAD16"},  {6, 0x3F, "AL_FORMAT_51CHN16"},
            {7, 0x13F, "AL_FORMAT_61CHN16"}, {8, 0x63F, "AL_FORMAT_71CHN16"},
        };
        if (channels_ == 1 && channelMask_ == 0x4) name = eightBit ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
        if (channels_ == 2 && channelMask_ == 0x3) name = eightBit ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
        for (const Row& row : kSixteenBitRows)
            if (sixteenBit && channels_ == row.channels && channelMask_ == row.mask) name = row.name;
    }
    if (!name) return kSoundBadFormat;
    alFormat_ = AL::GetEnumValue(name);
    return kSoundOk;
}

// The old buffer and its sizes are replaced only once the new allocation has succeeded, so a false
// return leaves them in use. The size should cover whole frames, since Decode does not round it.
bool SoundData::AllocateChunkBuffer(std::uint32_t bytes) {
    if (bytes == 0 || bytes > kMaxDecodedBytes) return false;
    std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[bytes]);
    if (!chunk) return false;
    pcm_ = std::move(chunk);
    pcmCapacity_ = bytes;
    chunkSize_ = bytes;
    return true;
}

}  // namespace Sound
