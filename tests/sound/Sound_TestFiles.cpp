/*
 * Builds the sound files that the tests read and measures the sound that comes back. For WAVE,
 * FormatBody turns a WaveFormat into header bytes, Chunk frames a body, Riff joins the chunks into
 * a file image and WriteFile stores it; each stage yields plain bytes that a test can bend before
 * the next. For Ogg, WriteOggTones runs the Vorbis encoder and writes its pages straight to disk.
 * TonePower and StrongestTone then tell which tone a decoded channel carries.
 */
#include "Sound_TestFiles.h"

#include <ogg/ogg.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace SoundTest {

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void PutU16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

Bytes FormatBody(const WaveFormat& format) {
    // Fields left at 0 are derived: 16-bit stereo at 8000 Hz gives a block of 4 and 32000 bytes
    // per second. An explicit block also enters the derived byte rate.
    const std::uint16_t block =
        format.block ? format.block : static_cast<std::uint16_t>(format.channels * (format.bits / 8));
    const std::uint32_t bytesPerSecond = format.bytesPerSecond ? format.bytesPerSecond : block * format.rate;
    Bytes body;
    PutU16(body, format.tag);
    PutU16(body, format.channels);
    PutU32(body, format.rate);
    PutU32(body, bytesPerSecond);
    PutU16(body, block);
    PutU16(body, format.bits);
    const std::uint32_t size = format.size ? format.size : (format.tag == 0xFFFE ? 40u : 16u);
    // The extension is 22 bytes: 2 for the valid bits, 4 for the mask and 16 for the GUID. With
    // the 16 base bytes and this 2-byte count that makes 40, the default extensible size.
    if (size >= 18) PutU16(body, static_cast<std::uint16_t>(format.tag == 0xFFFE ? 22 : 0));
    if (format.tag == 0xFFFE) {
        PutU16(body, format.bits);
        PutU32(body, format.mask);
        // KSDATAFORMAT_SUBTYPE_PCM
        static const std::uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), kPcmGuid, kPcmGuid + 16);
    }
    body.resize(size, 0);
    return body;
}

Bytes Chunk(const char* id, const Bytes& body, std::uint32_t declaredSize) {
    Bytes chunk(id, id + 4);
    PutU32(chunk, declaredSize == ~0u ? static_cast<std::uint32_t>(body.size()) : declaredSize);
    chunk.insert(chunk.end(), body.begin(), body.end());
    // The pad byte keeps the next chunk on an even offset and is not counted in the size: a 9-byte
    // body gives 8 + 9 + 1 = 18 bytes with 9 in the size field.
    if (body.size() % 2 != 0) chunk.push_back(0);
    return chunk;
}

Bytes Riff(std::initializer_list<Bytes> chunks, const char* riff, const char* wave) {
    Bytes inner(wave, wave + 4);
    for (const Bytes& chunk : chunks) inner.insert(inner.end(), chunk.begin(), chunk.end());
    Bytes file(riff, riff + 4);
    // Counts the form type and the chunks but not the 8 bytes before them, as RIFF requires.
    PutU32(file, static_cast<std::uint32_t>(inner.size()));
    file.insert(file.end(), inner.begin(), inner.end());
    return file;
}

Bytes SimpleWave(const WaveFormat& format, const Bytes& pcm) {
    return Riff({Chunk("fmt ", FormatBody(format)), Chunk("data", pcm)});
}

Bytes PatternPcm(std::size_t count) {
    Bytes pcm(count);
    // Multiplying by 7 alone would repeat after 256 bytes; adding i / 251 breaks that, so byte 0
    // is 0 but byte 256 is 1, and a read from a wrong offset shows.
    for (std::size_t i = 0; i < count; ++i) pcm[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return pcm;
}

Bytes ToneWave16(const std::vector<double>& frequencies, std::uint32_t rate, double seconds, double amplitude) {
    const std::size_t frames = static_cast<std::size_t>(seconds * rate);
    Bytes pcm;
    pcm.reserve(frames * frequencies.size() * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        for (double frequency : frequencies) {
            const double value = amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(i) / rate);
            // The amplitude must not exceed 1, or the rounded value would leave the 16-bit range.
            // The unsigned cast keeps the bit pattern, so -1 is stored as FF FF.
            PutU16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767.0))));
        }
    }
    return pcm;
}

std::vector<std::int16_t> ToSamples(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::int16_t> samples(count / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

bool WriteOggTones(const std::string& path, const std::vector<double>& frequencies, std::uint32_t rate,
                   double seconds) {
    const int channels = static_cast<int>(frequencies.size());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.5f) != 0) {
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20240601);

    ogg_page page;
    ogg_packet packet;
    auto writePage = [&](const ogg_page& p) {
        std::fwrite(p.header, 1, static_cast<std::size_t>(p.header_len), out);
        std::fwrite(p.body, 1, static_cast<std::size_t>(p.body_len), out);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The three headers are flushed before any audio is queued, because Vorbis audio has to begin
    // on a fresh Ogg page.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    // Moves what the encoder has ready from blocks to packets to pages. Pageout holds back a
    // partly filled page, so the rest waits for the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
            }
        }
    };
    const long frames = static_cast<long>(seconds * rate);
    constexpr long kStep = 1024;
    // 33075 frames, for example, go in as 32 steps of 1024 and one of 307. The sine uses start +
    // i, so its phase runs on across steps without a jump.
    for (long start = 0; start < frames; start += kStep) {
        const long count = std::min(kStep, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (int channel = 0; channel < channels; ++channel)
            for (long i = 0; i < count; ++i)
                buffer[channel][i] = static_cast<float>(
                    0.5 * std::sin(2.0 * kPi * frequencies[static_cast<std::size_t>(channel)] *
                                   static_cast<double>(start + i) / rate));
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Zero samples mark the end of the input; the encoder then releases its remaining blocks,
    // which need one more drain.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    // Cleared last, since the encoder state refers to it.
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    // An empty vector still creates an empty file, without handing fwrite a possibly null pointer.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the condition, so the file is closed even after a short write.
    return std::fclose(out) == 0 && written;
}

namespace {

// Made on first use, removed with everything in it when the test process ends.
struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/tavrin-sound-XXXXXX";
        if (const char* made = mkdtemp(pattern)) path = made;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

const std::string& TempDir() {
    static const TempFolder folder;
    return folder.path;
}

std::string TempPath(const std::string& name) { return TempDir() + "/" + name; }

double TonePower(const std::vector<std::int16_t>& samples, int channels, int channel, double frequency,
                 std::uint32_t rate) {
    const double coefficient = 2.0 * std::cos(2.0 * kPi * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += static_cast<std::size_t>(channels)) {
        const double current = samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // The squared magnitude is not divided by the length, so powers compare only between equal
    // sample counts. At a quarter of the rate, the samples 1, 0, -1, 0 give 4.
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

double StrongestTone(const std::vector<std::int16_t>& samples, int channels, int channel,
                     const std::vector<double>& candidates, std::uint32_t rate) {
    double best = 0.0;
    // Lies below the power of silence, so the first candidate is taken even then; on a tie the
    // earlier one stays. The result is copied from the list, so callers can compare it exactly.
    double bestPower = -1.0;
    for (double frequency : candidates) {
        const double power = TonePower(samples, channels, channel, frequency, rate);
        if (power > bestPower) {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

}  // namespace SoundTest
