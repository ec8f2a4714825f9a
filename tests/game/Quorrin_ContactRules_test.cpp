// The contact rules, row by row: every name of every row, in the level whose list holds it, and
// the fall-backs. Expectations are typed from the rule lists, not computed by the code under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Quorrin_ContactRules.h"

namespace Quorrin {
namespace {

// The outcome a row expects, checked against two flags of the decision: kDrop means keep is false,
// kKeep means keep is true and oneWay false, kOneWay means both are true.
enum Expect { kDrop, kKeep, kOneWay };

// One row stands for every pairing of its first names with its second names, each judged by its
// own call. At level 3, "checkpoint|checkpoint2" against "hitbox|player" makes 2 x 2 = 4
// judgements that share one expected result.
struct Row {
    // Unsigned 32-bit, because the table also tries level 4000000000, which is above the largest
    // signed 32-bit value, 2147483647.
    std::uint32_t level;
    const char* first;    // '|'-separated
    const char* second;   // '|'-separated, or null for the tile map and the static collision
    Expect outcome;
    // Restitution and friction are compared only when the contact is kept; in a kDrop row they
    // merely fill the columns.
    float restitution;
    float friction;
};

// The table test calls JudgeContact without these two values, so R and F must equal its default
// arguments. The level 13 rows show them directly: no list applies there, and 0.3 and 0.5 come
// back unchanged.
constexpr float R = 0.3f;   // the preset values
constexpr float F = 0.5f;

// A pair and its reverse are separate rows, since the order matters: at level 0 "boulder" then
// "arrow" is dropped, while "arrow" then "boulder" is kept one-way. A new rule needs a row for
// each order it covers.
const Row kRows[] = {
    // The default list, in a level that uses it.
    {0, "hazard|bullet", nullptr, kKeep, 1.0f, 0.0f},
    {0, "player|lover|boulder|arrow", nullptr, kKeep, R, F},
    {0, "hazard", "hazard|bullet", kKeep, 0.0f, 0.0f},
    {0, "bullet", "bullet|hazard", kKeep, 0.0f, 0.0f},
    {0, "hazard", "player|lover|hitbox|arrow", kDrop, R, F},
    {0, "player|lover|hitbox|arrow", "hazard", kDrop, R, F},
    {0, "arrow", "checkpoint", kDrop, R, F},
    {0, "checkpoint", "arrow", kDrop, R, F},
    {0, "boulder|boulder1|boulder2|sboulder", "arrow", kDrop, R, F},
    {0, "arrow", "boulder|boulder1|boulder2|sboulder", kOneWay, R, F},
    {0, "player", "boulder|enemy|player", kKeep, R, F},
    {0, "boulder", "player", kKeep, R, F},
    // Every other level that uses the default list.
    {1, "hazard", "lover", kDrop, R, F},
    {2, "arrow", "sboulder", kOneWay, R, F},
    {4, "bullet", nullptr, kKeep, 1.0f, 0.0f},
    {6, "checkpoint", "arrow", kDrop, R, F},
    {8, "bullet", "hazard", kKeep, 0.0f, 0.0f},
    {10, "player", "boulder", kKeep, R, F},
    {11, "hitbox", "hazard", kDrop, R, F},
    {12, "hazard", "arrow", kDrop, R, F},
    {12, "player", "checkpoint", kKeep, R, F},

    // Level 3.
    {3, "enemy|player", nullptr, kKeep, 0.0f, F},
    {3, "boulder|boulder1|boulder2|sboulder", nullptr, kKeep, 0.1f, F},
    {3, "hazard", nullptr, kKeep, 1.0f, 0.0f},
    {3, "door", nullptr, kKeep, R, F},
    {3, "player", "boulder|boulder1|boulder2|sboulder", kOneWay, 0.0f, F},
    {3, "player", "hitbox|switch2", kOneWay, R, F},
    {3, "player", "checkpoint|checkpoint2|door", kDrop, R, F},
    {3, "boulder", "player|switch1", kDrop, R, F},
    {3, "boulder1", "player|switch1", kDrop, R, F},
    {3, "boulder2", "player|switch2", kDrop, R, F},
    {3, "sboulder", "player", kDrop, R, F},
    {3, "master2Hazard", "masterHazard|masterArrow", kDrop, R, F},
    {3, "master2Hazard", "hitbox", kOneWay, R, F},
    {3, "masterHazard", "master2Hazard|hitbox", kOneWay, R, F},
    {3, "masterArrow", "master2Hazard|hitbox", kOneWay, R, F},
    {3, "hitbox",
     "player|switch1|switch2|masterHazard|masterArrow|master2Hazard|shooter|checkpoint|checkpoint2|enemy|door", kDrop, R,
     F},
    {3, "switch1", "hitbox", kOneWay, R, F},
    {3, "switch1", "boulder|boulder1", kDrop, R, F},
    {3, "switch2", "hitbox", kOneWay, R, F},
    {3, "switch2", "enemy|boulder2|player", kDrop, R, F},
    {3, "shooter", "hitbox", kOneWay, R, F},
    {3, "enemy", "hitbox", kOneWay, R, F},
    {3, "enemy", "switch2", kDrop, R, F},
    {3, "checkpoint|checkpoint2", "hitbox|player", kDrop, R, F},
    {3, "door", "hitbox|player", kDrop, R, F},
    // ...and its fall-backs into the default list.
    {3, "boulder", "arrow", kDrop, R, F},
    {3, "arrow", "boulder2", kOneWay, R, F},
    {3, "hazard", "player", kDrop, R, F},
    {3, "boulder", "switch2", kKeep, R, F},
    {3, "sboulder", "switch1", kKeep, R, F},

    // Level 5.
    {5, "boulder", nullptr, kKeep, 0.1f, 1.0f},
    {5, "boulder1", nullptr, kKeep, 0.1f, F},
    {5, "lover", nullptr, kKeep, 0.0f, F},
    {5, "player|enemy", nullptr, kKeep, R, F},
    {5, "bullet", nullptr, kKeep, 1.0f, 0.0f},
    {5, "hitbox",
     "boulder|boulder1|checkpoint|enemy|door|masterHazard|shooter|lover|player|switch1|switch2|switch3|hitbox1", kDrop, R,
     F},
    {5, "boulder|door|masterHazard|shooter|switch2|switch3|hitbox1", "hitbox", kOneWay, R, F},
    {5, "boulder1", "hitbox|enemy", kOneWay, R, F},
    {5, "checkpoint", "hitbox|enemy", kOneWay, R, F},
    {5, "checkpoint", "player", kDrop, R, F},
    {5, "switch1", "hitbox|enemy", kOneWay, R, F},
    {5, "switch1", "player", kDrop, R, F},
    {5, "enemy", "hitbox|boulder1|checkpoint|switch1|lover|player", kDrop, R, F},
    {5, "door", "player|lover", kDrop, R, F},
    {5, "lover", "enemy", kOneWay, R, F},
    {5, "lover", "hitbox|hitbox1|door|switch2|switch3|player", kDrop, R, F},
    {5, "player", "enemy|switch2", kOneWay, R, F},
    {5, "player", "hitbox|hitbox1|checkpoint|door|switch1|switch3|lover", kDrop, R, F},
    {5, "switch2|switch3|hitbox1", "player|lover", kDrop, R, F},
    {5, "lover", "hazard", kDrop, R, F},
    {5, "player", "boulder", kKeep, R, F},

    // Level 7.
    {7, "masterArrow", nullptr, kDrop, R, F},
    {7, "player|arrow", nullptr, kKeep, R, F},
    {7, "hazard", nullptr, kKeep, 1.0f, 0.0f},
    {7, "boulder2", "switch", kDrop, R, F},
    {7, "switch", "boulder2", kDrop, R, F},
    {7, "switch", "player", kOneWay, R, F},
    {7, "player", "checkpoint|switch", kDrop, R, F},
    {7, "checkpoint", "player|masterBullet", kDrop, R, F},
    {7, "masterBullet", "checkpoint", kOneWay, R, F},
    {7, "checkpoint", "arrow", kDrop, R, F},
    {7, "masterArrow", "player", kKeep, R, F},

    // Level 9.
    {9, "player", nullptr, kKeep, 0.0f, F},
    {9, "checkpoint1|boulder", nullptr, kKeep, R, F},
    {9, "checkpoint|checkpoint1", "player", kDrop, R, F},
    {9, "player", "checkpoint|checkpoint1", kDrop, R, F},
    {9, "arrow", "sboulder", kOneWay, R, F},
    {9, "player", "friend", kKeep, R, F},

    // No list above level 12: everything stays, with the preset values.
    {13, "hazard", nullptr, kKeep, R, F},
    {13, "hazard", "player", kKeep, R, F},
    {13, "arrow", "boulder", kKeep, R, F},
    {13, "player", "checkpoint", kKeep, R, F},
    {4000000000u, "checkpoint", "arrow", kKeep, R, F},
    // Names are exact: a capital letter matches nothing.
    {3, "Player", "boulder|checkpoint|hitbox", kKeep, R, F},
    {3, "Player", nullptr, kKeep, R, F},
    {0, "Hazard", "player", kKeep, R, F},
    {0, "hazard", "Player", kKeep, R, F},
    {9, "checkpoint", "Player", kKeep, R, F},
    {5, "player ", "lover", kKeep, R, F},
    {0, "", "", kKeep, R, F},
};

// Cuts a list at each '|'. Nothing is trimmed, so the trailing space in the level 5 name "player "
// reaches the judgement. The list must not be null, as it is read at once; callers check the
// second column first.
std::vector<std::string> Split(const char* list) {
    std::vector<std::string> names;
    std::string name;
    for (const char* at = list;; ++at) {
        // The terminator closes a name just as a separator does, otherwise the last one would be
        // lost: "hazard|bullet" stores "hazard" at the '|' and "bullet" at the end of the string.
        if (*at == '|' || *at == '\0') {
            names.push_back(name);
            name.clear();
            // The loop has no condition of its own, so this return is its only way out, and it
            // must come before the pointer steps past the terminator.
            if (*at == '\0') return names;
        } else {
            name += *at;
        }
    }
}

TEST(ContactRules, EveryRowOfEveryList) {
    for (const Row& row : kRows) {
        for (const std::string& first : Split(row.first)) {
            // A null second column still needs one pass of the inner loop, so a single placeholder
            // entry stands in for it. Its text is not used: the next step passes a null pointer on
            // instead.
            const std::vector<std::string> seconds = row.second ? Split(row.second) : std::vector<std::string>{""};
            for (const std::string& second : seconds) {
                const char* secondName = row.second ? second.c_str() : nullptr;
                const ContactDecision d = JudgeContact(row.level, first.c_str(), secondName);
                // All judgements go through the same few checks, so a failure's line alone would
                // not tell which pair broke. The trace adds the level and both names to each
                // failure message.
                SCOPED_TRACE("level " + std::to_string(row.level) + ": " + first + " / " +
                             (secondName ? second : std::string("(none)")));
                EXPECT_EQ(d.keep, row.outcome != kDrop);
                // Checked before the dropped rows are skipped, so a dropped contact must also
                // report oneWay as false.
                EXPECT_EQ(d.oneWay, row.outcome == kOneWay);
                if (row.outcome == kDrop) continue;
                EXPECT_FLOAT_EQ(d.restitution, row.restitution);
                EXPECT_FLOAT_EQ(d.friction, row.friction);
            }
        }
    }
}

// Asks for the same two names in both orders; a lookup that ignored the order would give one
// answer twice and fail here.
TEST(ContactRules, ThePairIsJudgedInItsOrder) {
    // Level 3: the player is stopped by a boulder without moving it; the boulder does not meet it.
    const ContactDecision forward = JudgeContact(3, "player", "boulder");
    EXPECT_TRUE(forward.keep);
    EXPECT_TRUE(forward.oneWay);
    EXPECT_FLOAT_EQ(forward.restitution, 0.0f);
    EXPECT_FALSE(JudgeContact(3, "boulder", "player").keep);
}

// 0.7 and 0.2 differ from the presets and from the values these rows set, so each result shows
// where it came from. In the table, a friction of 0.5 on level 9's "player" row could be either
// the default passed through or a value the row wrote.
TEST(ContactRules, ValuesArriveFromTheCallerAndRowsOnlyChangeWhatTheyName) {
    // Level 5's "boulder" row sets both values; level 9's "player" row only the restitution.
    const ContactDecision boulder = JudgeContact(5, "boulder", nullptr, 0.7f, 0.2f);
    EXPECT_FLOAT_EQ(boulder.restitution, 0.1f);
    EXPECT_FLOAT_EQ(boulder.friction, 1.0f);
    const ContactDecision player = JudgeContact(9, "player", nullptr, 0.7f, 0.2f);
    EXPECT_FLOAT_EQ(player.restitution, 0.0f);
    EXPECT_FLOAT_EQ(player.friction, 0.2f);
    // With no list for level 20, both of the caller's values must come back untouched.
    const ContactDecision free = JudgeContact(20, "hazard", nullptr, 0.7f, 0.2f);
    EXPECT_FLOAT_EQ(free.restitution, 0.7f);
    EXPECT_FLOAT_EQ(free.friction, 0.2f);
}

// Compares the list pointers themselves: levels that use the default list must get the very same
// array, not an equal copy.
TEST(ContactRules, ListsByLevelIndex) {
    std::uint32_t defaultCount = 0;
    const ContactRule* defaults = GetContactRules(0, defaultCount);
    // Stops the test on null, because the comparisons below would otherwise measure every level
    // against a null list.
    ASSERT_NE(defaults, nullptr);
    for (std::uint32_t level : {1u, 2u, 4u, 6u, 8u, 10u, 11u, 12u}) {
        std::uint32_t count = 0;
        EXPECT_EQ(GetContactRules(level, count), defaults) << level;
        EXPECT_EQ(count, defaultCount);
    }
    for (std::uint32_t level : {3u, 5u, 7u, 9u}) {
        std::uint32_t count = 0;
        const ContactRule* own = GetContactRules(level, count);
        // Checked separately from the next line, since a null pointer would also differ from the
        // default list.
        EXPECT_NE(own, nullptr);
        EXPECT_NE(own, defaults) << level;
        EXPECT_GT(count, 0u);
    }
    // Starts at 7 so that the 0 expected below can only have been written by the call. Level 13 is
    // the first index past the last list, at 12.
    std::uint32_t count = 7;
    EXPECT_EQ(GetContactRules(13, count), nullptr);
    EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace Quorrin
