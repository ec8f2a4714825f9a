/*
 * Turns Ogg Vorbis files into 16-bit little-endian PCM through the vorbisfile library. The
 * library's functions are reached through one process-wide table, which BindVorbisFile has to fill
 * before OpenOgg will open anything. OpenOgg hands the decoder a stdio file with the callbacks
 * defined here, checks the stream and fills in the format fields; DecodeAllOgg then drains the
 * decoder piece by piece through DecodeOgg and leaves one block of whole frames for upload.
 */
#include "sound/Sound_OggReader.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "core/Core_Path.h"
#include "sound/Sound_SoundData.h"

namespace Sound {

namespace {

VorbisFileTable g_vorbisFile;

constexpr int kLittleEndian = 0;
constexpr int kSixteenBitWords = 2;
constexpr int kSigned = 1;
// vorbisfile reads -1 as the whole file when asked for a total, and as the current section when
// asked for the stream info.
constexpr int kWholeStream = -1;
constexpr std::uint16_t kSurroundChannels = 6;

// Vorbis orders 5.1 as front left, centre, front right, rear left, rear right, LFE; OpenAL wants
// front left, front right, centre, LFE, rear left, rear right.
constexpr int kSurroundOrder[kSurroundChannels] = {0, 2, 1, 5, 3, 4};

void ReorderSurround(std::uint8_t* buffer, std::uint32_t bytes) {
    constexpr std::uint32_t kFrameBytes = kSurroundChannels * 2;
    for (std::uint32_t at = 0; at + kFrameBytes <= bytes; at += kFrameBytes) {
        // The frame is copied out first, because reordering in place would overwrite samples that
        // are still to be read.
        std::uint8_t old[kFrameBytes];
        std::memcpy(old, buffer + at, kFrameBytes);
        // Each entry of the table names the Vorbis position to read for that OpenAL position:
        // channel 1, front right, comes from position 2, so bytes 4 and 5 of the old frame land in
        // bytes 2 and 3.
        for (std::uint16_t channel = 0; channel < kSurroundChannels; ++channel)
            std::memcpy(buffer + at + channel * 2, old + kSurroundOrder[channel] * 2, 2);
    }
}

std::uint32_t SaturateToU32(ogg_int64_t value) {
    // vorbisfile reports a failure, such as a stream that cannot seek, as a negative total; that
    // becomes 0.
    if (value <= 0) return 0;
    if (static_cast<std::uint64_t>(value) > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

}  // namespace

VorbisFileTable& GetVorbisFileTable() { return g_vorbisFile; }

void BindVorbisFile() {
    if (g_vorbisFile.bound) return;
    g_vorbisFile.clear = &ov_clear;
    g_vorbisFile.read = &ov_read;
    g_vorbisFile.rawSeek = &ov_raw_seek;
    g_vorbisFile.bitrate = &ov_bitrate;
    g_vorbisFile.pcmTotal = &ov_pcm_total;
    g_vorbisFile.timeTotal = &ov_time_total;
    g_vorbisFile.info = &ov_info;
    g_vorbisFile.comment = &ov_comment;
    g_vorbisFile.openCallbacks = &ov_open_callbacks;
    g_vorbisFile.callbacks.read_func = &FileRead;
    g_vorbisFile.callbacks.seek_func = &FileSeek;
    // With a close callback set, clearing the decoder also closes the file, so nobody else may
    // close it after a successful open.
    g_vorbisFile.callbacks.close_func = &FileClose;
    g_vorbisFile.callbacks.tell_func = &FileTell;
    g_vorbisFile.bound = true;
}

// Only the flag drops. OpenOgg refuses new files from then on, but the pointers stay, so a decoder
// that is already open can still be read and cleared.
void UnbindVorbisFile() { g_vorbisFile.bound = false; }

void ClearUnboundVorbisFileTable() {
    if (!g_vorbisFile.bound) g_vorbisFile = VorbisFileTable{};
}

std::size_t FileRead(void* buffer, std::size_t size, std::size_t count, void* source) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(source));
}

// The whole 64-bit offset: a file past 2 GiB must not seek somewhere else.
int FileSeek(void* source, ogg_int64_t offset, int origin) {
    // Where off_t is 64 bits wide, this refuses nothing; where it is narrower, it stops the cast
    // below from cutting the offset.
    if (offset < std::numeric_limits<off_t>::min() || offset > std::numeric_limits<off_t>::max()) return -1;
    return fseeko(static_cast<std::FILE*>(source), static_cast<off_t>(offset), origin);
}

int FileClose(void* source) { return std::fclose(static_cast<std::FILE*>(source)); }

long FileTell(void* source) {
    const off_t position = ftello(static_cast<std::FILE*>(source));
    // long can be narrower than off_t, and a cut position would mislead the decoder. The -1 of a
    // failed ftello passes through unchanged.
    if (position > std::numeric_limits<long>::max()) return -1;
    return static_cast<long>(position);
}

std::uint32_t DecodeOgg(OggVorbis_File* decoder, std::uint8_t* buffer, std::uint32_t length,
                        std::uint16_t channels) {
    const VorbisFileTable& table = g_vorbisFile;
    if (!decoder || !buffer || !table.read) return 0;
    std::uint32_t total = 0;
    // One read returns only a small part of the request, so the loop goes on until the buffer is
    // full or the stream gives no more. A result below the length is how DecodeAllOgg recognises
    // the end.
    while (total < length) {
        // The decoder takes an int, while the length may be any 32-bit value.
        const int request = static_cast<int>(std::min<std::uint32_t>(length - total, INT_MAX));
        int section = 0;
        const long got = table.read(decoder, reinterpret_cast<char*>(buffer + total), request, kLittleEndian,
                                    kSixteenBitWords, kSigned, &section);
        // End of stream, a hole or a read error: hand back what there is.
        if (got <= 0 || got > request) break;
        total += static_cast<std::uint32_t>(got);
    }
    // Done once over everything read, so the buffer has to begin at a frame boundary. A second run
    // over the same bytes would scramble the channels.
    if (channels == kSurroundChannels) ReorderSurround(buffer, total);
    return total;
}

// ---------------------------------------------------------------------------------------------
// The Ogg Vorbis side of SoundData

std::int32_t SoundData::OpenOgg(const Core::String& path) {
    const VorbisFileTable& table = g_vorbisFile;
    if (!table.bound || !table.openCallbacks || !table.info) return kSoundDecoderUnbound;
    std::FILE* file = std::fopen(Core::ResolvePath(path.ToStd()).c_str(), "rb");
    if (!file) return kSoundCannotOpen;
    if (table.openCallbacks(file, &ogg_, nullptr, 0, table.callbacks) != 0) {
        // A refused stream is not closed by the decoder.
        std::fclose(file);
        ogg_ = OggVorbis_File{};
        return kSoundBadFormat;
    }
    vorbis_info* info = table.info(&ogg_, kWholeStream);
    if (!info) {
        table.clear(&ogg_);  // closes the file
        ogg_ = OggVorbis_File{};
        return kSoundBadFormat;
    }
    // The info belongs to the decoder and is valid only until the decoder is cleared.
    vorbisInfo_ = info;

    // The decoder owns the file from here on.
    layout_ = kLayoutPcm;
    // These limits keep the narrow fields below from overflowing: 255 channels give a block of 510
    // bytes, which fits in 16 bits.
    if (info->channels < 1 || info->channels > 255 || info->rate < 1 ||
        info->rate > static_cast<long>(kMaxSampleRate)) {
        ClearDecoder();
        ResetFormat();
        return kSoundBadFormat;
    }
    channels_ = static_cast<std::uint16_t>(info->channels);
    sampleRate_ = static_cast<std::uint32_t>(info->rate);
    bitsPerSample_ = 16;
    blockSize_ = static_cast<std::uint16_t>(channels_ * 2);
    // For 44100 Hz stereo the block is 4 bytes and this is 176400.
    bytesPerSecond_ = static_cast<std::uint32_t>(blockSize_) * sampleRate_;
    const double seconds = table.timeTotal ? table.timeTotal(&ogg_, kWholeStream) : 0.0;
    duration_ = seconds > 0.0 ? seconds : 0.0;
    const ogg_int64_t frames = table.pcmTotal ? table.pcmTotal(&ogg_, kWholeStream) : 0;
    // Saturated rather than wrapped: an enormous file must still stream, never decode whole.
    const std::uint32_t clampedFrames = SaturateToU32(frames);
    const std::uint64_t bytes = static_cast<std::uint64_t>(clampedFrames) * blockSize_;
    // Three seconds of that sound are 132300 frames or 529200 bytes. Anything past 32 bits stays
    // at 4294967295.
    pcmByteCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
    dataOffset_ = 0;
    SeekDecoder(0);

    const std::int32_t chosen = ChooseFormat();
    if (chosen != kSoundOk) {
        ClearDecoder();
        ResetFormat();
        return chosen;
    }
    fileName_ = path;
    return kSoundOk;
}

std::int32_t SoundData::DecodeAllOgg() {
    // One second of sound per piece; the pieces are joined once the length is known.
    const std::uint32_t pieceLength = bytesPerSecond_;
    std::vector<std::unique_ptr<std::uint8_t[]>> pieces;
    std::vector<std::uint32_t> counts;
    std::uint64_t total = 0;
    for (;;) {
        std::unique_ptr<std::uint8_t[]> piece(new (std::nothrow) std::uint8_t[pieceLength]);
        // Running out of memory ends the loop with no piece, or with a full one last, and the
        // check below takes either as incomplete.
        if (!piece) break;
        const std::uint32_t count = DecodeOgg(&ogg_, piece.get(), pieceLength, channels_);
        total += count;
        pieces.push_back(std::move(piece));
        counts.push_back(count);
        if (total > kMaxDecodedBytes || count != pieceLength) break;
    }
    // Only a short last piece proves that the end was reached. A sound of 2.5 seconds at 176400
    // bytes per second gives 176400, 176400 and 88200; one of exactly 2 seconds needs a third,
    // empty piece.
    const bool complete = !counts.empty() && counts.back() != pieceLength;
    if (!complete || total > kMaxDecodedBytes) {
        CloseFile();
        ResetFormat();
        return kSoundBadFormat;
    }
    // Whole frames only: OpenAL refuses a buffer that ends inside a frame.
    const std::uint32_t usable = static_cast<std::uint32_t>(total - total % blockSize_);
    std::unique_ptr<std::uint8_t[]> whole(new (std::nothrow) std::uint8_t[usable > 0 ? usable : 1]);
    if (!whole) {
        CloseFile();
        ResetFormat();
        return kSoundBadFormat;
    }
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < pieces.size() && at < usable; ++i) {
        // The last piece may be cut, so that the bytes of an unfinished frame are left out.
        const std::uint32_t take = std::min(counts[i], usable - at);
        std::memcpy(whole.get() + at, pieces[i].get(), take);
        at += take;
    }
    pcm_ = std::move(whole);
    pcmCapacity_ = usable;
    // Replaces the size OpenOgg worked out from the stream's stated length with what was really
    // decoded.
    pcmByteCount_ = usable;
    // The format fields are not reset on this path, because UploadWhole still needs the format,
    // sample rate and block size.
    CloseFile();
    return kSoundOk;
}

}  // namespace Sound
