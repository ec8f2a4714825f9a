// What a two-song playlist with a cross-fade really plays: OpenAL Soft's wave backend writes the
// mix into a file (mono, 16 bits), whose level envelope is measured and drawn into a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <stb_image_write.h>

#include "Tavrin_GameRunner.h"
#include "sound/Sound_SoundData.h"
#include "tavrin/Tavrin_JukeBox.h"

namespace Tavrin::testing {
namespace {

Core::String Shipped(const char* relative) {
    return Core::String((std::string(TAVRIN_TEST_SOURCE_DIR) + "/" + relative).c_str());
}

// RMS per window of `windowSeconds`, in 0..1.
std::vector<double> Envelope(const std::uint8_t* pcm, std::uint32_t bytes, std::uint32_t rate, double windowSeconds) {
    const std::size_t count = bytes / 2;
    const std::size_t window = static_cast<std::size_t>(rate * windowSeconds);
    std::vector<double> envelope;
    for (std::size_t start = 0; start + window <= count; start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) {
            const std::int16_t sample = static_cast<std::int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
            sum += (sample / 32768.0) * (sample / 32768.0);
        }
        envelope.push_back(std::sqrt(sum / window));
    }
    return envelope;
}

// One column per window, white bars on black, scaled to the loudest window.
void Plot(const std::vector<double>& envelope, const std::string& path) {
    const int width = static_cast<int>(envelope.size()), height = 200;
    if (width == 0) return;
    const double top = *std::max_element(envelope.begin(), envelope.end());
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(width * height), 0);
    for (int x = 0; x < width; ++x) {
        const int bar = top > 0 ? static_cast<int>(envelope[x] / top * (height - 1)) : 0;
        for (int y = 0; y < bar; ++y) picture[static_cast<std::size_t>((height - 1 - y) * width + x)] = 255;
    }
    stbi_write_png(path.c_str(), width, height, 1, picture.data(), width);
}

TEST(JukeBoxWave, ATwoSongPlaylistCrossFadesInTheWrittenMix) {
    const char* output = std::getenv("SOUND_WAVE_FILE");
    ASSERT_NE(output, nullptr);
    constexpr float kFade = 1.0f;
    double first = 0.0, second = 0.0;
    {
        GameRunner runner;
        runner.RunFrame();
        Core::RefPtr<JukeBox> jukebox(TAV_NEW JukeBox(
            {Shipped("Resources/Sounds/checkpoint.ogg"), Shipped("Resources/Sounds/die_sfx.ogg")}));
        ASSERT_EQ(jukebox->GetSongs().size(), 2u);
        first = jukebox->GetSongs()[0]->GetDuration();
        second = jukebox->GetSongs()[1]->GetDuration();
        jukebox->SetFadeTimeValue(kFade);
        ASSERT_TRUE(jukebox->PlayTrack(0));
        // The jukebox runs on the real clock here, as the game's frames would drive it.
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000 && (jukebox->GetCurrentInstance() || jukebox->GetFadingInstance()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = std::chrono::steady_clock::now();
            jukebox->Update(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        EXPECT_EQ(jukebox->GetCurrentInstance(), nullptr);
        jukebox.Release();
    }   // the game's shutdown closes the device, which completes the file

    Sound::SoundData written;
    ASSERT_EQ(written.DecodeAll(output), Sound::kSoundOk);
    ASSERT_EQ(written.GetChannels(), 1);
    constexpr double kWindow = 0.05;
    const std::vector<double> envelope =
        Envelope(written.GetPcmData(), written.GetPcmByteCount(), written.GetSampleRate(), kWindow);
    const char* shots = std::getenv("TAVRIN_SCREENSHOT_DIR");
    Plot(envelope, std::string(shots ? shots : ".") + "/jukebox_crossfade_envelope.png");
    ASSERT_FALSE(envelope.empty());
    const double top = *std::max_element(envelope.begin(), envelope.end());
    std::size_t begin = 0, end = envelope.size();
    while (begin < envelope.size() && envelope[begin] < top * 0.01) ++begin;
    while (end > begin && envelope[end - 1] < top * 0.01) --end;
    const double span = (end - begin) * kWindow;
    // Back to back the songs would last first + second; the fade overlaps them by about 1 s.
    EXPECT_LT(span, first + second - 0.5 * kFade) << "span " << span;
    // The first song fades in: its first tenth of a second is quieter than its second half-second.
    double start = 0.0, later = 0.0;
    for (std::size_t i = begin; i < begin + 2; ++i) start += envelope[i];
    for (std::size_t i = begin + 12; i < begin + 14; ++i) later += envelope[i];
    EXPECT_LT(start, later);
}

}  // namespace
}  // namespace Tavrin::testing
