/*
 * Exercises SoundData through its public calls: sound files are built in memory or encoded,
 * written to the temporary folder, opened or decoded, and the result codes, format fields and PCM
 * bytes are compared with known values. For WAVE the expected PCM is the very input of the file;
 * for Ogg the tests compare chunked with whole decoding and look for known tones. The fixture
 * binds the Vorbis decoder table that Ogg files need. Streaming tests keep one order: Open,
 * AllocateChunkBuffer, then Decode until it gives 0 bytes, with RewindDecoder or SeekDecoder to
 * move the position.
 */
#include "sound/Sound_SoundData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Sound_TestFiles.h"
#include "sound/Internal_OpenAL.h"
#include "sound/Sound_OggReader.h"

namespace {

using namespace SoundTest;
using Sound::SoundData;

constexpr std::int32_t kOk = Sound::kSoundOk;
constexpr std::int32_t kBad = Sound::kSoundBadFormat;

class SoundDataTest : public ::testing::Test {
protected:
    // Runs before each test, so a test that unbinds the table cannot leave the following ones
    // without a decoder.
    void SetUp() override { Sound::BindVorbisFile(); }

    // Writes the bytes to a file of that name and opens it.
    std::int32_t OpenBytes(SoundData& data, const Bytes& bytes, const std::string& name = "t.wav") {
        const std::string path = TempPath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return data.Open(path);
    }
};

// ---------------------------------------------------------------------------------------------
// The format tables

struct FormatCase {
    const char* label;
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint16_t bits;
    // Speaker position bits. FormatBody stores them for tag 0xFFFE and leaves them out for tag 1,
    // where the record has to report 0.
    std::uint32_t mask;
    const char* format;  // null: refused
};

// Accepted combinations stand beside near misses. In the extensible rows channel count and mask
// must agree: 0x3F has six bits and goes with 6 channels, 0x13F has seven and goes with 7, so 6
// channels with 0x13F are refused. The mask also separates formats of equal size: two 16-bit
// channels are stereo with 0x3 and rear with 0x30.
const FormatCase kFormatCases[] = {
    {"pcm mono 8", 1, 1, 8, 0, "AL_FORMAT_MONO8"},
    {"pcm mono 16", 1, 1, 16, 0, "AL_FORMAT_MONO16"},
    {"pcm stereo 8", 1, 2, 8, 0, "AL_FORMAT_STEREO8"},
    {"pcm stereo 16", 1, 2, 16, 0, "AL_FORMAT_STEREO16"},
    {"pcm quad 16", 1, 4, 16, 0, "AL_FORMAT_QUAD16"},
    {"pcm quad 8", 1, 4, 8, 0, nullptr},
    {"pcm three channels", 1, 3, 16, 0, nullptr},
    {"pcm 5.1 without a mask", 1, 6, 16, 0, nullptr},
    {"pcm mono 24", 1, 1, 24, 0, nullptr},
    {"pcm stereo 32", 1, 2, 32, 0, nullptr},
    {"ext mono 8", 0xFFFE, 1, 8, 0x4, "AL_FORMAT_MONO8"},
    {"ext mono 16", 0xFFFE, 1, 16, 0x4, "AL_FORMAT_MONO16"},
    {"ext stereo 8", 0xFFFE, 2, 8, 0x3, "AL_FORMAT_STEREO8"},
    {"ext stereo 16", 0xFFFE, 2, 16, 0x3, "AL_FORMAT_STEREO16"},
    {"ext rear 16", 0xFFFE, 2, 16, 0x30, "AL_FORMAT_REAR16"},
    {"ext quad 16", 0xFFFE, 4, 16, 0x33, "AL_FORMAT_QUAD16"},
    {"ext 5.1 16", 0xFFFE, 6, 16, 0x3F, "AL_FORMAT_51CHN16"},
    {"ext 6.1 16", 0xFFFE, 7, 16, 0x13F, "AL_FORMAT_61CHN16"},
    {"ext 7.1 16", 0xFFFE, 8, 16, 0x63F, "AL_FORMAT_71CHN16"},
    {"ext stereo with the quad mask", 0xFFFE, 2, 16, 0x33, nullptr},
    {"ext mono with the stereo mask", 0xFFFE, 1, 16, 0x3, nullptr},
    {"ext rear 8", 0xFFFE, 2, 8, 0x30, nullptr},
    {"ext quad 8", 0xFFFE, 4, 8, 0x33, nullptr},
    {"ext 5.1 with one bit more", 0xFFFE, 6, 16, 0x13F, nullptr},
    {"ext stereo 24", 0xFFFE, 2, 24, 0x3, nullptr},
};

TEST_F(SoundDataTest, ChoosesTheOpenALFormatOfEveryTableRowAndRefusesTheRest) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.label);
        WaveFormat format;
        format.tag = c.tag;
        format.channels = c.channels;
        format.bits = c.bits;
        format.mask = c.mask;
        // Ten whole frames in each case, so a refusal comes from the format and not from the data
        // size. For 5.1 at 16 bits, 6 * 2 gives a 12-byte frame and 120 bytes of PCM.
        const std::size_t block = c.channels * (c.bits / 8u);
        SoundData data;
        const std::int32_t result = OpenBytes(data, SimpleWave(format, PatternPcm(block * 10)));
        if (!c.format) {
            EXPECT_EQ(result, kBad);
            EXPECT_FALSE(data.IsFileOpen());
            continue;
        }
        ASSERT_EQ(result, kOk);
        EXPECT_EQ(data.GetALFormat(), Sound::AL::GetEnumValue(c.format));
        // Guards the comparison above, which two zeros would also satisfy.
        EXPECT_NE(data.GetALFormat(), 0);
        EXPECT_EQ(data.GetLayout(), c.tag == 1 ? Sound::kLayoutPcm : Sound::kLayoutExtensible);
        EXPECT_EQ(data.GetChannelMask(), c.mask);
        EXPECT_EQ(data.GetPcmByteCount(), block * 10);
        EXPECT_TRUE(data.IsFileOpen());
    }
}

// ---------------------------------------------------------------------------------------------
// The chunk walker

TEST_F(SoundDataTest, ReadsFmtChunksOfSixteenToFortyFourBytesAndSkipsLongerOnes) {
    struct Case {
        std::uint16_t tag;
        std::uint32_t size;
        std::int32_t result;
    };
    // FormatBody cuts or pads the body to the given size. Fourteen bytes stop just before the
    // bits-per-sample field, 39 lose the last byte of the sub-format GUID, and 18 hold the
    // extensible tag without its extension, so these must be refused. Extra bytes after the needed
    // 16 or 40 are accepted up to a size of 44.
    const Case cases[] = {
        {1, 16, kOk},  {1, 18, kOk},       {1, 44, kOk},   {0xFFFE, 40, kOk}, {0xFFFE, 44, kOk},
        {1, 48, kBad},  // skipped unread: the file has no format chunk
        {1, 14, kBad},  {1, 2, kBad},   {0xFFFE, 18, kBad}, {0xFFFE, 39, kBad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " size " << c.size);
        WaveFormat format;
        format.tag = c.tag;
        format.channels = 2;
        format.mask = 0x3;
        format.size = c.size;
        SoundData data;
        EXPECT_EQ(OpenBytes(data, SimpleWave(format, PatternPcm(40))), c.result);
    }
}

TEST_F(SoundDataTest, WalksPastOtherChunksAndPadBytes) {
    WaveFormat format;
    format.channels = 1;
    format.bits = 8;
    const Bytes pcm = PatternPcm(9);  // odd: its chunk carries a pad byte
    const Bytes fmt = Chunk("fmt ", FormatBody(format));
    struct Case {
        const char* label;
        Bytes file;
    };
    // Each file must give the same sound, the nine 8-bit samples of pcm. A walker that forgot the
    // pad byte after the 3-byte chunk would look for the next identifier one byte early. In the
    // override case the first fmt chunk says 16 bits, so the AL_FORMAT_MONO8 check below shows
    // that the later one counts.
    const Case cases[] = {
        {"a chunk between fmt and data", Riff({fmt, Chunk("LIST", PatternPcm(26)), Chunk("data", pcm)})},
        {"an odd-sized chunk and its pad byte", Riff({Chunk("junk", PatternPcm(3)), fmt, Chunk("data", pcm)})},
        {"data before fmt", Riff({Chunk("data", pcm), fmt})},
        {"chunks after data", Riff({fmt, Chunk("data", pcm), Chunk("cue ", PatternPcm(5))})},
        {"identifiers in any case", Riff({Chunk("FMT ", FormatBody(format)), Chunk("DaTa", pcm)}, "riff", "wave")},
        {"a later fmt chunk overrides", Riff({Chunk("fmt ", FormatBody(WaveFormat{})), fmt, Chunk("data", pcm)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SoundData data;
        ASSERT_EQ(OpenBytes(data, c.file), kOk);
        EXPECT_EQ(data.GetALFormat(), Sound::AL::GetEnumValue("AL_FORMAT_MONO8"));
        EXPECT_EQ(data.GetPcmByteCount(), pcm.size());
        EXPECT_DOUBLE_EQ(data.GetDuration(), 9.0 / 8000.0);
        const std::string path = TempPath("walk.wav");
        ASSERT_TRUE(WriteFile(path, c.file));
        ASSERT_EQ(data.DecodeAll(path), kOk);
        ASSERT_EQ(data.GetPcmByteCount(), pcm.size());
        EXPECT_EQ(Bytes(data.GetPcmData(), data.GetPcmData() + pcm.size()), pcm);
        EXPECT_FALSE(data.IsFileOpen());
    }
}

TEST_F(SoundDataTest, RefusesMalformedHeadersAndLeavesNothingOpen) {
    WaveFormat good;
    const Bytes pcm = PatternPcm(64);
    // Applies one change to a fresh copy of the good format. Fields left at 0 are derived by
    // FormatBody, so the rest of the header stays consistent with the change: a rate of 0x7FFFFFFF
    // gives 0xFFFFFFFE bytes per second, leaving the rate itself as the reason to refuse.
    auto withFormat = [&](void (*change)(WaveFormat&)) {
        WaveFormat format = good;
        change(format);
        return SimpleWave(format, pcm);
    };
    const Bytes simple = SimpleWave(good, pcm);
    struct Case {
        const char* label;
        Bytes file;
    };
    // The cut positions follow the layout: 12 bytes of RIFF header, 8 of chunk header, then the
    // 16-byte fmt body. Eleven bytes miss the end of the first, and 12 + 8 + 10 end inside the
    // last.
    const Case cases[] = {
        {"empty file", Bytes{}},
        {"shorter than the RIFF header", Bytes(simple.begin(), simple.begin() + 11)},
        {"not RIFF", Riff({Chunk("fmt ", FormatBody(good)), Chunk("data", pcm)}, "RIFX")},
        {"not WAVE", Riff({Chunk("fmt ", FormatBody(good)), Chunk("data", pcm)}, "RIFF", "AVI ")},
        {"no data chunk", Riff({Chunk("fmt ", FormatBody(good))})},
        {"no fmt chunk", Riff({Chunk("data", pcm)})},
        {"fmt chunk cut short by the end of the file", Bytes(simple.begin(), simple.begin() + 12 + 8 + 10)},
        {"block size far beyond a frame", withFormat([](WaveFormat& f) { f.block = 0xFFFF; })},
        {"block size not a frame", withFormat([](WaveFormat& f) { f.block = 3; })},
        {"bytes per second inconsistent", withFormat([](WaveFormat& f) { f.bytesPerSecond = 1234; })},
        {"sample rate 0", withFormat([](WaveFormat& f) { f.rate = 0; })},
        {"sample rate beyond any device", withFormat([](WaveFormat& f) { f.rate = 0x7FFFFFFF; })},
        {"no channels", withFormat([](WaveFormat& f) { f.channels = 0; })},
        {"float samples", withFormat([](WaveFormat& f) { f.tag = 3; f.bits = 32; })},
        {"unknown format tag", withFormat([](WaveFormat& f) { f.tag = 0x55; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SoundData data;
        EXPECT_EQ(OpenBytes(data, c.file), kBad);
        EXPECT_FALSE(data.IsFileOpen());
        EXPECT_FALSE(data.IsDecoderOpen());
        EXPECT_TRUE(data.GetFileName().empty());
    }
}

TEST_F(SoundDataTest, RefusesABlockSizeOfZero) {
    WaveFormat format;
    Bytes body = FormatBody(format);
    // FormatBody takes a block of 0 as a request to derive it, so the zero is written into the
    // finished body. The field starts at offset 12, after tag (2), channels (2), rate (4) and
    // bytes per second (4).
    body[12] = 0;
    body[13] = 0;
    SoundData data;
    EXPECT_EQ(OpenBytes(data, Riff({Chunk("fmt ", body), Chunk("data", PatternPcm(8))})), kBad);
}

TEST_F(SoundDataTest, CutsADataSizeBeyondTheFileToWholeFramesInTheFile) {
    WaveFormat format;
    format.channels = 2;  // 4-byte frames
    const Bytes pcm = PatternPcm(30);  // 7.5 frames really present
    // With 1000 bytes declared and 30 present, the answer is neither of these but 28, the largest
    // multiple of the 4-byte frame that fits. Open and DecodeAll must agree on it.
    for (std::uint32_t declared : {1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(declared);
        const Bytes file = Riff({Chunk("fmt ", FormatBody(format)), Chunk("data", pcm, declared)});
        const std::string path = TempPath("long.wav");
        ASSERT_TRUE(WriteFile(path, file));
        SoundData data;
        ASSERT_EQ(data.Open(path), kOk);
        EXPECT_EQ(data.GetPcmByteCount(), 28u);
        ASSERT_EQ(data.DecodeAll(path), kOk);
        ASSERT_EQ(data.GetPcmByteCount(), 28u);
        EXPECT_EQ(Bytes(data.GetPcmData(), data.GetPcmData() + 28), Bytes(pcm.begin(), pcm.begin() + 28));
    }
}

// ---------------------------------------------------------------------------------------------
// Extensions and paths

TEST_F(SoundDataTest, ChoosesTheDecoderFromTheLastThreeLettersInAnyCase) {
    struct Case {
        const char* path;
        std::int32_t result;
        std::int32_t kind;
    };
    // The dot plays no part: shotwav and wav itself choose the wave decoder. A path of fewer than
    // three characters answers kSoundCannotOpen, while an unknown ending such as mp3 answers
    // kSoundBadFormat.
    const Case cases[] = {
        {"music.ogg", kOk, Sound::kDecoderOgg}, {"MUSIC.OGG", kOk, Sound::kDecoderOgg},
        {"x.oGg", kOk, Sound::kDecoderOgg},     {"shot.wav", kOk, Sound::kDecoderWave},
        {"shot.WAV", kOk, Sound::kDecoderWave}, {"shotwav", kOk, Sound::kDecoderWave},
        {"wav", kOk, Sound::kDecoderWave},      {"song.mp3", kBad, -1},
        {"ab", Sound::kSoundCannotOpen, -1},   {"", Sound::kSoundCannotOpen, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SoundData data;
        EXPECT_EQ(data.SetDecoderFromExtension(c.path), c.result);
        if (c.kind >= 0) {
            EXPECT_EQ(data.GetDecoderKind(), c.kind);
        }
    }
}

TEST_F(SoundDataTest, OpenAnswersMinusOneForMissingFilesAndShortPaths) {
    SoundData data;
    EXPECT_EQ(data.Open(TempPath("missing.wav")), Sound::kSoundCannotOpen);
    EXPECT_EQ(data.Open(TempPath("missing.ogg")), Sound::kSoundCannotOpen);
    EXPECT_EQ(data.Open("ab"), Sound::kSoundCannotOpen);
    // This file was not written, so the bad-format answer shows that the extension is judged
    // before the file is missed.
    EXPECT_EQ(data.Open(TempPath("noise.mp3")), kBad);
}

TEST_F(SoundDataTest, OperationsOnAnEmptyRecordAnswerNotOpen) {
    SoundData data;
    // Starts at a nonzero value so that the check below proves Decode writes 0 even when it fails.
    std::uint32_t bytes = 99;
    EXPECT_EQ(data.Decode(bytes), Sound::kSoundNotOpen);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(data.RewindDecoder(), Sound::kSoundNotOpen);
    EXPECT_EQ(data.SeekDecoder(0), Sound::kSoundNotOpen);
    EXPECT_EQ(data.ChooseFormat(), Sound::kSoundNotOpen);
    EXPECT_EQ(data.CloseFile(), kOk);
}

TEST_F(SoundDataTest, OpensBackslashPathsAsTheGameWritesThem) {
    WaveFormat format;
    ASSERT_TRUE(WriteFile(TempPath("slash.wav"), SimpleWave(format, PatternPcm(16))));
    SoundData data;
    // On POSIX a backslash is an ordinary file name character, so Open has to translate it to find
    // slash.wav, yet the record must keep the spelling it was given.
    const std::string windowsStyle = TempDir() + "\\slash.wav";
    ASSERT_EQ(data.Open(windowsStyle), kOk);
    EXPECT_EQ(data.GetFileName().ToStd(), windowsStyle);
}

// ---------------------------------------------------------------------------------------------
// Chunked decoding

// Decodes chunk after chunk until a Decode gives 0 bytes.
Bytes DecodeChunks(SoundData& data, std::size_t* chunks = nullptr) {
    Bytes all;
    std::size_t count = 0;
    for (;;) {
        std::uint32_t bytes = 0;
        EXPECT_EQ(data.Decode(bytes), kOk);
        if (bytes == 0) break;
        EXPECT_LE(bytes, data.GetChunkSize());
        // The bytes are copied out before the next Decode can overwrite the buffer. The last chunk
        // may be short, so the count from Decode sets the range, not the chunk size.
        all.insert(all.end(), data.GetPcmData(), data.GetPcmData() + bytes);
        ++count;
    }
    if (chunks) *chunks = count;
    return all;
}

// Takes one chunk from wherever the decoder stands, so it is the first of the sound just after
// Open or RewindDecoder; after SeekDecoder it begins at the sought position.
Bytes FirstChunk(SoundData& data) {
    std::uint32_t bytes = 0;
    EXPECT_EQ(data.Decode(bytes), kOk);
    return Bytes(data.GetPcmData(), data.GetPcmData() + bytes);
}

TEST_F(SoundDataTest, WaveChunksJoinToTheWholeFileAndRewindRestartsAtTheFirstChunk) {
    WaveFormat format;
    format.channels = 2;
    const Bytes pcm = PatternPcm(4 * 1000);
    const std::string path = TempPath("chunks.wav");
    // The LIST chunk directly after the PCM would show up in the last, partly filled chunk if
    // Decode read on past the end of the data chunk.
    ASSERT_TRUE(WriteFile(path, Riff({Chunk("fmt ", FormatBody(format)), Chunk("data", pcm),
                                      Chunk("LIST", PatternPcm(30))})));
    SoundData whole;
    ASSERT_EQ(whole.DecodeAll(path), kOk);
    ASSERT_EQ(whole.GetPcmByteCount(), pcm.size());

    SoundData stream;
    ASSERT_EQ(stream.Open(path), kOk);
    ASSERT_TRUE(stream.AllocateChunkBuffer(4 * 300));
    std::size_t chunks = 0;
    const Bytes joined = DecodeChunks(stream, &chunks);
    EXPECT_EQ(chunks, 4u);  // 300 + 300 + 300 + 100 frames; the trailing chunk is not sound
    EXPECT_EQ(joined, Bytes(whole.GetPcmData(), whole.GetPcmData() + whole.GetPcmByteCount()));

    ASSERT_EQ(stream.RewindDecoder(), kOk);
    EXPECT_EQ(FirstChunk(stream), Bytes(pcm.begin(), pcm.begin() + 1200));

    // The position is a byte offset into the PCM: 400 is frame 100, and the next 1200-byte chunk
    // covers bytes 400 to 1599.
    ASSERT_EQ(stream.SeekDecoder(400), kOk);
    EXPECT_EQ(FirstChunk(stream), Bytes(pcm.begin() + 400, pcm.begin() + 1600));
}

TEST_F(SoundDataTest, OggChunksJoinToDecodeAllByteForByteAndRewindRestarts) {
    const std::string path = TempPath("stereo.ogg");
    ASSERT_TRUE(WriteOggTones(path, {440.0, 660.0}, 22050, 1.5));

    SoundData whole;
    ASSERT_EQ(whole.DecodeAll(path), kOk);
    EXPECT_FALSE(whole.IsDecoderOpen());
    EXPECT_EQ(whole.GetPcmByteCount(), 22050u * 3 / 2 * 4);  // every frame encoded comes back

    SoundData stream;
    ASSERT_EQ(stream.Open(path), kOk);
    EXPECT_EQ(stream.GetPcmByteCount(), whole.GetPcmByteCount());
    EXPECT_NEAR(stream.GetDuration(), 1.5, 0.01);
    EXPECT_EQ(stream.GetALFormat(), Sound::AL::GetEnumValue("AL_FORMAT_STEREO16"));
    // 4410 frames are 17640 bytes, which go into the 132300 bytes of the sound seven and a half
    // times, so the pass ends with a partly filled chunk.
    ASSERT_TRUE(stream.AllocateChunkBuffer(4 * 4410));
    const Bytes first = FirstChunk(stream);
    // Vorbisfile may return fewer bytes per read than asked for, so a full chunk shows that Decode
    // keeps reading until its buffer is filled.
    ASSERT_EQ(first.size(), 4u * 4410);
    ASSERT_EQ(stream.RewindDecoder(), kOk);
    const Bytes joined = DecodeChunks(stream);
    EXPECT_EQ(joined, Bytes(whole.GetPcmData(), whole.GetPcmData() + whole.GetPcmByteCount()));

    // At the end a Decode gives 0 bytes; a rewind brings the first chunk back.
    std::uint32_t bytes = 1;
    ASSERT_EQ(stream.Decode(bytes), kOk);
    EXPECT_EQ(bytes, 0u);
    ASSERT_EQ(stream.RewindDecoder(), kOk);
    EXPECT_EQ(FirstChunk(stream), first);
}

TEST_F(SoundDataTest, AfterTheLastWaveChunkARewindGivesTheFirstChunkAgain) {
    WaveFormat format;
    const Bytes pcm = PatternPcm(2 * 50);
    const std::string path = TempPath("end.wav");
    ASSERT_TRUE(WriteFile(path, SimpleWave(format, pcm)));
    SoundData stream;
    ASSERT_EQ(stream.Open(path), kOk);
    // The 100 bytes of PCM come as one full chunk of 64 and one of 36, so the pass ends on a short
    // chunk before the rewind.
    ASSERT_TRUE(stream.AllocateChunkBuffer(64));
    DecodeChunks(stream);
    std::uint32_t bytes = 1;
    ASSERT_EQ(stream.Decode(bytes), kOk);
    EXPECT_EQ(bytes, 0u);
    ASSERT_EQ(stream.RewindDecoder(), kOk);
    EXPECT_EQ(FirstChunk(stream), Bytes(pcm.begin(), pcm.begin() + 64));
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis

TEST_F(SoundDataTest, OggChannelCountsFollowTheTable) {
    struct Case {
        std::vector<double> tones;
        const char* format;
    };
    // Three channels make a valid Ogg file too; it is refused for its channel count, after the
    // decoder has been able to read it.
    const Case cases[] = {
        {{440}, "AL_FORMAT_MONO16"},
        {{440, 550}, "AL_FORMAT_STEREO16"},
        {{440, 550, 660, 770}, "AL_FORMAT_QUAD16"},
        {{300, 400, 500, 600, 700, 800}, "AL_FORMAT_51CHN16"},
        {{440, 550, 660}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tones.size());
        const std::string path = TempPath("channels.ogg");
        ASSERT_TRUE(WriteOggTones(path, c.tones, 11025, 0.2));
        SoundData data;
        const std::int32_t result = data.Open(path);
        if (!c.format) {
            EXPECT_EQ(result, kBad);
            EXPECT_FALSE(data.IsDecoderOpen());
            EXPECT_FALSE(data.IsFileOpen());
            continue;
        }
        ASSERT_EQ(result, kOk);
        EXPECT_EQ(data.GetALFormat(), Sound::AL::GetEnumValue(c.format));
        EXPECT_EQ(data.GetChannels(), c.tones.size());
        EXPECT_EQ(data.GetBlockSize(), c.tones.size() * 2);
        EXPECT_EQ(data.GetBitsPerSample(), 16);
        EXPECT_EQ(data.GetBytesPerSecond(), 11025u * c.tones.size() * 2);
        EXPECT_TRUE(data.IsDecoderOpen());
        EXPECT_FALSE(data.IsFileOpen());  // the decoder owns the file
    }
}

TEST_F(SoundDataTest, SurroundOggArrivesInOpenALChannelOrder) {
    // Vorbis order: front left, centre, front right, rear left, rear right, LFE.
    const std::vector<double> vorbisOrder = {300, 500, 700, 900, 1100, 1300};
    const std::string path = TempPath("surround.ogg");
    ASSERT_TRUE(WriteOggTones(path, vorbisOrder, 22050, 0.5));
    SoundData data;
    ASSERT_EQ(data.DecodeAll(path), kOk);
    const std::vector<std::int16_t> samples = ToSamples(data.GetPcmData(), data.GetPcmByteCount());
    // OpenAL order: front left, front right, centre, LFE, rear left, rear right.
    const double expected[6] = {300, 700, 500, 1300, 900, 1100};
    for (int channel = 0; channel < 6; ++channel)
        EXPECT_EQ(StrongestTone(samples, 6, channel, vorbisOrder, 22050), expected[channel]) << "channel " << channel;

    // Chunked decoding reorders the same way.
    SoundData stream;
    ASSERT_EQ(stream.Open(path), kOk);
    // A frame is 6 * 2 = 12 bytes, so the buffer holds 1000 whole frames and the reordering does
    // not meet a frame split between two chunks.
    ASSERT_TRUE(stream.AllocateChunkBuffer(12 * 1000));
    const Bytes joined = DecodeChunks(stream);
    EXPECT_EQ(joined, Bytes(data.GetPcmData(), data.GetPcmData() + data.GetPcmByteCount()));
}

TEST_F(SoundDataTest, RefusesFilesVorbisCannotRead) {
    const std::string path = TempPath("noise.ogg");
    ASSERT_TRUE(WriteFile(path, PatternPcm(5000)));
    SoundData data;
    EXPECT_EQ(data.Open(path), kBad);
    EXPECT_FALSE(data.IsDecoderOpen());
    EXPECT_FALSE(data.IsFileOpen());
    // The same record is used again, so a failed Open must leave it ready for another try.
    ASSERT_TRUE(WriteFile(path, Bytes{}));
    EXPECT_EQ(data.Open(path), kBad);
}

TEST_F(SoundDataTest, OggNeedsTheBoundDecoderTable) {
    const std::string path = TempPath("unbound.ogg");
    ASSERT_TRUE(WriteOggTones(path, {440}, 8000, 0.1));
    SoundData open;
    ASSERT_EQ(open.Open(path), kOk);
    // Until the table is bound again, a new Open and a rewind of the record opened earlier both
    // report the unbound decoder. No ASSERT stands in between, so a failed check cannot skip the
    // rebinding below.
    Sound::UnbindVorbisFile();
    {
        SoundData data;
        EXPECT_EQ(data.Open(path), Sound::kSoundDecoderUnbound);
        EXPECT_EQ(open.RewindDecoder(), Sound::kSoundDecoderUnbound);
    }
    open.Unload();  // still releases its decoder
    EXPECT_FALSE(open.IsDecoderOpen());
    Sound::BindVorbisFile();
    SoundData data;
    EXPECT_EQ(data.Open(path), kOk);
}

TEST_F(SoundDataTest, ReopeningReleasesWhatTheRecordHeld) {
    const std::string ogg = TempPath("first.ogg");
    ASSERT_TRUE(WriteOggTones(ogg, {440}, 8000, 0.1));
    const std::string wav = TempPath("second.wav");
    ASSERT_TRUE(WriteFile(wav, SimpleWave(WaveFormat{}, PatternPcm(20))));
    SoundData data;
    ASSERT_EQ(data.Open(ogg), kOk);
    ASSERT_EQ(data.Open(wav), kOk);
    EXPECT_FALSE(data.IsDecoderOpen());
    EXPECT_EQ(data.GetFileName().ToStd(), wav);
    // A failed Open also drops the previous sound: the WAVE file is closed and its name is gone,
    // instead of the old state being kept.
    EXPECT_EQ(data.Open(TempPath("gone.wav")), Sound::kSoundCannotOpen);
    EXPECT_FALSE(data.IsFileOpen());
    EXPECT_TRUE(data.GetFileName().empty());
}

}  // namespace
