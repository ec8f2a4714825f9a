#pragma once
// Sound files made by the tests: RIFF/WAVE files assembled chunk by chunk (so that broken
// headers are easy to build), Ogg Vorbis files encoded with libvorbisenc, tones, and a tone
// detector.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace SoundTest {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& bytes, std::uint16_t value);
void PutU32(Bytes& bytes, std::uint32_t value);

struct WaveFormat {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    std::uint32_t mask = 0;  // extensible only
    // 0: the consistent value.
    std::uint16_t block = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint32_t size = 0;  // fmt chunk size; 0: 16 for PCM, 40 for extensible
};

// The body of a fmt chunk, padded or cut to `format.size` bytes.
Bytes FormatBody(const WaveFormat& format);
// A chunk: id, little-endian size (or `declaredSize` when not ~0u), body and its pad byte.
Bytes Chunk(const char* id, const Bytes& body, std::uint32_t declaredSize = ~0u);
// "RIFF", the size of what follows, "WAVE" and the chunks.
Bytes Riff(std::initializer_list<Bytes> chunks, const char* riff = "RIFF", const char* wave = "WAVE");
// A plain file of one fmt and one data chunk.
Bytes SimpleWave(const WaveFormat& format, const Bytes& pcm);

// Deterministic PCM: every byte depends on its position.
Bytes PatternPcm(std::size_t count);
// Interleaved 16-bit little-endian sine tones, one frequency per channel.
Bytes ToneWave16(const std::vector<double>& frequencies, std::uint32_t rate, double seconds, double amplitude = 0.5);
std::vector<std::int16_t> ToSamples(const std::uint8_t* bytes, std::size_t count);

// Encodes one sine tone per channel (in Vorbis channel order) into an Ogg Vorbis file.
bool WriteOggTones(const std::string& path, const std::vector<double>& frequencies, std::uint32_t rate,
                   double seconds);

bool WriteFile(const std::string& path, const Bytes& bytes);
// A fresh folder for this test process.
const std::string& TempDir();
std::string TempPath(const std::string& name);

// Power of one frequency in channel `channel` of interleaved 16-bit samples (Goertzel).
double TonePower(const std::vector<std::int16_t>& samples, int channels, int channel, double frequency,
                 std::uint32_t rate);
// The frequency among `candidates` with the most power in that channel.
double StrongestTone(const std::vector<std::int16_t>& samples, int channels, int channel,
                     const std::vector<double>& candidates, std::uint32_t rate);

}  // namespace SoundTest
