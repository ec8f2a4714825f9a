#pragma once
// Which objects push against which, and how bouncy and slippery their contacts are. The physics
// contact callback asks for every contact it is about to make; the answer depends only on the
// current level index and the two objects' names (exact, case-sensitive), so the rules are plain
// data: one default list and one list each for the four playable levels, which fall back to it.
//
// A list is read top to bottom; the first row that matches decides, except rows marked
// kThenDefault, which only change the values and let the reading go on (and then into the default
// list). Rows with no second name match contacts with the tile map or the static collision only.
#include <cstdint>

namespace Quorrin {

enum class ContactOutcome : std::uint8_t {
    kDrop,          // no contact
    kKeep,          // a contact with the current values
    kOneWay,        // a contact against the immovable static body: the second object is not pushed
    kThenDefault,   // the values change; the rest of the list, then the default list, decide
};

// A value a row leaves as it stands.
constexpr float kUnchanged = -1.0f;
// What every contact starts with.
constexpr float kPresetRestitution = 0.3f;
constexpr float kPresetFriction = 0.5f;

struct ContactRule {
    const char* first;    // names separated by '|'
    const char* second;   // names separated by '|'; null: no second object
    ContactOutcome outcome;
    float restitution;
    float friction;
};

struct ContactDecision {
    bool keep = true;
    bool oneWay = false;
    float restitution = kPresetRestitution;
    float friction = kPresetFriction;
};

// The rule list of a level index: the level's own for 3, 5, 7 and 9, the default list for 0 to 12
// otherwise, none (every contact stays with its preset values) above. Null with count 0 for none.
const ContactRule* GetContactRules(std::uint32_t levelIndex, std::uint32_t& count);

// Judges one contact: `second` is null for a contact with the tile map or the static collision.
// `restitution` and `friction` are the values the contact arrives with.
ContactDecision JudgeContact(std::uint32_t levelIndex, const char* first, const char* second,
                             float restitution = kPresetRestitution, float friction = kPresetFriction);

}  // namespace Quorrin
