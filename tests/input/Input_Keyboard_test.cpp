// The keyboard on scripted key states: per-frame records, settling, the key map, characters,
// state records, frame changes and damaged peer or replay input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "input/Internal_Keyboard.h"
#include "pal/PAL_PressLatch.h"
#include "pal/PAL_Window.h"

namespace {

using Input::KeyboardImp;
using Input::KeyRecord;

// Engine key codes, paired with the virtual keys they map to: engine 53 is virtual 0x41.
// IsPressed, IsTriggered, IsDown, IsUp and KeyToChar take engine codes, while GetRecord, the frame
// changes and the state records use virtual keys, so the two kinds must not be mixed.
constexpr int kA = 53;
constexpr int kC = 55;
constexpr int kVirtualA = 0x41;
constexpr int kVirtualC = 0x43;

// The arguments follow the order of the five flag bytes in a state record, so Record(1, 0, 1, 0,
// 0) and the bytes {1, 0, 1, 0, 0} describe the same key.
KeyRecord Record(bool pressed, bool triggered, bool held, bool down, bool released) {
    KeyRecord record;
    record.pressed = pressed;
    record.triggered = triggered;
    record.held = held;
    record.down = down;
    record.released = released;
    return record;
}

// Turning a record into text lets one EXPECT_EQ compare all five flags and print them on a
// mismatch: Record(1, 0, 1, 0, 0) becomes "{p1 t0 h1 d0 r0}".
std::string Show(const KeyRecord& r) {
    return std::string("{p") + (r.pressed ? "1" : "0") + " t" + (r.triggered ? "1" : "0") + " h" +
           (r.held ? "1" : "0") + " d" + (r.down ? "1" : "0") + " r" + (r.released ? "1" : "0") + "}";
}

// A live keyboard on a scripted source, past its first settling.
class KeyboardTest : public ::testing::Test {
protected:
    // A new keyboard starts out settling. The source has no key down here, so a single Update ends
    // that, and each test begins with presses being reported as triggered.
    void SetUp() override {
        keyboard_ = Core::RefPtr<KeyboardImp>(TAV_NEW KeyboardImp(KeyboardImp::kLive));
        keyboard_->SetStateSource(&keys_);
        keyboard_->Update();
        ASSERT_FALSE(keyboard_->IsSettling());
    }
    // Changes the scripted source alone. The keyboard notices at its next Update, and the key
    // stays down there until it is lifted or everything is released.
    void Press(int engineKey) { keys_.SetEngineKeyDown(engineKey, true); }
    void Lift(int engineKey) { keys_.SetEngineKeyDown(engineKey, false); }

    // Declared before keyboard_, which holds a pointer to it: members are destroyed in reverse
    // order, so the source outlives the fixture's reference to the keyboard.
    Input::ScriptedKeyStateSource keys_;
    Core::RefPtr<KeyboardImp> keyboard_;
};

// ---------------------------------------------------------------------------------------------
// Per-frame records

struct Sequence {
    const char* name;
    // Spaces are skipped without an update, so "DU U" makes three updates and needs three rows in
    // expected.
    const char* states;   // one character per update: 'D' down, 'U' up
    // Per update: pressed, triggered, down, released as seen through the query operations.
    std::vector<std::vector<bool>> expected;
};

// The third column is no "held" flag: in these rows it is 1 on the update where the key goes down
// and 0 while it stays down, just like triggered. In "DDDU" pressed reads 1, 1, 1, 0 while
// triggered and down read 1, 0, 0, 0.
const Sequence kSequences[] = {
    {"tap", "DU U", {{1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
    {"hold", "DDDU", {{1, 1, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
    // The release stays reported while the key is down again, until it has been up twice in a row.
    {"release and press again", "DUDUU", {{1, 1, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}}},
    {"held again after a quick release", "DUDD", {{1, 1, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}}},
    {"never pressed", "UU", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
};

// One keyboard serves all the sequences, so each must start clean. "DUDD" ends with the key down;
// without ReleaseAll before the Update, the next sequence would start in settling and its first
// press would not trigger.
TEST_F(KeyboardTest, PerFrameRecordsFollowTheKeyStates) {
    for (const Sequence& sequence : kSequences) {
        keyboard_->Reset();
        keys_.ReleaseAll();
        keyboard_->Update();   // ends the settling: nothing is down
        std::size_t step = 0;
        for (const char* s = sequence.states; *s; ++s) {
            if (*s == ' ') continue;
            if (*s == 'D') Press(kC);
            else Lift(kC);
            keyboard_->Update();
            // The row is fetched by index before the row count is compared after the loop, so a
            // sequence needs at least one row for each 'D' or 'U' in its states.
            const std::vector<bool>& e = sequence.expected[step];
            EXPECT_EQ(keyboard_->IsPressed(kC), e[0]) << sequence.name << " step " << step;
            EXPECT_EQ(keyboard_->IsTriggered(kC), e[1]) << sequence.name << " step " << step;
            EXPECT_EQ(keyboard_->IsDown(kC), e[2]) << sequence.name << " step " << step;
            EXPECT_EQ(keyboard_->IsUp(kC), e[3]) << sequence.name << " step " << step;
            ++step;
        }
        // Catches surplus rows, which the loop would otherwise leave unchecked.
        EXPECT_EQ(step, sequence.expected.size()) << sequence.name;
    }
}

// The held flag is already set on the first update of a press and is cleared on the update that
// sees the release, so in these three records it equals pressed. Triggered and down last for one
// update.
TEST_F(KeyboardTest, HeldTracksThePreviousState) {
    Press(kC);
    keyboard_->Update();
    EXPECT_EQ(Show(keyboard_->GetRecord(kVirtualC)), Show(Record(1, 1, 1, 1, 0)));
    keyboard_->Update();
    EXPECT_EQ(Show(keyboard_->GetRecord(kVirtualC)), Show(Record(1, 0, 1, 0, 0)));
    Lift(kC);
    keyboard_->Update();
    EXPECT_EQ(Show(keyboard_->GetRecord(kVirtualC)), Show(Record(0, 0, 0, 0, 1)));
}

TEST_F(KeyboardTest, VirtualKey255IsNeverUpdated) {
    // SetDown takes a virtual key directly, which is needed here because no engine code maps to
    // 255.
    keys_.SetDown(255, true);
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->GetRecord(255).Any());
    std::vector<std::uint8_t> keys;
    std::vector<KeyRecord> records;
    EXPECT_FALSE(keyboard_->GetFrameChanges(keys, records));
}

// ---------------------------------------------------------------------------------------------
// Settling

// A key held through a level switch is still held, but is no new press.
TEST_F(KeyboardTest, KeyHeldAcrossResetIsHeldButNotTriggeredUntilReleased) {
    Press(kC);
    keyboard_->Update();
    keyboard_->Reset();
    EXPECT_TRUE(keyboard_->IsSettling());
    EXPECT_FALSE(keyboard_->IsPressed(kC));   // the reset itself clears the records
    // Ten updates stay well inside the settling limit, so it is the lift below that ends the
    // settling and not the count.
    for (int i = 0; i < 10; ++i) {
        keyboard_->Update();
        EXPECT_TRUE(keyboard_->IsPressed(kC));
        EXPECT_FALSE(keyboard_->IsTriggered(kC));
        EXPECT_FALSE(keyboard_->IsDown(kC));
        EXPECT_FALSE(keyboard_->IsPressed(kA));
    }
    Lift(kC);
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->IsSettling());
    EXPECT_FALSE(keyboard_->IsUp(kC));   // the release of an ignored press is not reported
    Press(kC);
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsTriggered(kC));
}

TEST_F(KeyboardTest, KeyHeldAcrossResetTriggersOnThe121stUpdate) {
    Press(kC);
    keyboard_->Update();
    keyboard_->Reset();
    // With the key never lifted, settling lasts for kSettleUpdates updates. The update after the
    // loop ends it and takes the held key as a fresh press, so a stuck key delays input for a
    // limited time.
    for (int i = 1; i <= Input::kSettleUpdates; ++i) {
        keyboard_->Update();
        ASSERT_FALSE(keyboard_->IsTriggered(kC)) << "update " << i;
        ASSERT_TRUE(keyboard_->IsPressed(kC)) << "update " << i;
        ASSERT_TRUE(keyboard_->IsSettling());
    }
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->IsSettling());
    EXPECT_TRUE(keyboard_->IsTriggered(kC));
    EXPECT_TRUE(keyboard_->IsPressed(kC));
}

TEST_F(KeyboardTest, SettlingLeavesRecordsAndChangesAsTheyWere) {
    Press(kA);
    keyboard_->Update();
    std::vector<std::uint8_t> before;
    std::vector<KeyRecord> beforeRecords;
    ASSERT_TRUE(keyboard_->GetFrameChanges(before, beforeRecords));
    // The change lists still hold the frame before the reset, and a settling Update does not
    // rebuild them. Code that reads GetFrameChanges during settling therefore gets that older
    // frame again.
    keyboard_->Reset();   // clears the records but not the change lists
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsPressed(kA));
    EXPECT_FALSE(keyboard_->IsTriggered(kA));
    std::vector<std::uint8_t> after;
    std::vector<KeyRecord> afterRecords;
    ASSERT_TRUE(keyboard_->GetFrameChanges(after, afterRecords));
    // Comparing the key lists is enough here; afterRecords is passed because the call fills both
    // lists.
    EXPECT_EQ(after, before);
}

// Only the record of 255 is left out of the scan, so a stuck 255 cannot hold the settling.
TEST_F(KeyboardTest, SettlingWatchesKeysUpTo254) {
    keyboard_->Reset();
    keys_.SetDown(255, true);
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->IsSettling());
    // Key 255 is still down from the first half, so the settling that now persists is due to 254
    // alone.
    keyboard_->Reset();
    keys_.SetDown(254, true);
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsSettling());
}

// The second Reset must not restart the count: 100 updates before it and 20 after it use up the
// 120 settling updates, and the next one ends the settling. With a restarted count the keyboard
// would still be settling at the end.
TEST_F(KeyboardTest, ResetDuringSettlingKeepsCounting) {
    Press(kC);
    keyboard_->Reset();
    for (int i = 0; i < 100; ++i) keyboard_->Update();
    keyboard_->Reset();
    for (int i = 0; i < 20; ++i) keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsSettling());
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->IsSettling());
    EXPECT_TRUE(keyboard_->IsTriggered(kC));
}

TEST_F(KeyboardTest, StopSettlingTakesHeldKeysAtOnce) {
    Press(kC);
    keyboard_->Reset();
    // Without this call the Update below would be a settling one, and the held key would read as
    // pressed but not triggered.
    keyboard_->StopSettling();
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsTriggered(kC));
}

// Uses no fixture, because SetUp already runs the Update that ends the first settling. The key
// goes down before any Update, which is the same situation as a key held across a Reset.
TEST(KeyboardSettling, NewKeyboardSettlesLikeAReset) {
    Input::ScriptedKeyStateSource keys;
    KeyboardImp keyboard;
    keyboard.SetStateSource(&keys);
    keys.SetEngineKeyDown(kC, true);
    EXPECT_TRUE(keyboard.IsSettling());
    keyboard.Update();
    EXPECT_TRUE(keyboard.IsPressed(kC));
    EXPECT_FALSE(keyboard.IsTriggered(kC));
    EXPECT_EQ(keyboard.GetStopKey(), Input::kKeyEscape);
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(KeyboardTest, AnyKeyIgnoresMouseButtonsOneToFiveOnly) {
    // These are virtual keys, not engine codes; 3 is not tried. Virtual key 6, engine code 5, is
    // the lowest one shown to count.
    for (int button : {1, 2, 4, 5}) keys_.SetDown(button, true);
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->AnyKey());
    keys_.SetDown(6, true);   // the second extra mouse button counts
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->AnyKey());
    keys_.ReleaseAll();
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->AnyKey());
    Press(Input::kKeySpace);
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->AnyKey());
}

TEST_F(KeyboardTest, FirstPressedAndTriggeredStartAtCodeSix) {
    int key = -1;
    EXPECT_FALSE(keyboard_->GetPressed(key));
    EXPECT_FALSE(keyboard_->GetTriggered(key));
    // A failed search leaves the output argument as it was, so callers must test the return value
    // and not the key.
    EXPECT_EQ(key, -1);
    Press(0);   // left mouse button
    keyboard_->Update();
    EXPECT_TRUE(keyboard_->IsPressed(0));
    EXPECT_FALSE(keyboard_->GetPressed(key));
    // Code 70 goes down before kC, which is 55, yet 55 is reported: the search runs by ascending
    // code and not by order of pressing.
    Press(70);
    Press(kC);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetPressed(key));
    EXPECT_EQ(key, kC);
    ASSERT_TRUE(keyboard_->GetTriggered(key));
    EXPECT_EQ(key, kC);
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->GetTriggered(key));
    // Codes 55 and 70 are still held but no longer triggered, so GetTriggered passes over them and
    // reaches 195, the last valid code.
    Press(195);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetTriggered(key));
    EXPECT_EQ(key, 195);
}

TEST_F(KeyboardTest, CodesOutsideTheKeyMapReadAsFalse) {
    // With every virtual key from 0 to 254 down, a false answer below must come from the range
    // check and cannot be a key that happens to be up. The codes -1 and 196 lie just outside the
    // two ends.
    for (int vk = 0; vk < 255; ++vk) keys_.SetDown(vk, true);
    keyboard_->Update();
    for (int code : {-1, -1000, 196, 255, 256, 500, 1 << 30}) {
        EXPECT_FALSE(keyboard_->IsPressed(code)) << code;
        EXPECT_FALSE(keyboard_->IsTriggered(code)) << code;
        EXPECT_FALSE(keyboard_->IsDown(code)) << code;
        EXPECT_FALSE(keyboard_->IsUp(code)) << code;
        EXPECT_EQ(keyboard_->KeyToChar(code), 0) << code;
    }
    EXPECT_TRUE(keyboard_->IsPressed(195));
}

TEST_F(KeyboardTest, CodesSharingAVirtualKeyShareItsRecord) {
    // Virtual key 0x15 serves engine codes 15, 16 and 17, and 0x92 serves 125 and 126, so a single
    // record answers for all of its codes. Code 20 maps to 0x19, which is up.
    keys_.SetDown(0x15, true);
    keys_.SetDown(0x92, true);
    keyboard_->Update();
    for (int code : {15, 16, 17, 125, 126}) EXPECT_TRUE(keyboard_->IsTriggered(code)) << code;
    EXPECT_FALSE(keyboard_->IsPressed(20));
}

// ---------------------------------------------------------------------------------------------
// Key map

TEST(KeyMap, EngineCodesMapToTheirVirtualKeys) {
    // Each pair is an engine code and its virtual key. Many pairs sit on either side of a jump,
    // such as 7 to 0x09 and 8 to 0x0C, where an offset error would show. Codes just out of range
    // give -1.
    const int cases[][2] = {
        {0, 0x01},   {5, 0x06},   {6, 0x08},   {7, 0x09},   {8, 0x0C},   {9, 0x0D},   {10, 0x10},  {14, 0x14},
        {15, 0x15},  {16, 0x15},  {17, 0x15},  {18, 0x17},  {19, 0x18},  {20, 0x19},  {21, 0x19},  {22, 0x1B},
        {23, 0x1C},  {26, 0x1F},  {27, 0x20},  {32, 0x25},  {33, 0x26},  {34, 0x27},  {35, 0x28},  {42, 0x2F},
        {43, 0x30},  {52, 0x39},  {53, 0x41},  {55, 0x43},  {70, 0x52},  {78, 0x5A},  {79, 0x5B},  {81, 0x5D},
        {82, 0x5F},  {83, 0x60},  {98, 0x6F},  {99, 0x70},  {122, 0x87}, {123, 0x90}, {124, 0x91}, {125, 0x92},
        {126, 0x92}, {127, 0x93}, {130, 0x96}, {131, 0xA0}, {132, 0xA1}, {154, 0xB7}, {155, 0xBA}, {161, 0xC0},
        {162, 0xDB}, {166, 0xDF}, {167, 0xE1}, {173, 0xE7}, {174, 0xE9}, {195, 0xFE}, {-1, -1},    {196, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Input::EngineKeyToVirtualKey(c[0]), c[1]) << "code " << c[0];
}

TEST(KeyMap, GapsAreNeverReached) {
    std::vector<bool> reached(256, false);
    // Marks each virtual key that some engine code maps to. The result is used directly as an
    // index, so every code in this range must map into 0 to 255.
    for (int code = 0; code < Input::kEngineKeyCount; ++code) reached[static_cast<std::size_t>(Input::EngineKeyToVirtualKey(code))] = true;
    for (int vk : {0x00, 0x07, 0x0A, 0x0B, 0x0E, 0x0F, 0x16, 0x1A, 0x3A, 0x40, 0x5E, 0x88, 0x8F, 0x97, 0x9F, 0xB8,
                   0xB9, 0xC1, 0xDA, 0xE0, 0xE8, 0xFF})
        EXPECT_FALSE(reached[static_cast<std::size_t>(vk)]) << std::hex << vk;
}

// ---------------------------------------------------------------------------------------------
// Characters

struct CharCase {
    int code;
    bool shift, caps, num;
    // Zero stands for a key that gives no character.
    int expected;
};

TEST_F(KeyboardTest, KeyToCharFollowsShiftCapsLockAndNumLock) {
    // Shift and Caps Lock cancel out for letters, so A with both gives 'a', while digits ignore
    // Caps Lock: code 52 still gives '9'. Codes 83, 92 and 97 give their character with Num Lock
    // on, and 92 gives '9' even with shift. The codes for '*', '+', '-' and '/' do not need Num
    // Lock.
    const CharCase cases[] = {
        {kA, false, false, false, 'a'}, {kA, true, false, false, 'A'}, {kA, false, true, false, 'A'},
        {kA, true, true, false, 'a'},   {78, false, false, false, 'z'}, {78, true, false, false, 'Z'},
        {7, false, false, false, '\t'}, {7, true, false, false, '\t'}, {9, false, false, false, '\n'},
        {27, true, false, false, ' '},  {43, false, false, false, '0'}, {43, true, false, false, ')'},
        {44, true, false, false, '!'},  {45, true, false, false, '@'}, {46, true, false, false, '#'},
        {47, true, false, false, '$'},  {48, true, false, false, '%'}, {49, true, false, false, '^'},
        {50, true, false, false, '&'},  {51, true, false, false, '*'}, {52, true, false, false, '('},
        {52, false, true, false, '9'},  {83, false, false, true, '0'}, {92, true, false, true, '9'},
        {83, false, false, false, 0},   {93, false, false, false, '*'}, {94, false, false, false, '+'},
        {95, false, false, true, 0},    {96, false, false, false, '-'}, {97, false, false, true, '.'},
        {97, false, false, false, 0},   {98, true, false, false, '/'}, {155, false, false, false, ';'},
        {155, true, false, false, ':'}, {156, false, false, false, '='}, {156, true, false, false, '+'},
        {157, true, false, false, '<'}, {158, true, false, false, '_'}, {159, true, false, false, '>'},
        {160, true, false, false, '?'}, {161, false, false, false, '`'}, {161, true, false, false, '~'},
        {162, false, false, false, '['}, {162, true, false, false, '{'}, {163, false, false, false, '\\'},
        {163, true, false, false, '|'}, {164, true, false, false, '}'}, {165, false, false, false, '\''},
        {165, true, false, false, '"'}, {166, false, false, false, 0},  {22, false, false, false, 0},
        {6, false, false, false, 0},    {99, false, false, false, 0},   {0, false, false, false, 0},
    };
    for (const CharCase& c : cases) {
        // Releases the shift key of the previous case; the two locks are set afresh each time. The
        // tested key itself is not pressed, since KeyToChar translates a code whether or not that
        // key is down.
        keys_.ReleaseAll();
        if (c.shift) keys_.SetDown(0xA1, true);
        keys_.SetCapsLock(c.caps);
        keys_.SetNumLock(c.num);
        keyboard_->Update();
        EXPECT_EQ(keyboard_->KeyToChar(c.code), c.expected)
            << "code " << c.code << " shift " << c.shift << " caps " << c.caps << " num " << c.num;
    }
}

// Shift comes from the records of the left and right shift keys, not from the generic one.
TEST_F(KeyboardTest, KeyToCharReadsShiftFromTheSideKeys) {
    // The generic shift key stays down for the whole test, so the change from 'a' to 'A' can come
    // only from adding 0xA0.
    keys_.SetDown(0x10, true);
    keyboard_->Update();
    EXPECT_EQ(keyboard_->KeyToChar(kA), 'a');
    keys_.SetDown(0xA0, true);
    keyboard_->Update();
    EXPECT_EQ(keyboard_->KeyToChar(kA), 'A');
}

// ---------------------------------------------------------------------------------------------
// Frame changes

TEST_F(KeyboardTest, FrameChangesListEveryDownKeyEveryFrameAndEachRelease) {
    std::vector<std::uint8_t> keys;
    std::vector<KeyRecord> records;
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->GetFrameChanges(keys, records));
    EXPECT_TRUE(keys.empty());

    Press(kA);
    Press(kC);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetFrameChanges(keys, records));
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{kVirtualA, kVirtualC}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Show(records[0]), Show(Record(1, 1, 1, 1, 0)));

    // Nothing changed in the source, yet both keys are listed again, now with triggered and down
    // cleared. The call replaces the contents of the passed vectors, so they can be reused from
    // frame to frame.
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetFrameChanges(keys, records));
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{kVirtualA, kVirtualC}));
    EXPECT_EQ(Show(records[1]), Show(Record(1, 0, 1, 0, 0)));

    // The release is listed once, next to C, which is still down. One update later A is gone from
    // the list, and once C's release has been listed too the call returns false.
    Lift(kA);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetFrameChanges(keys, records));
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{kVirtualA, kVirtualC}));
    EXPECT_EQ(Show(records[0]), Show(Record(0, 0, 0, 0, 1)));

    Lift(kC);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetFrameChanges(keys, records));
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{kVirtualC}));
    keyboard_->Update();
    EXPECT_FALSE(keyboard_->GetFrameChanges(keys, records));
}

TEST_F(KeyboardTest, AppliedFrameChangesReproduceTheRecordedRecords) {
    KeyboardImp replay(KeyboardImp::kLive);
    replay.SetStateSource(&keys_);
    // The replay keyboard never runs Update here, so its settling has to be stopped by hand.
    replay.StopSettling();
    // Each string names the keys that are down in that frame. The third frame covers a release of
    // A while C is held, and the two empty ones each carry the release of the key before them.
    const char* frames[] = {"AC", "AC", "C", "", "A", ""};
    for (const char* frame : frames) {
        keys_.ReleaseAll();
        for (const char* k = frame; *k; ++k) Press(*k == 'A' ? kA : kC);
        keyboard_->Update();
        std::vector<std::uint8_t> keys;
        std::vector<KeyRecord> records;
        keyboard_->GetFrameChanges(keys, records);
        ASSERT_TRUE(replay.ApplyFrameChanges(keys, records));
        // A key left out of the changes is up with its release over: its record is all clear.
        for (int vk = 0; vk < Input::kVirtualKeyCount; ++vk) {
            // Comparing every virtual key, and not just A and C, also shows that the replay sets
            // no record it should not.
            EXPECT_EQ(Show(replay.GetRecord(vk)), Show(keyboard_->GetRecord(vk))) << "frame " << frame << " key " << vk;
        }
    }
}

TEST_F(KeyboardTest, ApplyFrameChangesClearsUnlistedKeys) {
    Press(kA);
    keyboard_->Update();
    // The lists describe a whole frame, not a difference: A is still down in the source, but its
    // record is cleared because it is not listed. Empty lists therefore clear everything.
    ASSERT_TRUE(keyboard_->ApplyFrameChanges({kVirtualC}, {Record(1, 1, 1, 1, 0)}));
    EXPECT_FALSE(keyboard_->IsPressed(kA));
    EXPECT_TRUE(keyboard_->IsTriggered(kC));
    ASSERT_TRUE(keyboard_->ApplyFrameChanges({}, {}));
    EXPECT_FALSE(keyboard_->IsPressed(kC));
}

TEST_F(KeyboardTest, ApplyFrameChangesRefusesListsOfUnequalLength) {
    Press(kA);
    keyboard_->Update();
    // The lengths are compared before anything is written. A refused call leaves A pressed and
    // does not apply even the one complete pair for C.
    EXPECT_FALSE(keyboard_->ApplyFrameChanges({kVirtualC, kVirtualA}, {Record(1, 1, 1, 1, 0)}));
    EXPECT_FALSE(keyboard_->ApplyFrameChanges({kVirtualC}, {}));
    EXPECT_TRUE(keyboard_->IsPressed(kA));
    EXPECT_FALSE(keyboard_->IsPressed(kC));
}

// ---------------------------------------------------------------------------------------------
// State records

std::vector<std::uint8_t> StateRecord(const std::vector<std::uint8_t>& fields, std::uint32_t key,
                                      std::vector<std::uint8_t> padding = {0, 0, 0}) {
    // Layout of one record: five flag bytes in the order pressed, triggered, held, down, released,
    // then three padding bytes, then the virtual key in four bytes, twelve in all.
    std::vector<std::uint8_t> record(fields);
    record.insert(record.end(), padding.begin(), padding.end());
    // The key is stored lowest byte first: 0x00010043 becomes 43 00 01 00.
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<std::uint8_t>(key >> (8 * i)));
    return record;
}

TEST_F(KeyboardTest, StateRecordsListActiveKeysInOrderAsTwelveBytesEach) {
    // Both outputs start with junk values to show that a call with nothing to report resets them
    // to null and 0. The pointer is never read through.
    const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(1);
    std::size_t bytes = 99;
    EXPECT_FALSE(keyboard_->GetStateRecords(data, bytes));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);

    // C is pressed first, but A's record comes first below, as the records are ordered by virtual
    // key. Two active keys make 2 * 12 = 24 bytes.
    Press(kC);
    Press(kA);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetStateRecords(data, bytes));
    ASSERT_EQ(bytes, 24u);
    std::vector<std::uint8_t> expected = StateRecord({1, 1, 1, 1, 0}, kVirtualA);
    const std::vector<std::uint8_t> second = StateRecord({1, 1, 1, 1, 0}, kVirtualC);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + bytes), expected);

    // A released key keeps a record until its release is over.
    Lift(kA);
    keyboard_->Update();
    ASSERT_TRUE(keyboard_->GetStateRecords(data, bytes));
    // Still two records: A with its release flag and C, which is held.
    EXPECT_EQ(bytes, 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 12), StateRecord({0, 0, 0, 0, 1}, kVirtualA));
}

TEST_F(KeyboardTest, StateRecordsRoundTripIntoAPlaybackKeyboard) {
    // Pressing the keys one update apart gives two different records to carry over: A is held
    // without a trigger, C is newly triggered.
    Press(kA);
    keyboard_->Update();
    Press(kC);
    keyboard_->Update();
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    ASSERT_TRUE(keyboard_->GetStateRecords(data, bytes));
    Core::RefPtr<KeyboardImp> remote = Input::CreatePlaybackKeyboard();
    ASSERT_TRUE(remote->InjectRecords(data, bytes));
    for (int vk = 0; vk < Input::kVirtualKeyCount; ++vk)
        EXPECT_EQ(Show(remote->GetRecord(vk)), Show(keyboard_->GetRecord(vk))) << vk;
    EXPECT_TRUE(remote->IsPressed(kA));
    EXPECT_FALSE(remote->IsTriggered(kA));
    EXPECT_TRUE(remote->IsTriggered(kC));
}

TEST(KeyboardPlayback, InjectRecordsSkipsBadKeysAndPartialRecordsAndNormalisesFlags) {
    Core::RefPtr<KeyboardImp> remote = Input::CreatePlaybackKeyboard();
    std::vector<std::uint8_t> block;
    auto add = [&](const std::vector<std::uint8_t>& record) { block.insert(block.end(), record.begin(), record.end()); };
    // Any nonzero flag byte counts as set, so 2 and 0xFF both become true, and the padding bytes
    // are ignored.
    add(StateRecord({2, 0, 0xFF, 0, 0}, kVirtualA, {7, 7, 7}));   // odd flag bytes and padding
    add(StateRecord({1, 1, 1, 1, 1}, 256));
    add(StateRecord({1, 1, 1, 1, 1}, 0xFFFFFFFFu));
    // The low byte is 0x43, the virtual key of C. The key must be checked at its full 32 bits,
    // since cutting it to a byte first would press C.
    add(StateRecord({1, 1, 1, 1, 1}, 0x00010043u));
    // Polling leaves 255 alone, but an injected record for it is accepted.
    add(StateRecord({0, 1, 0, 0, 0}, 255));
    // Ten bytes are too few for a record, so the tail is dropped, while the call still succeeds
    // for the whole records before it.
    block.insert(block.end(), {1, 1, 1, 1, 1, 0, 0, 0, 0x43, 0});   // a partial record of C
    ASSERT_TRUE(remote->InjectRecords(block.data(), block.size()));
    EXPECT_EQ(Show(remote->GetRecord(kVirtualA)), Show(Record(1, 0, 1, 0, 0)));
    EXPECT_FALSE(remote->GetRecord(kVirtualC).Any());
    EXPECT_TRUE(remote->GetRecord(255).triggered);
    int active = 0;
    for (int vk = 0; vk < Input::kVirtualKeyCount; ++vk) active += remote->GetRecord(vk).Any() ? 1 : 0;
    // The two active records are A and 255.
    EXPECT_EQ(active, 2);
}

TEST(KeyboardPlayback, InjectingReplacesEveryRecord) {
    Core::RefPtr<KeyboardImp> remote = Input::CreatePlaybackKeyboard();
    const std::vector<std::uint8_t> a = StateRecord({1, 1, 1, 1, 0}, kVirtualA);
    ASSERT_TRUE(remote->InjectRecords(a.data(), a.size()));
    // Eleven bytes hold no whole record, but the call still succeeds and clears what was there, so
    // A is no longer pressed. An empty block with a null pointer is accepted as well.
    ASSERT_TRUE(remote->InjectRecords(a.data(), 11));
    EXPECT_FALSE(remote->IsPressed(kA));
    ASSERT_TRUE(remote->InjectRecords(nullptr, 0));
}

TEST(KeyboardPlayback, PlaybackKeyboardNeverPollsAndExportsNothing) {
    Input::ScriptedKeyStateSource keys;
    keys.SetEngineKeyDown(kA, true);
    Core::RefPtr<KeyboardImp> remote = Input::CreatePlaybackKeyboard();
    remote->SetStateSource(&keys);
    // With a source attached and settling stopped, nothing but the playback mode is left to keep
    // Update from reading the pressed key.
    remote->StopSettling();
    remote->Update();
    EXPECT_FALSE(remote->IsPressed(kA));
    const std::vector<std::uint8_t> a = StateRecord({1, 1, 1, 1, 0}, kVirtualA);
    ASSERT_TRUE(remote->InjectRecords(a.data(), a.size()));
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    // A record is active at this point, so the refusal comes from the mode and not from an empty
    // keyboard.
    EXPECT_FALSE(remote->GetStateRecords(data, bytes));
    EXPECT_EQ(data, nullptr);
}

TEST_F(KeyboardTest, LiveKeyboardRefusesInjectedRecords) {
    const std::vector<std::uint8_t> a = StateRecord({1, 1, 1, 1, 0}, kVirtualA);
    // Injection is for playback keyboards; on a live one it fails and changes neither the records
    // nor the settling state.
    EXPECT_FALSE(keyboard_->InjectRecords(a.data(), a.size()));
    EXPECT_FALSE(keyboard_->IsPressed(kA));
    EXPECT_FALSE(keyboard_->IsSettling());
}

// ---------------------------------------------------------------------------------------------
// Making keyboards

TEST(KeyboardMaking, LiveKeyboardIsProcessWideUntilItGoes) {
    // Relies on no earlier test in the process having left a keyboard from CreateKeyboard alive.
    EXPECT_EQ(Input::GetKeyboard(), nullptr);
    {
        Core::RefPtr<KeyboardImp> live = Input::CreateKeyboard();
        EXPECT_EQ(Input::GetKeyboard(), live.Get());
        EXPECT_EQ(live->GetMode(), KeyboardImp::kLive);
        // A playback keyboard does not take the process-wide place, so a remote player's keyboard
        // can exist beside the local one.
        Core::RefPtr<KeyboardImp> remote = Input::CreatePlaybackKeyboard();
        EXPECT_EQ(Input::GetKeyboard(), live.Get());
        EXPECT_EQ(remote->GetMode(), KeyboardImp::kPlayback);
        EXPECT_STREQ(live->GetClassName(), "KeyboardImp");
        live->SetStopKey(Input::kKeySpace);
        EXPECT_EQ(live->GetStopKey(), Input::kKeySpace);
    }
    EXPECT_EQ(Input::GetKeyboard(), nullptr);
}

}  // namespace

namespace {

// A tap whose press and release were both queued between two frames: the pump latches the press,
// so the frame after it sees the key down and triggered, the next one sees it released.
TEST(KeyboardLatch, ATapBetweenTwoFramesIsSeenByTheNextFrame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        // No scripted source is set, so this keyboard gets its keys through the PAL message pump.
        // The inner block releases it before the SDL event subsystem is shut down.
        const Core::RefPtr<KeyboardImp> keyboard(TAV_NEW KeyboardImp(KeyboardImp::kLive));
        // Handles events already waiting, so that the first Update finds no key down and ends the
        // settling.
        PAL::PumpMessages();
        keyboard->Update();
        ASSERT_FALSE(keyboard->IsSettling());
        // Both events are queued before the pump runs, so the key is already up again when the
        // keyboard is updated. Without the latch the tap would be lost.
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = SDL_SCANCODE_C;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
        // A held key's repeats are not new presses.
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.repeat = 1;
        repeat.key.keysym.scancode = SDL_SCANCODE_A;
        ASSERT_EQ(SDL_PushEvent(&repeat), 1);
        ASSERT_TRUE(PAL::PumpMessages());
        keyboard->Update();
        EXPECT_TRUE(keyboard->IsPressed(kC)) << Show(keyboard->GetRecord(kVirtualC));
        EXPECT_TRUE(keyboard->IsTriggered(kC));
        EXPECT_FALSE(keyboard->IsPressed(kA));
        // The second pump lets go of the latched press, so the following Update sees the key up
        // and reports its release.
        PAL::PumpMessages();
        keyboard->Update();
        EXPECT_FALSE(keyboard->IsPressed(kC));
        EXPECT_TRUE(keyboard->IsUp(kC));
        keyboard->Update();
        EXPECT_FALSE(keyboard->IsTriggered(kC));
        EXPECT_FALSE(keyboard->IsPressed(kC));
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
