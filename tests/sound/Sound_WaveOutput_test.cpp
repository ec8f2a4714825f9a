// A sound played through the engine is really heard: OpenAL Soft's wave backend writes the mix to
// a file (see wave_output.conf), which the test reads back and measures.
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sound_EngineTestSupport.h"
#include "Sound_TestFiles.h"

namespace {

using namespace SoundTest;
using Sound::SoundData;
using Sound::SoundEngine;

// Plays a generated one-second 440 Hz tone through the real engine, then judges what the output
// device wrote. The engine lives in an inner block and is shut down there, because the written
// file is complete only after the device closes. The file is then decoded through SoundData, the
// same class the engine loads sounds with, and its samples go to MeasureFrequency and TonePower.
// Pitch, audible length and freedom from other tones are checked separately.
[[maybe_unused]] const ::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Frequency from the rising zero crossings between the first and the last loud sample.
double MeasureFrequency(const std::vector<std::int16_t>& samples, std::uint32_t rate, double& loudSeconds) {
    constexpr int kLoud = 2000;
    // The size stands for "no loud sample yet". Silent or empty input leaves first at the size and
    // last at 0, so both results come out as 0.
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < kLoud) continue;
        if (first == samples.size()) first = i;
        last = i;
    }
    loudSeconds = first < last ? static_cast<double>(last - first) / rate : 0.0;
    if (first >= last) return 0.0;
    std::size_t crossings = 0;
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // N rising crossings enclose N - 1 whole periods: 441 crossings spread over 48000 samples at a
    // rate of 48000 give 440 Hz.
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(lastCrossing - firstCrossing);
}

TEST(SoundEngineOutput, A440HzSoundAppearsInTheWrittenFileAt440Hz) {
    const char* output = std::getenv("SOUND_WAVE_FILE");
    ASSERT_NE(output, nullptr);
    const std::string tone = TempPath("a440.wav");
    WaveFormat format;
    format.rate = 22050;
    ASSERT_TRUE(WriteFile(tone, SimpleWave(format, ToneWave16({440.0}, 22050, 1.0))));
    {
        SoundEngine engine;
        ASSERT_TRUE(engine.Initialize(-1, 30));
        SoundData* data = engine.LoadSound(tone, 0.0f);
        ASSERT_NE(data, nullptr);
        Sound::SoundInstance* instance = engine.CreateInstance(data, true, false);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(engine.Play(instance));
        ASSERT_TRUE(WaitUntil([&] { return !engine.IsActive(instance); }));
        engine.Shutdown();  // closing the device completes the file
    }

    SoundData written;
    ASSERT_EQ(written.DecodeAll(output), Sound::kSoundOk);
    // MeasureFrequency treats neighbouring samples as neighbours in time, so interleaved channels
    // would spoil its result.
    ASSERT_EQ(written.GetChannels(), 1);
    ASSERT_EQ(written.GetBitsPerSample(), 16);
    const std::vector<std::int16_t> samples = ToSamples(written.GetPcmData(), written.GetPcmByteCount());
    double loudSeconds = 0.0;
    const double frequency = MeasureFrequency(samples, written.GetSampleRate(), loudSeconds);
    EXPECT_NEAR(frequency, 440.0, 2.0);
    EXPECT_NEAR(loudSeconds, 1.0, 0.05);
    const double power440 = TonePower(samples, 1, 0, 440.0, written.GetSampleRate());
    // Counting crossings cannot show weaker tones mixed into the sound, so 440 Hz must also
    // outweigh each of these by more than a hundred times.
    for (double other : {220.0, 330.0, 550.0, 880.0})
        EXPECT_GT(power440, 100.0 * TonePower(samples, 1, 0, other, written.GetSampleRate())) << other;
}

}  // namespace
