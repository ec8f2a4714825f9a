// The frames of a replay as the game holds them: each frame given back as it was appended, lists
// of unequal length refused, and a replay read from its file held in at most twice the file's
// size, and given back when the list is cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/Core_File.h"
#include "tavrin/Tavrin_ReplayFrameList.h"

#if defined(__SANITIZE_ADDRESS__)
#define REPLAY_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REPLAY_TEST_ASAN 1
#endif
#endif
#ifdef REPLAY_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Tavrin {
namespace {

Input::KeyRecord RecordOfBits(unsigned bits) {
    Input::KeyRecord record;
    record.pressed = (bits & 1) != 0;
    record.triggered = (bits & 2) != 0;
    record.held = (bits & 4) != 0;
    record.down = (bits & 8) != 0;
    record.released = (bits & 16) != 0;
    return record;
}

const Input::KeyRecord kHeld = RecordOfBits(1 | 4);
const Input::KeyRecord kPressedNow = RecordOfBits(1 | 2 | 4 | 8);

ReplayFrame Frame(bool keyboardChanged, std::vector<std::uint8_t> keys, bool mouseChanged,
                  std::vector<std::uint8_t> buttons, std::int32_t x = 0, std::int32_t y = 0, float dt = 1.0f / 60.0f) {
    ReplayFrame frame;
    frame.keyboardChanged = keyboardChanged;
    frame.keyRecords.assign(keys.size(), kHeld);
    frame.keys = std::move(keys);
    frame.mouseChanged = mouseChanged;
    frame.buttonRecords.assign(buttons.size(), kPressedNow);
    frame.buttons = std::move(buttons);
    frame.mouse.cursorX = x;
    frame.mouse.cursorY = y;
    frame.dt = dt;
    return frame;
}

// What a frame given back must hold: the appended frame without the mouse's previous position
// and moved flag, which are not kept.
void ExpectSameFrame(const ReplayFrame& got, const ReplayFrame& appended, const std::string& name) {
    EXPECT_EQ(got.keyboardChanged, appended.keyboardChanged) << name;
    EXPECT_EQ(got.mouseChanged, appended.mouseChanged) << name;
    EXPECT_EQ(got.keys, appended.keys) << name;
    EXPECT_EQ(got.keyRecords, appended.keyRecords) << name;
    EXPECT_EQ(got.buttons, appended.buttons) << name;
    EXPECT_EQ(got.buttonRecords, appended.buttonRecords) << name;
    EXPECT_EQ(got.mouse.cursorX, appended.mouse.cursorX) << name;
    EXPECT_EQ(got.mouse.cursorY, appended.mouse.cursorY) << name;
    EXPECT_EQ(got.mouse.lastX, 0) << name;
    EXPECT_EQ(got.mouse.lastY, 0) << name;
    EXPECT_FALSE(got.mouse.moved) << name;
    EXPECT_EQ(got.dt, appended.dt) << name;
}

TEST(ReplayFrameList, GivesBackEachFrameAsAppended) {
    struct Row {
        const char* name;
        ReplayFrame frame;
    };
    std::vector<Row> rows = {
        {"nothing changed", Frame(false, {}, false, {})},
        {"keys listed by hand without the changed flag", Frame(false, {0x25, 0x27}, false, {})},
        {"keyboard changed with no key", Frame(true, {}, false, {})},
        {"mouse moved with no button", Frame(false, {}, true, {}, 640, 480)},
        {"keys and buttons, the numbers above 2 kept", Frame(true, {0x41, 0xFF}, true, {0, 2, 3, 255})},
        {"cursor and dt at their ends", Frame(true, {0x20}, true, {1}, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max(),
                                              std::numeric_limits<float>::denorm_min())},
    };
    // Each of the 32 states a record can be in, one key each.
    ReplayFrame states = Frame(true, {}, false, {});
    for (unsigned bits = 0; bits < 32; ++bits) {
        states.keys.push_back(static_cast<std::uint8_t>(bits));
        states.keyRecords.push_back(RecordOfBits(bits));
    }
    rows.push_back({"every record state", states});
    // More keys than there are key numbers: a file may list one twice.
    ReplayFrame many = Frame(true, {}, true, {0});
    for (int i = 0; i < 300; ++i) {
        many.keys.push_back(static_cast<std::uint8_t>(i % 256));
        many.keyRecords.push_back(RecordOfBits(static_cast<unsigned>(i % 32)));
    }
    rows.push_back({"300 keys", many});
    ReplayFrame recorded = Frame(true, {0x41}, true, {}, 5, 6);
    recorded.mouse.lastX = 3;
    recorded.mouse.lastY = 4;
    recorded.mouse.moved = true;
    rows.push_back({"the mouse's previous position dropped", recorded});

    ReplayFrameList list;
    for (const Row& row : rows) ASSERT_TRUE(list.Append(row.frame)) << row.name;
    ASSERT_EQ(list.Size(), rows.size());
    // One frame taken again and again, as playback does: nothing of one frame stays in the next.
    ReplayFrame reused = many;
    for (std::size_t i = rows.size(); i-- > 0;) {
        list.Get(i, reused);
        ExpectSameFrame(reused, rows[i].frame, rows[i].name);
        ExpectSameFrame(list[i], rows[i].frame, rows[i].name);
    }
}

TEST(ReplayFrameList, RefusesFramesWhoseListsDifferInLength) {
    ReplayFrameList list;
    ASSERT_TRUE(list.Append(Frame(true, {0x41}, true, {0}, 1, 2)));
    ReplayFrame fewerKeyRecords = Frame(true, {0x41, 0x42}, false, {});
    fewerKeyRecords.keyRecords.pop_back();
    ReplayFrame moreKeyRecords = Frame(true, {}, false, {});
    moreKeyRecords.keyRecords.push_back(kHeld);
    ReplayFrame fewerButtonRecords = Frame(false, {}, true, {0, 1});
    fewerButtonRecords.buttonRecords.pop_back();
    ReplayFrame moreButtonRecords = Frame(false, {}, true, {});
    moreButtonRecords.buttonRecords.push_back(kHeld);
    for (const ReplayFrame& frame : {fewerKeyRecords, moreKeyRecords, fewerButtonRecords, moreButtonRecords}) {
        EXPECT_FALSE(list.Append(frame));
        EXPECT_EQ(list.Size(), 1u);
    }
    ExpectSameFrame(list[0], Frame(true, {0x41}, true, {0}, 1, 2), "the frame before");
}

TEST(ReplayFrameList, AReadReplacesWhatTheListHeld) {
    ReplayFrameList written;
    ASSERT_TRUE(written.Append(Frame(true, {0x41}, false, {}, 1, 1)));
    ASSERT_TRUE(written.Append(Frame(false, {}, true, {2}, 2, 2)));
    Core::MemoryFile file;
    WriteReplayFrames(file, written, written.Size());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    ReplayFrameList list;
    ASSERT_TRUE(list.Append(Frame(true, {0x20}, true, {0}, 9, 9)));
    ASSERT_TRUE(ReadReplayFrames(in, list));
    ASSERT_EQ(list.Size(), 2u);
    ExpectSameFrame(list[0], written[0], "first");
    ExpectSameFrame(list[1], written[1], "second");
}

// The bytes the heap holds for the program now, as its allocator counts them.
bool HeapBytesInUse(std::size_t& bytes) {
#ifdef REPLAY_TEST_ASAN
    bytes = __sanitizer_get_current_allocated_bytes();
    return true;
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    bytes = info.uordblks + info.hblkhd;
    return true;
#else
    bytes = 0;
    return false;
#endif
}

// Replays of 65,536 frames, each frame as a player's input leaves it, read from their files: the
// frames are held in at most twice the file's bytes (the tightest is a frame of nothing, 14 bytes
// in the file and a 24-byte record), and clearing the list gives them back.
TEST(ReplayFrameList, HoldsAReplayReadFromItsFileInAtMostTwiceTheFileSize) {
    std::size_t probe = 0;
    if (!HeapBytesInUse(probe)) GTEST_SKIP() << "no count of the heap's bytes on this system";
    std::vector<std::uint8_t> tenKeys;
    for (std::uint8_t key = 0x41; key < 0x4B; ++key) tenKeys.push_back(key);
    const struct {
        const char* name;
        ReplayFrame frame;
    } kinds[] = {
        {"nothing pressed", Frame(false, {}, false, {})},
        {"a key held", Frame(true, {0x27}, false, {})},
        {"the mouse moving", Frame(false, {}, true, {}, 100, 200)},
        {"a key and a button held, the mouse moving", Frame(true, {0x25}, true, {0}, 100, 200)},
        {"ten keys held", Frame(true, tenKeys, false, {})},
    };
    constexpr std::size_t kFrames = 65536;
    for (const auto& kind : kinds) {
        Core::MemoryFile file;
        {
            ReplayFrameList made;
            for (std::size_t i = 0; i < kFrames; ++i) ASSERT_TRUE(made.Append(kind.frame));
            WriteReplayFrames(file, made, made.Size());
        }
        Core::MemoryFile in(file.GetData(), file.GetSize());
        std::size_t before = 0, read = 0, cleared = 0;
        ASSERT_TRUE(HeapBytesInUse(before));
        ReplayFrameList frames;
        ASSERT_TRUE(ReadReplayFrames(in, frames)) << kind.name;
        ASSERT_TRUE(HeapBytesInUse(read));
        ASSERT_EQ(frames.Size(), kFrames) << kind.name;
        const std::size_t held = read > before ? read - before : 0;
        std::printf("%-45s file %7zu bytes, held %7zu bytes (%.2f of the file)\n", kind.name, file.GetSize(), held,
                    static_cast<double>(held) / static_cast<double>(file.GetSize()));
        EXPECT_LE(held, 2 * file.GetSize()) << kind.name;
        frames.Clear();
        ASSERT_TRUE(HeapBytesInUse(cleared));
        // An empty list keeps a block or two of its own.
        EXPECT_LE(cleared, before + 4096) << kind.name;
    }
}

}  // namespace
}  // namespace Tavrin
