// The engine on OpenAL Soft's null device (ALSOFT_DRIVERS=null), whose sources play in real time.
#include "sound/Sound_Engine.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "Sound_EngineTestSupport.h"
#include "Sound_TestFiles.h"

namespace {

using namespace SoundTest;
using namespace std::chrono_literals;
using Sound::InstanceKind;
using Sound::SoundData;
using Sound::SoundEngine;
using Sound::SoundInstance;

// Runs the engine against a live OpenAL context and checks it from two sides: through its own
// getters, and by asking OpenAL directly for source, buffer and listener state. The fixture gives
// a test a freshly initialised engine; a typical test then writes a small wave file, loads it
// whole, split into intro and loop, or as a stream, and plays an instance of it. The streaming
// thread changes the same state in the background, so the tests sleep or poll with a bound before
// they look. The last two tests build their own engines to set shut-down and destruction against
// that thread.
[[maybe_unused]] const ::testing::Environment* const g_core = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

constexpr std::uint32_t kStreamLimit = 262144;

// The value starts at -1 because OpenAL writes nothing when it rejects a query. A bad source
// therefore shows up as a mismatch instead of passing for a zero count or AL_FALSE.
ALint SourceInt(std::uint32_t source, ALenum parameter) {
    ALint value = -1;
    alGetSourcei(source, parameter, &value);
    return value;
}

// Gives the size in bytes, which is how the tests see where a sound was split; -1 again means that
// the query was refused.
ALint BufferSize(std::uint32_t buffer) {
    ALint value = -1;
    alGetBufferi(buffer, AL_SIZE, &value);
    return value;
}

// A mono 16-bit tone of the given length.
std::string ToneFile(const std::string& name, double seconds, std::uint32_t rate = 22050) {
    const std::string path = TempPath(name);
    WaveFormat format;
    format.rate = rate;
    // ASSERT_TRUE works only in functions that return void, so a failed write is recorded here and
    // the caller goes on with a path that may not load.
    EXPECT_TRUE(WriteFile(path, SimpleWave(format, ToneWave16({440.0}, rate, seconds))));
    return path;
}

// GoogleTest builds a new fixture for each test, so no test sees another's instances, cache or
// listener values. Every count in these tests starts from a single instance, the silent one that
// Initialize creates.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<SoundEngine>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // engine without checking it again.
        ASSERT_TRUE(engine_->Initialize(-1, 30));
    }
    // Some tests return with a sound still playing and without calling Shutdown, so destroying the
    // engine has to cope with a running thread.
    void TearDown() override { engine_.reset(); }

    std::unique_ptr<SoundEngine> engine_;
};

// ---------------------------------------------------------------------------------------------
// Devices, initialisation and shut-down

TEST(SoundEngineDevices, OpensTheDefaultDeviceForMinusOneAndForAnIndexOutOfRange) {
    SoundEngine engine;
    // The device list is available before Initialize, which lets the test work out its indices
    // first.
    ASSERT_FALSE(engine.GetDeviceNames().empty());
    const std::int32_t count = static_cast<std::int32_t>(engine.GetDeviceNames().size());
    ASSERT_LT(engine.GetDefaultDeviceIndex(), count);
    const std::string defaultName = engine.GetDeviceNames()[static_cast<std::size_t>(engine.GetDefaultDeviceIndex())];
    // With one device the loop tries -1, 1, 6 and 0. The first three must fall back to the default
    // device, while 0 is a valid index and must open exactly the first name in the list. Each
    // round ends in Shutdown because Initialize refuses an engine that is already running.
    for (std::int32_t index : {-1, count, count + 5, 0}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(engine.Initialize(index, 30));
        const std::string expected = index == 0 ? engine.GetDeviceNames()[0] : defaultName;
        EXPECT_EQ(engine.GetOpenDeviceName(), expected);
        engine.Shutdown();
        EXPECT_TRUE(engine.GetOpenDeviceName().empty());
    }
}

TEST_F(SoundEngineTest, ASecondInitializeFailsAndChangesNothing) {
    EXPECT_TRUE(engine_->IsReady());
    EXPECT_EQ(engine_->GetInstanceCount(), 1u);  // the silent instance
    // The interval differs from the fixture's 30 on purpose: had the refused call stored its
    // argument, GetUpdateInterval would return 99.
    EXPECT_FALSE(engine_->Initialize(-1, 99));
    EXPECT_TRUE(engine_->IsReady());
    EXPECT_EQ(engine_->GetUpdateInterval(), 30);
    EXPECT_EQ(engine_->GetInstanceCount(), 1u);
    EXPECT_TRUE(engine_->HasStreamingThread());
}

TEST_F(SoundEngineTest, InitializeReadsTheSpeedOfSoundAndAppliesTheStoredModel) {
    // 343.3 is OpenAL's default speed of sound, so this value was read from the context; without a
    // context the engine reports 0.
    EXPECT_NEAR(engine_->GetSpeedOfSound(), 343.3f, 0.01f);
    // The engine's stored model starts as 2, which stands for the clamped inverse model in the
    // table of SetDistanceModelFollowsTheTable.
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
}

TEST_F(SoundEngineTest, ShutdownStopsTheThreadAndKeepsInstancesAndData) {
    SoundData* data = engine_->LoadSound(ToneFile("keep.wav", 0.1), 0.0f);
    ASSERT_NE(data, nullptr);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    engine_->Shutdown();
    EXPECT_FALSE(engine_->IsReady());
    EXPECT_FALSE(engine_->HasStreamingThread());
    EXPECT_EQ(engine_->GetSpeedOfSound(), 0.0f);
    // Two are the silent instance and the one created above. Shutdown takes away the context but
    // not the records, so the pointers held by the test still name listed objects.
    EXPECT_EQ(engine_->GetInstanceCount(), 2u);
    EXPECT_EQ(engine_->GetLoadedCount(), 1u);

    // Without a context and a lock everything fails softly.
    EXPECT_FALSE(engine_->Play(instance));
    EXPECT_FALSE(engine_->Stop(instance));
    EXPECT_EQ(engine_->CreateInstance(data, false, false), nullptr);
    EXPECT_FALSE(engine_->DestroyInstance(instance));
    // DestroyAll returns nothing, so the unchanged count is the only sign that it did no work.
    engine_->DestroyAll();
    EXPECT_EQ(engine_->GetInstanceCount(), 2u);
    EXPECT_EQ(engine_->LoadSound(ToneFile("late.wav", 0.1), 0.0f), nullptr);
    EXPECT_FALSE(engine_->SetListenerGain(0.5f));
    // The refused 0.5 was not stored, so the getter still gives the initial gain.
    EXPECT_EQ(engine_->GetListenerGain(), 1.0f);
    engine_->Shutdown();  // nothing more to do
}

// ---------------------------------------------------------------------------------------------
// Listener and distance model

TEST_F(SoundEngineTest, SetDistanceModelFollowsTheTable) {
    // The position in this array is the engine's own model number, so the order matters: 0 is
    // AL_NONE and 6 the clamped exponent model.
    const ALenum models[] = {AL_NONE,
                             AL_INVERSE_DISTANCE,
                             AL_INVERSE_DISTANCE_CLAMPED,
                             AL_LINEAR_DISTANCE,
                             AL_LINEAR_DISTANCE_CLAMPED,
                             AL_EXPONENT_DISTANCE,
                             AL_EXPONENT_DISTANCE_CLAMPED};
    for (std::int32_t value = 0; value < 7; ++value) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(engine_->SetDistanceModel(value));
        EXPECT_EQ(engine_->GetDistanceModel(), value);
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), models[value]);
    }
    // Outside the table: stored, OpenAL left as it was.
    for (std::int32_t value : {7, -1, 1000}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(engine_->SetDistanceModel(value));
        EXPECT_EQ(engine_->GetDistanceModel(), value);
        // The loop above ended with 6, so the clamped exponent model is what OpenAL must still
        // hold after each of these values.
        EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);
    }
}

TEST(SoundEngineDistanceModel, IsNotStoredWhenOpenALRefusesIt) {
    SoundEngine engine;  // no context: OpenAL refuses every call
    EXPECT_FALSE(engine.SetDistanceModel(3));
    EXPECT_EQ(engine.GetDistanceModel(), 2);
    // A number outside the table has no OpenAL model to apply, so no refusal is possible and it is
    // stored even without a context, unlike the 3 above.
    EXPECT_TRUE(engine.SetDistanceModel(7));
    EXPECT_EQ(engine.GetDistanceModel(), 7);
}

TEST_F(SoundEngineTest, ListenerValuesAreStoredOnlyWhenOpenALTakesThem) {
    EXPECT_TRUE(engine_->SetListenerPosition(Math::Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(engine_->GetListenerPosition(), Math::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(engine_->SetListenerGain(0.25f));
    EXPECT_EQ(engine_->GetListenerGain(), 0.25f);
    // Asking OpenAL as well proves that the gain reached the listener and was not merely
    // remembered by the engine.
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.25f);
    // OpenAL rejects a negative gain as an invalid value; the getter must go on matching what the
    // listener really uses.
    EXPECT_FALSE(engine_->SetListenerGain(-1.0f));
    EXPECT_EQ(engine_->GetListenerGain(), 0.25f);
}

// ---------------------------------------------------------------------------------------------
// Instances

TEST_F(SoundEngineTest, SettersKeepTheOldValueWhenOpenALRefusesTheNewOne) {
    SoundData* data = engine_->LoadSound(ToneFile("setters.wav", 0.1), 0.0f);
    SoundInstance* instance = engine_->CreateInstance(data, true, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsListenerRelative());
    EXPECT_EQ(SourceInt(instance->GetSource(), AL_SOURCE_RELATIVE), AL_TRUE);

    // Each pair sets a valid value and then one OpenAL rejects, and the getter must return the
    // first. For the gain that is 0.5 accepted, -1 refused, 0.5 kept.
    EXPECT_TRUE(instance->SetGain(0.5f));
    EXPECT_FALSE(instance->SetGain(-1.0f));
    EXPECT_EQ(instance->GetGain(), 0.5f);
    EXPECT_TRUE(instance->SetPitch(2.0f));
    EXPECT_FALSE(instance->SetPitch(-1.0f));
    EXPECT_EQ(instance->GetPitch(), 2.0f);
    EXPECT_TRUE(instance->SetReferenceDistance(4.0f));
    EXPECT_FALSE(instance->SetReferenceDistance(-4.0f));
    EXPECT_EQ(instance->GetReferenceDistance(), 4.0f);
    EXPECT_TRUE(instance->SetPosition(Math::Vector3(5.0f, 6.0f, 7.0f)));
    EXPECT_EQ(instance->GetPosition(), Math::Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(instance->GetSoundData(), data);

    // On a source OpenAL no longer knows, every setter fails.
    const ALuint source = instance->GetSource();
    // The source is deleted behind the engine's back. The 0.75 that follows is a legal gain, so
    // its refusal can only come from the source name, and the stored 0.5 must survive that kind of
    // failure too.
    alDeleteSources(1, &source);
    EXPECT_FALSE(instance->SetGain(0.75f));
    EXPECT_EQ(instance->GetGain(), 0.5f);
    EXPECT_FALSE(instance->SetLooping(true));
    EXPECT_FALSE(instance->IsLooping());
}

TEST_F(SoundEngineTest, CreateInstanceRefusesMissingOrEmptyDataAndLeavesNoRecord) {
    EXPECT_EQ(engine_->CreateInstance(nullptr, false, false), nullptr);
    SoundData empty;
    EXPECT_EQ(engine_->CreateInstance(&empty, false, false), nullptr);
    // Only the silent instance is left: a refused creation must not leave a half-made entry in the
    // list, where the streaming thread could come across it.
    EXPECT_EQ(engine_->GetInstanceCount(), 1u);
}

TEST_F(SoundEngineTest, DestroyInstanceFindsOnlyListedInstances) {
    SoundData* data = engine_->LoadSound(ToneFile("destroy.wav", 0.1), 0.0f);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    // This instance never went through CreateInstance, so the engine does not list it and must
    // refuse to destroy it.
    SoundInstance stranger;
    EXPECT_FALSE(engine_->DestroyInstance(&stranger));
    EXPECT_FALSE(engine_->DestroyInstance(nullptr));
    EXPECT_EQ(engine_->GetInstanceCount(), 2u);
    EXPECT_TRUE(engine_->DestroyInstance(instance));
    EXPECT_EQ(engine_->GetInstanceCount(), 1u);
    // After the first destroy the pointer is good only as an address to look up; the call must
    // fail because the list no longer holds it.
    EXPECT_FALSE(engine_->DestroyInstance(instance));
}

TEST_F(SoundEngineTest, DestroyAllFreesEveryInstanceAndEverySoundData) {
    const std::string path = ToneFile("all.wav", 0.2);
    SoundData* whole = engine_->LoadSound(path, 0.0f);
    // The same file with another intro fraction is separate data: path and fraction together
    // identify a cached sound, as the two lookups below show.
    SoundData* intro = engine_->LoadSound(path, 0.5f);
    SoundData* stream = engine_->OpenStream(path, 0.05f, 2);
    ASSERT_TRUE(whole && intro && stream);
    ASSERT_NE(engine_->CreateInstance(whole, false, true), nullptr);
    ASSERT_NE(engine_->CreateInstance(intro, false, true), nullptr);
    SoundInstance* streaming = engine_->CreateInstance(stream, false, true);
    ASSERT_NE(streaming, nullptr);
    // The stream is playing when DestroyAll runs, so its source and buffers are freed while the
    // thread is still at work on them.
    EXPECT_TRUE(engine_->Play(streaming));
    EXPECT_EQ(engine_->GetInstanceCount(), 4u);
    // The count takes in the stream although streams cannot be found through FindLoadedSound, so
    // it is not simply the size of the cache.
    EXPECT_EQ(engine_->GetLoadedCount(), 3u);
    EXPECT_EQ(engine_->FindLoadedSound(path, 0.0f), whole);
    EXPECT_EQ(engine_->FindLoadedSound(path, 0.5f), intro);

    engine_->DestroyAll();
    EXPECT_EQ(engine_->GetInstanceCount(), 0u);  // the silent instance too
    EXPECT_EQ(engine_->GetLoadedCount(), 0u);
    EXPECT_EQ(engine_->FindLoadedSound(path, 0.0f), nullptr);
    EXPECT_EQ(engine_->FindLoadedSound(path, 0.5f), nullptr);
}

TEST_F(SoundEngineTest, StaticSoundStopsBeingActiveOnceItHasPlayed) {
    SoundData* data = engine_->LoadSound(ToneFile("short.wav", 0.2), 0.0f);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBufferCount(), 1u);
    EXPECT_EQ(data->GetPcmData(), nullptr);  // the sound lives in OpenAL only
    EXPECT_FALSE(data->IsFileOpen());
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetKind(), InstanceKind::Static);
    // IsActive reports a mark that Play sets and Stop clears, while IsPlaying follows the state of
    // the source. The two differ during a pause, when the mark stays and IsPlaying is false.
    EXPECT_FALSE(engine_->IsActive(instance));
    ASSERT_TRUE(engine_->Play(instance));
    EXPECT_TRUE(engine_->IsActive(instance));
    // No call from this test clears the mark; the streaming thread does it on a later pass once
    // the source has run out, hence the polling.
    EXPECT_TRUE(WaitUntil([&] { return !engine_->IsActive(instance); }));
    EXPECT_FALSE(engine_->IsPlaying(instance));
}

TEST_F(SoundEngineTest, PlayRefusesAPlayingInstanceAndResumesAPausedOne) {
    SoundData* data = engine_->LoadSound(ToneFile("long.wav", 3.0), 0.0f);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(engine_->Play(nullptr));
    ASSERT_TRUE(engine_->Play(instance));
    EXPECT_FALSE(engine_->Play(instance));
    EXPECT_TRUE(engine_->IsPlaying(instance));
    ASSERT_TRUE(engine_->Pause(instance));
    EXPECT_FALSE(engine_->IsPlaying(instance));
    EXPECT_TRUE(engine_->IsActive(instance));  // a pause keeps the mark
    // Gives the thread time to look at the paused source, which it must not mistake for one that
    // has finished.
    SleepFor(100ms);
    EXPECT_TRUE(engine_->IsActive(instance));  // the thread leaves a paused sound alone
    EXPECT_TRUE(engine_->Play(instance));
    EXPECT_TRUE(engine_->IsPlaying(instance));
    EXPECT_TRUE(engine_->Rewind(instance));
    EXPECT_TRUE(engine_->IsPlaying(instance));  // a rewind keeps a playing sound playing
    EXPECT_TRUE(engine_->Stop(instance));
    EXPECT_FALSE(engine_->IsActive(instance));
    EXPECT_FALSE(engine_->IsPlaying(instance));
}

TEST_F(SoundEngineTest, LoopingIsAppliedToTheSourceOnlyForStaticSounds) {
    const std::string path = ToneFile("loops.wav", 0.5);
    // The loaded data is handed straight on: CreateInstance returns null for null data, so a
    // failed load is caught by the assertion on the three instances.
    SoundInstance* whole = engine_->CreateInstance(engine_->LoadSound(path, 0.0f), false, true);
    SoundInstance* intro = engine_->CreateInstance(engine_->LoadSound(path, 0.5f), false, false);
    SoundInstance* stream = engine_->CreateInstance(engine_->OpenStream(path, 0.1f, 2), false, false);
    ASSERT_TRUE(whole && intro && stream);
    EXPECT_EQ(whole->GetKind(), InstanceKind::Static);
    EXPECT_EQ(intro->GetKind(), InstanceKind::IntroAndLoop);
    EXPECT_EQ(stream->GetKind(), InstanceKind::Stream);

    EXPECT_EQ(SourceInt(whole->GetSource(), AL_LOOPING), AL_TRUE);
    EXPECT_TRUE(whole->SetLooping(false));
    EXPECT_EQ(SourceInt(whole->GetSource(), AL_LOOPING), AL_FALSE);
    // Asked again for the flag it has, and then for the other one.
    EXPECT_TRUE(whole->SetLooping(false));
    EXPECT_FALSE(whole->IsLooping());
    EXPECT_TRUE(whole->SetLooping(true));
    EXPECT_EQ(SourceInt(whole->GetSource(), AL_LOOPING), AL_TRUE);
    // AL_LOOPING on a queued source would repeat the whole queue and keep its buffers from ever
    // counting as processed, so nothing could be taken off or refilled. For these kinds the flag
    // is kept in the instance and the source is left alone.
    for (SoundInstance* queued : {intro, stream}) {
        EXPECT_TRUE(queued->SetLooping(true));
        EXPECT_TRUE(queued->IsLooping());
        EXPECT_EQ(SourceInt(queued->GetSource(), AL_LOOPING), AL_FALSE);
    }
}

// ---------------------------------------------------------------------------------------------
// Intro and loop

TEST_F(SoundEngineTest, IntroSizesFollowTheClampedFraction) {
    const std::string path = TempPath("stereo.wav");
    WaveFormat format;
    format.channels = 2;
    // 1001 stereo 16-bit frames make 4004 bytes. The odd frame count is deliberate: half of it is
    // 2002 bytes, which falls inside a frame and must be cut to 2000, or the loop part would begin
    // with its channels swapped.
    ASSERT_TRUE(WriteFile(path, SimpleWave(format, PatternPcm(4 * 1001))));
    struct Case {
        float fraction;
        // The fraction after clamping to 0..1, as GetIntroFraction returns it.
        float stored;
        std::uint32_t buffers;
        ALint introBytes;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 2, 2000},     // 2002 rounded down to whole frames
        {0.333f, 0.333f, 2, 1332}, // 1333.3 -> 1333 -> 1332
        {1.0f, 1.0f, 2, 4004},
        {2.0f, 1.0f, 2, 4004},
        {0.0f, 0.0f, 1, 4004},
        {-0.5f, 0.0f, 1, 4004},    // no intro: a static sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        SoundData* data = engine_->LoadSound(path, c.fraction);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetBufferCount(), c.buffers);
        EXPECT_EQ(data->GetIntroFraction(), c.stored);
        EXPECT_EQ(BufferSize(data->GetBuffers()[0]), c.introBytes);
        if (c.buffers == 2) {
            // Whatever the intro does not take goes to the loop buffer: 4004 - 1332 = 2672 bytes
            // for 0.333. At 1.0 nothing remains, yet the sound still has two buffers and counts as
            // intro and loop.
            EXPECT_EQ(BufferSize(data->GetBuffers()[1]), 4004 - c.introBytes);
        }
        SoundInstance* instance = engine_->CreateInstance(data, false, false);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetKind(), c.buffers == 1 ? InstanceKind::Static : InstanceKind::IntroAndLoop);
    }
    // The cache holds the stored fraction: 2 was kept as 1.
    EXPECT_NE(engine_->FindLoadedSound(path, 1.0f), nullptr);
    // The lookup does not clamp its argument as loading does. Data loaded with -0.5 is kept under
    // 0, so neither raw value finds an entry.
    EXPECT_EQ(engine_->FindLoadedSound(path, 2.0f), nullptr);
    EXPECT_EQ(engine_->FindLoadedSound(path, -0.5f), nullptr);
    EXPECT_EQ(engine_->FindLoadedSound(TempPath("other.wav"), 0.5f), nullptr);
}

TEST_F(SoundEngineTest, LoopingIntroAndLoopKeepsOneRepeatingBufferAfterItsIntro) {
    SoundData* data = engine_->LoadSound(ToneFile("intro.wav", 0.6), 0.5f);
    ASSERT_NE(data, nullptr);
    SoundInstance* instance = engine_->CreateInstance(data, false, true);
    ASSERT_NE(instance, nullptr);
    const std::uint32_t source = instance->GetSource();
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    ASSERT_TRUE(engine_->Play(instance));
    // Intro and loop last 0.3 seconds each. When the intro has played, the thread takes it off the
    // queue and then makes the source loop on the buffer that remains. The test can look between
    // those two steps, so it waits for each separately.
    ASSERT_TRUE(WaitUntil([&] { return SourceInt(source, AL_BUFFERS_QUEUED) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return SourceInt(source, AL_LOOPING) == AL_TRUE; }));
    SleepFor(700ms);  // longer than the whole sound: the loop part repeats
    EXPECT_TRUE(engine_->IsPlaying(instance));
    EXPECT_TRUE(engine_->IsActive(instance));
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);

    // Stopped and played again, only the loop part plays.
    EXPECT_TRUE(engine_->Stop(instance));
    EXPECT_TRUE(engine_->Play(instance));
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
    EXPECT_TRUE(engine_->IsPlaying(instance));
}

TEST_F(SoundEngineTest, IntroAndLoopThatDoesNotLoopPlaysOnceAndStaysActive) {
    SoundData* data = engine_->LoadSound(ToneFile("once.wav", 0.3), 0.5f);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(engine_->Play(instance));
    EXPECT_TRUE(WaitUntil([&] { return !engine_->IsPlaying(instance); }));
    // Without looping the thread leaves the played intro in the queue. It also leaves the active
    // mark set, unlike for a static sound, so the end of such a sound shows in IsPlaying and not
    // in IsActive.
    EXPECT_EQ(SourceInt(instance->GetSource(), AL_BUFFERS_QUEUED), 2);
    EXPECT_TRUE(engine_->IsActive(instance));
}

// ---------------------------------------------------------------------------------------------
// Streams

TEST_F(SoundEngineTest, LoadSoundOrStreamStreamsFromTheLimitUp) {
    WaveFormat format;
    format.bits = 8;  // one byte per frame: the PCM size is exact
    format.rate = 22050;
    const std::string below = TempPath("below.wav");
    const std::string at = TempPath("at.wav");
    // The two files differ by one byte: 262143 is loaded whole, and 262144, the limit itself, is
    // already streamed.
    ASSERT_TRUE(WriteFile(below, SimpleWave(format, PatternPcm(kStreamLimit - 1))));
    ASSERT_TRUE(WriteFile(at, SimpleWave(format, PatternPcm(kStreamLimit))));

    SoundData* whole = engine_->LoadSoundOrStream(below, kStreamLimit);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetBufferCount(), 1u);
    EXPECT_EQ(engine_->FindLoadedSound(below, 0.0f), whole);

    SoundData* stream = engine_->LoadSoundOrStream(at, kStreamLimit);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetBufferCount(), 2u);
    EXPECT_EQ(stream->GetChunkSize(), 11025u);  // half a second
    EXPECT_EQ(engine_->FindLoadedSound(at, 0.0f), nullptr);  // streams are never cached
    EXPECT_EQ(engine_->LoadSoundOrStream(TempPath("absent.wav"), kStreamLimit), nullptr);
    // One whole sound and one stream; the absent file left no record.
    EXPECT_EQ(engine_->GetLoadedCount(), 2u);
}

TEST_F(SoundEngineTest, OpenStreamMakesAtLeastTwoBuffersOfWholeFrames) {
    const std::string path = TempPath("frames.wav");
    WaveFormat format;
    format.channels = 2;
    format.rate = 11025;
    ASSERT_TRUE(WriteFile(path, SimpleWave(format, PatternPcm(4 * 11025))));
    // One buffer is asked for and two are made, since one has to play while the other is refilled.
    // The format gives 44100 bytes a second, so 0.1 seconds is 4410 bytes, or 1102 whole frames.
    SoundData* data = engine_->OpenStream(path, 0.1f, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBufferCount(), 2u);
    EXPECT_EQ(data->GetChunkSize(), 4408u);  // 4410 cut to whole 4-byte frames
    // A stream goes on decoding while it plays, so its file stays open, whereas a sound loaded
    // whole closes its file.
    EXPECT_TRUE(data->IsFileOpen());
    EXPECT_EQ(engine_->OpenStream(path, 0.0f, 2), nullptr);   // no frame per chunk
    EXPECT_EQ(engine_->OpenStream(path, -1.0f, 2), nullptr);
    EXPECT_EQ(engine_->OpenStream(TempPath("absent.wav"), 0.5f, 2), nullptr);
    EXPECT_EQ(engine_->GetLoadedCount(), 1u);
}

TEST_F(SoundEngineTest, LongFileStreamsWithTwoHalfSecondBuffersAndRestartsFromTheStartAfterItsEnd) {
    const std::uint32_t rate = 44100;
    const std::string path = TempPath("music.wav");
    WaveFormat format;
    format.rate = rate;
    const Bytes pcm = ToneWave16({440.0}, rate, 3.5);  // above the stream limit
    ASSERT_TRUE(WriteFile(path, SimpleWave(format, pcm)));
    SoundData* data = engine_->LoadSoundOrStream(path, kStreamLimit);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetBufferCount(), 2u);
    // Half a second of mono 16-bit sound: 44100 frames of 2 bytes a second, halved. The file is
    // exactly seven such chunks, so the stream ends on a chunk boundary.
    const std::uint32_t chunk = rate * 2 / 2;
    ASSERT_EQ(data->GetChunkSize(), chunk);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetKind(), InstanceKind::Stream);
    ASSERT_TRUE(engine_->Play(instance));

    SleepFor(1500ms);  // past the one second the two buffers first held
    EXPECT_TRUE(engine_->IsActive(instance));

    // The checks that follow read the source as soon as the mark drops, so rewinding and refilling
    // must be complete by the time IsActive returns false.
    ASSERT_TRUE(WaitUntil([&] { return !engine_->IsActive(instance); }));
    EXPECT_FALSE(engine_->IsPlaying(instance));
    // Ended and rewound: both buffers queued again with the first two chunks of the file.
    const std::uint32_t source = instance->GetSource();
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    // The source must be rewound and not just stopped: on a stopped source OpenAL counts every
    // queued buffer as processed, so the fresh chunks would look used up.
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_EQ(BufferSize(data->GetBuffers()[0]), static_cast<ALint>(chunk));
    EXPECT_EQ(0, std::memcmp(data->GetPcmData(), pcm.data() + chunk, chunk));  // the second chunk, decoded last

    ASSERT_TRUE(engine_->Play(instance));
    SleepFor(1500ms);
    EXPECT_TRUE(engine_->IsActive(instance));  // a stale end would have run dry within a second
}

TEST_F(SoundEngineTest, StopOnAStreamRefillsItFromItsBeginning) {
    const std::uint32_t rate = 22050;
    const std::string path = TempPath("stop.wav");
    WaveFormat format;
    format.rate = rate;
    const Bytes pcm = ToneWave16({330.0}, rate, 3.0);
    ASSERT_TRUE(WriteFile(path, SimpleWave(format, pcm)));
    SoundData* data = engine_->OpenStream(path, 0.2f, 2);
    SoundInstance* instance = engine_->CreateInstance(data, false, false);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(engine_->Play(instance));
    // Two buffers of 0.2 seconds hold 0.4 seconds, so by now the thread has refilled them and the
    // reader is well past the second chunk.
    SleepFor(900ms);  // a few refills
    ASSERT_TRUE(engine_->Stop(instance));
    EXPECT_FALSE(engine_->IsActive(instance));
    const std::uint32_t chunk = data->GetChunkSize();
    EXPECT_EQ(SourceInt(instance->GetSource(), AL_BUFFERS_QUEUED), 2);
    // The PCM area of a stream holds the chunk decoded last. Finding the file's second chunk there
    // shows that Stop went back to the beginning and filled both buffers before it returned,
    // without waiting for the thread.
    EXPECT_EQ(0, std::memcmp(data->GetPcmData(), pcm.data() + chunk, chunk));
    ASSERT_TRUE(engine_->Play(instance));
    EXPECT_TRUE(engine_->IsPlaying(instance));
}

TEST_F(SoundEngineTest, LoopingStreamShorterThanItsBuffersKeepsPlaying) {
    // Each buffer has room for 0.5 seconds but the file lasts only 0.3, so the end of the file is
    // met on the very first fill and the reader has to go back to the start again and again.
    SoundData* data = engine_->OpenStream(ToneFile("blip.wav", 0.3), 0.5f, 2);
    ASSERT_NE(data, nullptr);
    SoundInstance* instance = engine_->CreateInstance(data, false, true);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(engine_->Play(instance));
    SleepFor(1500ms);  // five times the file
    EXPECT_TRUE(engine_->IsActive(instance));
    // Polled instead of read once, so a moment in which the source has run dry before the next
    // refill does not fail the test.
    EXPECT_TRUE(WaitUntil([&] { return engine_->IsPlaying(instance); }));
    EXPECT_TRUE(engine_->Stop(instance));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The streaming thread against the main thread (also run under ThreadSanitizer)

namespace {

TEST(SoundEngineThreads, ShutdownWhileAStreamPlaysReturnsOnlyOnceTheThreadHasEnded) {
    const std::string path = ToneFile("shutdown.wav", 2.0);
    // The interval decides what the thread is likely to be doing when Shutdown arrives: busy with
    // the stream at 1, waiting for its next pass at 1000. Shutdown must end it in either case.
    for (std::int32_t interval : {1, 30, 1000}) {
        SCOPED_TRACE(interval);
        // The engine lives on the heap so that it can be freed straight after Shutdown; a thread
        // still running would then touch freed memory, which a sanitizer can report.
        auto engine = std::make_unique<SoundEngine>();
        ASSERT_TRUE(engine->Initialize(-1, interval));
        SoundInstance* instance = engine->CreateInstance(engine->OpenStream(path, 0.05f, 2), false, true);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(engine->Play(instance));
        SleepFor(50ms);
        engine->Shutdown();
        EXPECT_FALSE(engine->HasStreamingThread());
        EXPECT_FALSE(engine->IsReady());
        engine.reset();  // nothing of the engine may be touched by the thread any more
    }
}

TEST(SoundEngineThreads, PlayStopDestroyAndShutdownLoopsAgainstTheStreamingThread) {
    const std::string streamPath = ToneFile("loop-stream.wav", 0.5);
    const std::string shortPath = ToneFile("loop-short.wav", 0.02);
    const std::string introPath = ToneFile("loop-intro.wav", 0.1);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        SoundEngine engine;
        // The shortest interval makes the thread run as often as possible, which gives its passes
        // the best chance of overlapping the calls below.
        ASSERT_TRUE(engine.Initialize(-1, 1));
        SoundData* whole = nullptr;
        SoundData* intro = nullptr;
        for (int i = 0; i < 24; ++i) {
            // DestroyAll frees the sound data as well, so both pointers are cleared after it and
            // loaded afresh here. In the other passes the data is shared by new instances,
            // although the instance that used it before may be gone.
            if (!whole) {
                whole = engine.LoadSound(shortPath, 0.0f);
                intro = engine.LoadSound(introPath, 0.5f);
                ASSERT_TRUE(whole && intro);
            }
            SoundInstance* stream = engine.CreateInstance(engine.OpenStream(streamPath, 0.01f, 3), false, i % 2 == 0);
            SoundInstance* one = engine.CreateInstance(whole, false, i % 3 == 0);
            SoundInstance* looped = engine.CreateInstance(intro, false, true);
            ASSERT_TRUE(stream && one && looped);
            // The results of these calls are ignored because they depend on how far the thread and
            // the sounds have got. What is tested is that no order of calls crashes, hangs or
            // races.
            engine.Play(stream);
            engine.Play(one);
            engine.Play(looped);
            // Waits of 0 to 3 milliseconds shift the calls against the thread's passes, so that
            // they meet at different points.
            SleepFor(std::chrono::milliseconds(i % 4));
            // These two setters are called on the instance itself and not through the engine,
            // while the thread may be working on the same sources.
            stream->SetGain(0.5f);
            one->SetLooping(i % 2 == 0);
            engine.IsActive(stream);
            engine.IsPlaying(looped);
            engine.Stop(stream);
            engine.Play(stream);
            engine.Rewind(stream);
            engine.Pause(one);
            engine.Play(one);
            engine.Rewind(looped);
            // Only this instance is destroyed singly. The stream and the looped one pile up, so by
            // the eighth pass DestroyAll has 16 of them to free, with the thread still running.
            EXPECT_TRUE(engine.DestroyInstance(one));
            if (i % 8 == 7) {
                engine.DestroyAll();
                whole = nullptr;
                intro = nullptr;
            }
        }
        // Streams are still playing when the engine shuts down.
        engine.Shutdown();
        EXPECT_FALSE(engine.HasStreamingThread());
    }
}

}  // namespace
