// The game's own sounds, as shipped in the source tree's Resources/ (made by
// tools/make_sounds.py), opened through the engine's reader by the paths the game's levels use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Sound_TestFiles.h"
#include "sound/Internal_OpenAL.h"
#include "sound/Sound_OggReader.h"
#include "sound/Sound_SoundData.h"

namespace {

struct GameSound {
    const char* path;  // as the game builds it after the executable's folder
    std::uint16_t channels;
    double minSeconds;
    double maxSeconds;
    bool loops;
};

// Music is stereo; effects are mono, so that a positional sound (the arrow) is placed in space.
const GameSound kGameSounds[] = {
    {"\\Resources\\MyJukeBoxes\\JukeBox0\\Main_music.ogg", 2, 60.0, 90.0, true},
    {"\\Resources\\MyJukeBoxes\\JukeBox0\\menu_button_click.ogg", 1, 0.05, 1.0, false},
    {"\\Resources\\Sounds\\die_sfx.ogg", 1, 0.5, 5.0, false},
    {"\\Resources\\Sounds\\footstep.ogg", 1, 0.05, 0.5, false},
    {"\\Resources\\Sounds\\arrow.ogg", 1, 0.2, 2.0, false},
    {"\\Resources\\Sounds\\level_bgm.ogg", 2, 60.0, 90.0, true},
    {"\\Resources\\Sounds\\girl_fall.ogg", 1, 0.5, 5.0, false},
    {"\\Resources\\Sounds\\boulder_push.ogg", 1, 0.5, 2.0, true},
    {"\\Resources\\Sounds\\checkpoint.ogg", 1, 0.3, 4.0, false},
    {"\\Resources\\Sounds\\button.ogg", 1, 0.05, 1.0, false},
};

std::string SourceDir() {
    if (const char* dir = std::getenv("TAVRIN_SOURCE_DIR")) return dir;
#ifdef TAVRIN_TEST_SOURCE_DIR
    return TAVRIN_TEST_SOURCE_DIR;
#else
    return {};
#endif
}

// The size of the sample-to-sample steps of one channel that only one step in a hundred exceeds.
int StepPercentile99(const std::vector<std::int16_t>& samples, int channels, int channel) {
    std::vector<int> steps;
    for (std::size_t i = channel + channels; i < samples.size(); i += channels) {
        steps.push_back(std::abs(samples[i] - samples[i - channels]));
    }
    if (steps.empty()) return 0;
    const std::size_t at = steps.size() * 99 / 100;
    std::nth_element(steps.begin(), steps.begin() + at, steps.end());
    return steps[at];
}

TEST(GameSounds, EveryShippedSoundDecodesToAnAudibleUnclippedSignalInItsLayout) {
    const std::string source = SourceDir();
    ASSERT_FALSE(source.empty()) << "TAVRIN_SOURCE_DIR must name the source tree";
    Sound::BindVorbisFile();
    for (const GameSound& sound : kGameSounds) {
        SCOPED_TRACE(sound.path);
        Sound::SoundData data;
        ASSERT_EQ(data.DecodeAll(source + sound.path), Sound::kSoundOk);
        EXPECT_EQ(data.GetDecoderKind(), Sound::kDecoderOgg);
        ASSERT_EQ(data.GetChannels(), sound.channels);
        EXPECT_EQ(data.GetSampleRate(), 44100u);
        EXPECT_EQ(data.GetALFormat(),
                  Sound::AL::GetEnumValue(sound.channels == 1 ? "AL_FORMAT_MONO16" : "AL_FORMAT_STEREO16"));
        EXPECT_GE(data.GetDuration(), sound.minSeconds);
        EXPECT_LE(data.GetDuration(), sound.maxSeconds);

        const std::vector<std::int16_t> samples = SoundTest::ToSamples(data.GetPcmData(), data.GetPcmByteCount());
        const std::size_t frames = samples.size() / sound.channels;
        ASSERT_EQ(frames * sound.channels * 2, data.GetPcmByteCount());
        EXPECT_NEAR(static_cast<double>(frames) / 44100.0, data.GetDuration(), 0.001);

        for (int c = 0; c < sound.channels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            int peak = 0;
            double energy = 0.0;
            for (std::size_t i = c; i < samples.size(); i += sound.channels) {
                peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
                energy += static_cast<double>(samples[i]) * samples[i];
            }
            const double rmsDb = 20.0 * std::log10(std::sqrt(energy / frames) / 32768.0);
            const double peakDb = 20.0 * std::log10(peak / 32768.0);
            EXPECT_LT(peakDb, -1.0) << "peaks keep a decibel of headroom";
            EXPECT_GT(rmsDb, -40.0) << "not silent";
            if (sound.loops) {
                // Played end to start, the last frame runs into the first like any other step.
                const int seam = std::abs(samples[c] - samples[samples.size() - sound.channels + c]);
                EXPECT_LE(seam, StepPercentile99(samples, sound.channels, c));
            }
        }
    }
}

}  // namespace
