#pragma once
// The static faces of the shipped levels, read from their descriptions (tools/levels/*.level), and
// the table of the faces a player can reach: walls he can walk into from a floor in front of them,
// floors he can stand on, ceilings he can jump into. Plain geometry, no game: the table is what the
// solid-world test runs through the real game.
//
// A `seg` line is a polyline of one-sided segments; a segment from A to B faces along
// (-d.y, d.x), d = normalize(B - A), y up. Its group (`z=`) decides who collides with it.
#include <cstdint>
#include <string>
#include <vector>

namespace Quorrin::testing {

enum class FaceKind { Wall, Floor, Ceiling, Slanted };
const char* FaceKindName(FaceKind kind);

struct LevelSegment {
    float ax = 0, ay = 0, bx = 0, by = 0;
    int group = 0;
    int userId = 0;
    int line = 0;   // in the level's description
    // What the face is, read from its id and the ground around it rather than from its winding
    // (ClassifyFaces): a face wound the wrong way is still taken for what it bounds, so the
    // table runs it and the game shows the fault. A wall's open side: +1 the room on its right.
    FaceKind kind = FaceKind::Slanted;
    int side = 0;
    float NormalX() const;
    float NormalY() const;
    float MinX() const { return ax < bx ? ax : bx; }
    float MaxX() const { return ax < bx ? bx : ax; }
    float MinY() const { return ay < by ? ay : by; }
    float MaxY() const { return ay < by ? by : ay; }
};

struct LevelCircle {
    float x = 0, y = 0, r = 0;
    int group = 0;
    int userId = 0;
    int line = 0;
};

struct LevelDescription {
    std::string file;          // e.g. "level1"
    std::uint32_t index = 0;   // the game's level index
    std::string playerClass;
    std::vector<LevelSegment> segments;
    std::vector<LevelCircle> circles;
};

// Sets each segment's kind and side, as the level compiler's winding check reads them: a floor
// (id 0) is a floor; a flat face of another id with ground close above it (a face looking up,
// within a ledge's thickness) is a ceiling, the underside of that ground; an upright face whose
// lower end meets a floor on one side only bounds the room on that side, else, whose upper end
// meets a floor ending on one side only, it is the flank of the rock under that floor and bounds
// the room on the other side; a face of neither kind, or an upright one of a wall that holds from
// both sides, is taken by its normal.
void ClassifyFaces(LevelDescription& level);

// Reads tools/levels/<file>.level under `sourceDir` (its faces classified); false (and `error`)
// when it cannot.
bool ReadLevelDescription(const std::string& sourceDir, const std::string& file, LevelDescription& level,
                          std::string& error);

// Who plays: the two men of the levels with a swap (C), the girl of the second level, and the one
// player of the fourth and closing levels.
enum class Walker { Man1, Man2, Girl, Man };
const char* WalkerName(Walker walker);

struct WalkerBox {
    float halfWidth;
    float feetBelowCentre;   // the box's bottom below the object's centre
    float headAboveCentre;   // its top above the centre
};
WalkerBox BoxOf(Walker walker);
// The player kinds of a level's player class.
std::vector<Walker> WalkersOf(const LevelDescription& level);
// Whether a walker collides with a static group: the men refuse 7 and 8, and only the second man
// collides with group 1 (the hidden bridges); the girl and the lone players as the first man.
bool Collides(Walker walker, int group);

// One row of the generated table: a face, who meets it, and where he starts.
struct FaceRow {
    std::string level;          // "level1"
    std::uint32_t index = 0;    // the game's level index
    FaceKind kind = FaceKind::Wall;
    Walker walker = Walker::Man1;
    LevelSegment face;
    float faceX = 0;     // a wall's x
    float faceY = 0;     // a floor's or ceiling's y (at the start x for a slanted floor)
    int side = 0;        // a wall's open side: +1 facing right (walked into going left), -1 facing left
    float floorY = 0;    // the floor the walker starts on (walls, ceilings) or lands on (floors)
    float startX = 0;    // the walker's centre at the start
    float startFeet = 0; // his feet at the start
    float landY = 0;     // a ceiling's row: the floor he comes down on (a floor between, passed going up)
    std::string where;   // "left end", "middle", ...
    std::string Name() const;   // a test name: letters, digits and underscores
    std::string Describe() const;
};

struct Exclusion {
    std::string level;
    LevelSegment face;
    Walker walker;
    std::string reason;
};

// The table of every reachable face of `level`, per walker, and what was left out with why.
void GenerateFaceRows(const LevelDescription& level, std::vector<FaceRow>& rows, std::vector<Exclusion>& excluded);

// A man's jump from a floor raises his head this far (at most) above where it stood; measured in
// the running game (the solid-world test checks it), kept here for the geometry.
constexpr float kJumpRise = 128.0f;

}  // namespace Quorrin::testing
