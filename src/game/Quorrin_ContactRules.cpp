/*
 * Decides what a contact between two named things does in a given level: kept, dropped or one-way,
 * and with which restitution and friction. JudgeContact gets the level's table from
 * GetContactRules, and ApplyRules reads it top to bottom until a row decides; if none does, the
 * default table is read next. Names are matched in the order given, so a pair and its reverse are
 * separate cases. The tables are constant, and nothing is remembered between calls.
 */
#include "game/Quorrin_ContactRules.h"

#include <cstring>
#include <iterator>

namespace Quorrin {

namespace {

using O = ContactOutcome;
// Marks a number that a row leaves as it was. ApplyRules tests for it with !=, so the sentinel
// must be a value that equals itself, not NaN.
constexpr float U = kUnchanged;

// Levels 0 to 12 but the four below, and the fall-back of those four.
const ContactRule kDefaultRules[] = {
    {"hazard|bullet", nullptr, O::kKeep, 1.0f, 0.0f},
    {"hazard", "hazard|bullet", O::kKeep, 0.0f, 0.0f},
    {"bullet", "bullet|hazard", O::kKeep, 0.0f, 0.0f},
    {"hazard", "player|lover|hitbox|arrow", O::kDrop, U, U},
    {"player|lover|hitbox|arrow", "hazard", O::kDrop, U, U},
    {"arrow", "checkpoint", O::kDrop, U, U},
    {"checkpoint", "arrow", O::kDrop, U, U},
    {"boulder|boulder1|boulder2|sboulder", "arrow", O::kDrop, U, U},
    {"arrow", "boulder|boulder1|boulder2|sboulder", O::kOneWay, U, U},
};

// The first man's level: boulders, two switches, three kinds of template hazard.
const ContactRule kLevel3Rules[] = {
    {"enemy|player", nullptr, O::kThenDefault, 0.0f, U},
    {"boulder|boulder1|boulder2|sboulder", nullptr, O::kThenDefault, 0.1f, U},
    {"player", "boulder|boulder1|boulder2|sboulder", O::kOneWay, 0.0f, U},
    {"player", "hitbox|switch2", O::kOneWay, U, U},
    {"player", "checkpoint|checkpoint2|door", O::kDrop, U, U},
    {"boulder", "player|switch1", O::kDrop, U, U},
    {"boulder1", "player|switch1", O::kDrop, U, U},
    {"boulder2", "player|switch2", O::kDrop, U, U},
    {"sboulder", "player", O::kDrop, U, U},
    {"master2Hazard", "masterHazard|masterArrow", O::kDrop, U, U},
    {"master2Hazard", "hitbox", O::kOneWay, U, U},
    {"masterHazard", "master2Hazard|hitbox", O::kOneWay, U, U},
    {"masterArrow", "master2Hazard|hitbox", O::kOneWay, U, U},
    {"hitbox", "player|switch1|switch2|masterHazard|masterArrow|master2Hazard|shooter|checkpoint|checkpoint2|enemy|door",
     O::kDrop, U, U},
    {"switch1", "hitbox", O::kOneWay, U, U},
    {"switch1", "boulder|boulder1", O::kDrop, U, U},
    {"switch2", "hitbox", O::kOneWay, U, U},
    {"switch2", "enemy|boulder2|player", O::kDrop, U, U},
    {"shooter", "hitbox", O::kOneWay, U, U},
    {"enemy", "hitbox", O::kOneWay, U, U},
    {"enemy", "switch2", O::kDrop, U, U},
    {"checkpoint|checkpoint2", "hitbox|player", O::kDrop, U, U},
    {"door", "hitbox|player", O::kDrop, U, U},
};

// The level with the girl.
const ContactRule kLevel5Rules[] = {
    {"boulder", nullptr, O::kThenDefault, 0.1f, 1.0f},
    {"boulder1", nullptr, O::kThenDefault, 0.1f, U},
    {"lover", nullptr, O::kThenDefault, 0.0f, U},
    {"hitbox", "boulder|boulder1|checkpoint|enemy|door|masterHazard|shooter|lover|player|switch1|switch2|switch3|hitbox1",
     O::kDrop, U, U},
    {"boulder|door|masterHazard|shooter|switch2|switch3|hitbox1", "hitbox", O::kOneWay, U, U},
    {"boulder1", "hitbox|enemy", O::kOneWay, U, U},
    {"checkpoint", "hitbox|enemy", O::kOneWay, U, U},
    {"checkpoint", "player", O::kDrop, U, U},
    {"switch1", "hitbox|enemy", O::kOneWay, U, U},
    {"switch1", "player", O::kDrop, U, U},
    {"enemy", "hitbox|boulder1|checkpoint|switch1|lover|player", O::kDrop, U, U},
    {"door", "player|lover", O::kDrop, U, U},
    {"lover", "enemy", O::kOneWay, U, U},
    {"lover", "hitbox|hitbox1|door|switch2|switch3|player", O::kDrop, U, U},
    {"player", "enemy|switch2", O::kOneWay, U, U},
    {"player", "hitbox|hitbox1|checkpoint|door|switch1|switch3|lover", O::kDrop, U, U},
    {"switch2|switch3|hitbox1", "player|lover", O::kDrop, U, U},
};

// The order of names matters: switch then player is one-way, player then switch is dropped. The
// masterArrow row matches only a query without a second name.
const ContactRule kLevel7Rules[] = {
    {"masterArrow", nullptr, O::kDrop, U, U},
    {"boulder2", "switch", O::kDrop, U, U},
    {"switch", "boulder2", O::kDrop, U, U},
    {"switch", "player", O::kOneWay, U, U},
    {"player", "checkpoint|switch", O::kDrop, U, U},
    {"checkpoint", "player|masterBullet", O::kDrop, U, U},
    {"masterBullet", "checkpoint", O::kOneWay, U, U},
};

// For player alone, restitution becomes 0 and friction stays; player against hazard has no row
// here and is dropped by the default table.
const ContactRule kLevel9Rules[] = {
    {"player", nullptr, O::kThenDefault, 0.0f, U},
    {"checkpoint|checkpoint1", "player", O::kDrop, U, U},
    {"player", "checkpoint|checkpoint1", O::kDrop, U, U},
};

constexpr std::uint32_t kLastDefaultLevel = 12;

// N is deduced from the array itself, so the count stays right when rows are added.
template <std::size_t N>
const ContactRule* List(const ContactRule (&rules)[N], std::uint32_t& count) {
    count = static_cast<std::uint32_t>(N);
    return rules;
}

// Whether `name` is one of the '|'-separated names of `list`, compared exactly.
bool NameInList(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list;;) {
        const char* end = std::strchr(at, '|');
        const std::size_t size = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        // The lengths must agree because strncmp alone would take boulder for boulder1 after seven
        // equal characters. An empty name matches no entry of these tables.
        if (size == length && std::strncmp(at, name, length) == 0) return true;
        if (!end) return false;
        at = end + 1;
    }
}

bool Matches(const ContactRule& rule, const char* first, const char* second) {
    // A row without a second name answers only queries without one; it is no wildcard for pairs.
    if ((rule.second == nullptr) != (second == nullptr)) return false;
    if (!NameInList(rule.first, first)) return false;
    return second == nullptr || NameInList(rule.second, second);
}

// Reads one list; true when a row decided.
bool ApplyRules(const ContactRule* rules, std::uint32_t count, const char* first, const char* second,
                ContactDecision& decision) {
    for (std::uint32_t i = 0; i < count; ++i) {
        const ContactRule& rule = rules[i];
        if (!Matches(rule, first, second)) continue;
        if (rule.restitution != kUnchanged) decision.restitution = rule.restitution;
        if (rule.friction != kUnchanged) decision.friction = rule.friction;
        switch (rule.outcome) {
            case O::kThenDefault:
                // Continues the for loop: the numbers stand, but later rows and then the default
                // table may still decide or overwrite them. In level 3 an enemy alone gets
                // restitution 0 this way and keeps its friction.
                continue;
            case O::kDrop:
                decision.keep = false;
                return true;
            case O::kOneWay:
                decision.oneWay = true;
                return true;
            case O::kKeep:
                return true;
        }
    }
    // Also reached when kThenDefault rows matched, which is what sends JudgeContact on to the
    // default table.
    return false;
}

}  // namespace

const ContactRule* GetContactRules(std::uint32_t levelIndex, std::uint32_t& count) {
    switch (levelIndex) {
        case 3: return List(kLevel3Rules, count);
        case 5: return List(kLevel5Rules, count);
        case 7: return List(kLevel7Rules, count);
        case 9: return List(kLevel9Rules, count);
        default: break;
    }
    // Levels 3, 5, 7 and 9 have returned by now; from 13 on there are no rules, and the caller
    // gets null with a count of 0.
    if (levelIndex <= kLastDefaultLevel) return List(kDefaultRules, count);
    count = 0;
    return nullptr;
}

ContactDecision JudgeContact(std::uint32_t levelIndex, const char* first, const char* second, float restitution,
                             float friction) {
    ContactDecision decision;
    decision.restitution = restitution;
    decision.friction = friction;
    // NameInList calls strlen on this name, so it must not be null. A null second name is left
    // alone because it selects the single-name rows.
    if (!first) first = "";
    std::uint32_t count = 0;
    const ContactRule* rules = GetContactRules(levelIndex, count);
    // Without rules the given restitution and friction go back unchanged.
    if (!rules) return decision;
    if (ApplyRules(rules, count, first, second, decision)) return decision;
    // The pointer test avoids reading the default table twice. In level 3, hazard against player
    // matches no row of the level and is dropped here.
    if (rules != kDefaultRules) ApplyRules(kDefaultRules, std::size(kDefaultRules), first, second, decision);
    return decision;
}

}  // namespace Quorrin
