// The engine where OpenAL cannot open any device (the wave backend with no file to write).
#include "sound/Sound_Engine.h"

#include <gtest/gtest.h>

#include "Sound_EngineTestSupport.h"
#include "Sound_TestFiles.h"

namespace {

using namespace SoundTest;
using Sound::SoundEngine;

// Takes one engine through repeated failed starts and then through loading, playing and listener
// calls, checking that each reports failure by its return value and that no instance, loaded sound
// or thread is left behind.
[[maybe_unused]] const ::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

TEST(SoundEngineWithoutDevice, InitializeFailsAndUndoesEveryStep) {
    const std::string path = TempPath("nodevice.wav");
    // The wave file is valid and really on disk, so the null results further down cannot be blamed
    // on a missing file.
    ASSERT_TRUE(WriteFile(path, SimpleWave(WaveFormat{}, PatternPcm(200))));
    SoundEngine engine;
    // The same engine is tried three times: a failed start must leave nothing that changes the
    // next attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(engine.Initialize(-1, 30));
        EXPECT_FALSE(engine.IsReady());
        EXPECT_FALSE(engine.HasStreamingThread());
        EXPECT_TRUE(engine.GetOpenDeviceName().empty());
        EXPECT_EQ(engine.GetInstanceCount(), 0u);
        EXPECT_EQ(engine.GetSpeedOfSound(), 0.0f);
    }
    // The game runs on without sound: everything fails softly.
    Sound::SoundData* data = engine.LoadSound(path, 0.0f);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(engine.OpenStream(path, 0.5f, 2), nullptr);
    EXPECT_EQ(engine.GetLoadedCount(), 0u);
    Sound::SoundData unloaded;
    EXPECT_EQ(engine.CreateInstance(&unloaded, false, false), nullptr);
    EXPECT_FALSE(engine.Play(nullptr));
    EXPECT_FALSE(engine.SetListenerGain(0.5f));
    engine.DestroyAll();
    engine.Shutdown();
}

}  // namespace
