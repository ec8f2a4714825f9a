#include "QuorrinLevelFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace Quorrin::testing {

namespace {

// How far apart two faces may be and still meet (the levels write whole units).
constexpr float kTouch = 0.5f;
// Further than this a man walks up to a wall before he meets it: enough to arrive at his walking
// pace, where the faults showed.
constexpr float kApproach = 120.0f;
// How high above a floor a man is let fall onto it, where the room allows.
constexpr float kDrop = 40.0f;
// Half the width of the men's hit zone ("hitbox"), which dies on what kills them.
constexpr float kHitZoneHalfWidth = 28.0f;
// Below his full jump, so that the head surely meets a ceiling counted as reachable.
constexpr float kJumpMargin = 8.0f;

bool ReadPoint(const std::string& text, float& x, float& y) {
    const std::string::size_type comma = text.find(',');
    if (comma == std::string::npos) return false;
    try {
        std::size_t used = 0;
        x = std::stof(text.substr(0, comma), &used);
        if (used != comma) return false;
        y = std::stof(text.substr(comma + 1), &used);
        return used == text.size() - comma - 1;
    } catch (...) {
        return false;
    }
}

bool ReadInt(const std::string& text, int& value) {
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Open intervals of centres [lo, hi] that are free, from a closed range minus open blocked ones.
using Interval = std::pair<float, float>;
std::vector<Interval> Subtract(Interval range, std::vector<Interval> blocked) {
    std::vector<Interval> free;
    if (range.first > range.second) return free;
    std::sort(blocked.begin(), blocked.end());
    float at = range.first;
    for (const Interval& b : blocked) {
        if (b.second <= at) continue;
        if (b.first >= range.second) break;
        if (b.first > at) free.emplace_back(at, b.first);
        at = std::max(at, b.second);
        if (at > range.second) break;
    }
    if (at <= range.second) free.emplace_back(at, range.second);
    return free;
}

bool IsWall(const LevelSegment& s) { return s.kind == FaceKind::Wall; }
bool IsFloor(const LevelSegment& s) { return s.kind == FaceKind::Floor; }
bool IsCeiling(const LevelSegment& s) { return s.kind == FaceKind::Ceiling; }

// How far a wall's end may stop short of the floor it meets (the levels stop 3 short), and how
// thick the ground over an underside may be.
constexpr float kEndReach = 4.0f;
constexpr float kUndersideDepth = 40.0f;

// The sides on which a floor runs from (x, y): bit 1 right, bit 2 left.
int FloorSidesAt(const LevelDescription& level, float x, float y) {
    int sides = 0;
    for (const LevelSegment& t : level.segments) {
        if (t.userId != 0 || t.ay != t.by || std::fabs(t.ay - y) > kEndReach) continue;
        if (x < t.MinX() - kEndReach || x > t.MaxX() + kEndReach) continue;
        if (t.MaxX() > x + kEndReach) sides |= 1;
        if (t.MinX() < x - kEndReach) sides |= 2;
    }
    return sides;
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The walker's centres over a floor at `floorY` between `x0` and `x1` (the whole box over it)
// where nothing solid for him lies in the column from the floor to `top`; `ignore` is the floor
// itself and, for a ceiling's rows, the ceiling.
// Where along a free part a row stands: its two ends, `margin` clear of what bounds it, and its
// middle; only the middle where the part is too short for three.
std::vector<std::pair<float, const char*>> SpotsAlong(const Interval& part, float margin) {
    const float lo = part.first + margin, hi = part.second - margin;
    if (hi - lo < 4.0f) return {{(part.first + part.second) / 2.0f, "middle"}};
    return {{lo, "left end"}, {(lo + hi) / 2.0f, "middle"}, {hi, "right end"}};
}

std::vector<Interval> FreeCentres(const LevelDescription& level, Walker walker, float x0, float x1, float floorY,
                                  float top, const std::vector<const LevelSegment*>& ignore, bool floorsBlock = false) {
    const float hw = BoxOf(walker).halfWidth;
    std::vector<Interval> blocked;
    for (const LevelSegment& s : level.segments) {
        if (!Collides(walker, s.group)) continue;
        if (std::find(ignore.begin(), ignore.end(), &s) != ignore.end()) continue;
        // A floor above him faces up, away from him: he passes it from below. Coming down onto
        // the floor under it, though, he lands on it first.
        if (IsFloor(s) && !floorsBlock) continue;
        if (s.MaxY() <= floorY + kTouch || s.MinY() >= top) continue;
        blocked.emplace_back(s.MinX() - hw, s.MaxX() + hw);
    }
    for (const LevelCircle& c : level.circles) {
        if (!Collides(walker, c.group)) continue;
        if (c.y + c.r <= floorY + kTouch || c.y - c.r >= top) continue;
        // A deadly circle (the spiked rocks, id 4) kills what touches the man's hit zone, 56 wide.
        const float reach = c.userId == 4 ? std::max(hw, kHitZoneHalfWidth) : hw;
        blocked.emplace_back(c.x - c.r - reach, c.x + c.r + reach);
    }
    return Subtract({x0 + hw, x1 - hw}, blocked);
}

// The lowest solid thing above a floor over the walker's box at `x`: how much room there is.
float RoomAbove(const LevelDescription& level, Walker walker, float x, float floorY, const LevelSegment* floor) {
    const float hw = BoxOf(walker).halfWidth;
    float room = 1e6f;
    for (const LevelSegment& s : level.segments) {
        if (&s == floor || !Collides(walker, s.group)) continue;
        if (s.MaxX() <= x - hw || s.MinX() >= x + hw || s.MinY() <= floorY + kTouch) continue;
        room = std::min(room, s.MinY() - floorY);
    }
    return room;
}

// Faces the content keeps from every player, though the geometry alone would count them: each
// with its reason. A row of `line` whose start x lies in [fromX, toX] is left out.
struct ContentExclusion {
    const char* level;
    int line;
    float fromX, toX;
    const char* reason;
};
const ContentExclusion kContentExclusions[] = {
    // The boulder's perch in the sky, 409 above the guard's bridge: only "boulder2" is ever there.
    {"level1", 71, -1e6f, 1e6f, "the perch of boulder2 in the sky, 409 above the guard's bridge: nothing leads up there"},
    // The landing floor runs on left of the shaft's wall to the camera's edge; the fall ends inside.
    {"level4", 27, -1e6f, -100.0f, "left of the shaft's wall (x -100): outside the level, drawn only"},
};

const ContentExclusion* ExcludedByContent(const std::string& level, const LevelSegment& face, float x) {
    for (const ContentExclusion& e : kContentExclusions) {
        if (level == e.level && face.line == e.line && x >= e.fromX && x <= e.toX) return &e;
    }
    return nullptr;
}

}  // namespace

float LevelSegment::NormalX() const {
    const float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    return len > 0.0f ? -dy / len : 0.0f;
}

float LevelSegment::NormalY() const {
    const float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    return len > 0.0f ? dx / len : 0.0f;
}

void ClassifyFaces(LevelDescription& level) {
    for (LevelSegment& s : level.segments) {
        const float nx = s.NormalX(), ny = s.NormalY();
        s.side = nx > 0 ? 1 : -1;
        if (std::fabs(nx) > 0.9f) s.kind = FaceKind::Wall;
        else if (ny > 0.7f) s.kind = FaceKind::Floor;
        else if (ny < -0.7f) s.kind = FaceKind::Ceiling;
        else s.kind = FaceKind::Slanted;
        if (s.userId == 0 && s.kind != FaceKind::Wall) {
            s.kind = FaceKind::Floor;
        } else if (s.userId != 0 && s.ay == s.by && s.ax != s.bx) {
            const bool groundAbove = std::any_of(level.segments.begin(), level.segments.end(), [&](const LevelSegment& t) {
                return &t != &s && t.NormalY() > 0.7f && t.MinX() < s.MaxX() && t.MaxX() > s.MinX() && t.MinY() > s.ay &&
                       t.MinY() <= s.ay + kUndersideDepth;
            });
            if (groundAbove) s.kind = FaceKind::Ceiling;
        } else if (s.userId != 0 && s.ax == s.bx && s.ay != s.by) {
            const bool twin = std::any_of(level.segments.begin(), level.segments.end(), [&](const LevelSegment& t) {
                return t.ax == s.ax && t.bx == s.ax && (t.by - t.ay) * (s.by - s.ay) < 0 && t.MinY() < s.MaxY() &&
                       t.MaxY() > s.MinY();
            });
            if (twin) continue;
            int room = FloorSidesAt(level, s.ax, s.MinY());
            if (room != 1 && room != 2) {
                const int over = FloorSidesAt(level, s.ax, s.MaxY());
                room = over == 1 ? 2 : over == 2 ? 1 : 0;
            }
            if (room == 1) s.side = 1;
            if (room == 2) s.side = -1;
        }
    }
}

bool ReadLevelDescription(const std::string& sourceDir, const std::string& file, LevelDescription& level,
                          std::string& error) {
    const std::string path = sourceDir + "/tools/levels/" + file + ".level";
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    level = LevelDescription();
    level.file = file;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        const std::string::size_type hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) continue;
        const std::string where = path + ":" + std::to_string(line);
        if (word == "level") {
            std::string option;
            int index = -1;
            while (words >> option) {
                if (option.rfind("index=", 0) == 0 && !ReadInt(option.substr(6), index)) index = -1;
                if (option.rfind("player=", 0) == 0) level.playerClass = option.substr(7);
            }
            if (index < 0) {
                error = where + ": no level index";
                return false;
            }
            level.index = static_cast<std::uint32_t>(index);
        } else if (word == "seg") {
            int group = 0, id = 0;
            std::string token;
            while (words >> token && token != ":") {
                if (token.rfind("z=", 0) == 0 && !ReadInt(token.substr(2), group)) group = -1;
                if (token.rfind("id=", 0) == 0 && !ReadInt(token.substr(3), id)) id = -1;
            }
            std::vector<std::pair<float, float>> points;
            float x = 0, y = 0;
            while (words >> token) {
                if (!ReadPoint(token, x, y)) {
                    error = where + ": not a point: " + token;
                    return false;
                }
                points.emplace_back(x, y);
            }
            if (group < 0 || id < 0 || points.size() < 2) {
                error = where + ": a seg needs a group, an id and two points";
                return false;
            }
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                LevelSegment s;
                s.ax = points[i].first;
                s.ay = points[i].second;
                s.bx = points[i + 1].first;
                s.by = points[i + 1].second;
                s.group = group;
                s.userId = id;
                s.line = line;
                level.segments.push_back(s);
            }
        } else if (word == "circle") {
            std::string centre, radius, token;
            LevelCircle c;
            c.line = line;
            if (!(words >> centre >> radius) || !ReadPoint(centre, c.x, c.y)) {
                error = where + ": a circle needs a centre and a radius";
                return false;
            }
            try {
                c.r = std::stof(radius);
            } catch (...) {
                error = where + ": not a radius";
                return false;
            }
            while (words >> token) {
                if (token.rfind("z=", 0) == 0) ReadInt(token.substr(2), c.group);
                if (token.rfind("id=", 0) == 0) ReadInt(token.substr(3), c.userId);
            }
            level.circles.push_back(c);
        }
    }
    if (level.playerClass.empty()) {
        error = path + ": no level line";
        return false;
    }
    ClassifyFaces(level);
    return true;
}

const char* WalkerName(Walker walker) {
    switch (walker) {
        case Walker::Man1: return "man1";
        case Walker::Man2: return "man2";
        case Walker::Girl: return "girl";
        case Walker::Man: return "man";
    }
    return "?";
}

WalkerBox BoxOf(Walker walker) {
    // The shapes "man" (40 x 110 about y -6) and "girl" (36 x 104 about y -9).
    if (walker == Walker::Girl) return {18.0f, 61.0f, 43.0f};
    return {20.0f, 61.0f, 49.0f};
}

std::vector<Walker> WalkersOf(const LevelDescription& level) {
    if (level.playerClass == "PlayerClass" || level.playerClass == "Player3Class") return {Walker::Man1, Walker::Man2};
    if (level.playerClass == "Player2Class") return {Walker::Man1, Walker::Man2, Walker::Girl};
    return {Walker::Man};
}

bool Collides(Walker walker, int group) {
    if (group == 7 || group == 8) return false;
    if (group == 1) return walker == Walker::Man2;
    return true;
}

const char* FaceKindName(FaceKind kind) {
    switch (kind) {
        case FaceKind::Wall: return "wall";
        case FaceKind::Floor: return "floor";
        case FaceKind::Ceiling: return "ceiling";
        case FaceKind::Slanted: return "slanted";
    }
    return "?";
}

std::string FaceRow::Name() const {
    std::string name = level + "_" + FaceKindName(kind) + "_line" + std::to_string(face.line) + "_x" +
                       Number(std::round(startX)) + "_y" +
                       Number(std::round(floorY)) + "_" + WalkerName(walker);
    for (char& c : name) {
        if (c == '-') c = 'm';
        else if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::string FaceRow::Describe() const {
    std::string text = level + " line " + std::to_string(face.line) + " " + FaceKindName(kind) + " (" + Number(face.ax) +
                       "," + Number(face.ay) + ")-(" + Number(face.bx) + "," + Number(face.by) +
                       ") id " + std::to_string(face.userId) + " group " + std::to_string(face.group) + ", " +
                       WalkerName(walker) + ": ";
    switch (kind) {
        case FaceKind::Wall:
            text += std::string("walks ") + (side > 0 ? "left" : "right") + " into x " + Number(faceX) + " from x " +
                    Number(startX) + " on the floor at " + Number(floorY);
            break;
        case FaceKind::Floor:
            text += "dropped at x " + Number(startX) + " (" + where + ") from feet " + Number(startFeet) + " onto " +
                    Number(floorY);
            break;
        case FaceKind::Ceiling:
            text += "jumps at x " + Number(startX) + " (" + where + ") from the floor at " + Number(floorY) +
                    " into y " + Number(faceY);
            break;
        case FaceKind::Slanted:
            break;
    }
    return text;
}

void GenerateFaceRows(const LevelDescription& level, std::vector<FaceRow>& rows, std::vector<Exclusion>& excluded) {
    for (const Walker walker : WalkersOf(level)) {
        const WalkerBox box = BoxOf(walker);
        const float height = box.feetBelowCentre + box.headAboveCentre;
        const float hw = box.halfWidth;
        const auto row = [&](FaceKind kind, const LevelSegment& face) {
            FaceRow r;
            r.level = level.file;
            r.index = level.index;
            r.kind = kind;
            r.walker = walker;
            r.face = face;
            return r;
        };
        const auto exclude = [&](const LevelSegment& face, std::string reason) {
            excluded.push_back({level.file, face, walker, std::move(reason)});
        };
        const auto keep = [&](FaceRow r) {
            if (const ContentExclusion* e = ExcludedByContent(level.file, r.face, r.startX)) {
                exclude(r.face, std::string(e->reason) + " (x " + Number(r.startX) + ")");
                return;
            }
            rows.push_back(std::move(r));
        };
        for (const LevelSegment& face : level.segments) {
            if (!Collides(walker, face.group)) {
                exclude(face, "not solid for " + std::string(WalkerName(walker)) + ": group " + std::to_string(face.group));
                continue;
            }
            if (IsFloor(face)) {
                if (face.MaxX() - face.MinX() < 2 * hw + 2) {
                    exclude(face, "narrower than the walker: stood on only with the floor beside it");
                    continue;
                }
                const float y = std::min(face.ay, face.by);
                const std::vector<Interval> free =
                    FreeCentres(level, walker, face.MinX(), face.MaxX(), y, y + height + 2.0f, {&face}, true);
                if (free.empty()) {
                    exclude(face, "no room above it for the walker");
                    continue;
                }
                for (const Interval& part : free) {
                    // One unit clear of what bounds the part.
                    for (const auto& [x, where] : SpotsAlong(part, 1.0f)) {
                        FaceRow r = row(FaceKind::Floor, face);
                        r.faceY = face.ay + (face.by - face.ay) * (x - face.ax) / (face.bx - face.ax);
                        r.floorY = r.faceY;
                        r.startX = x;
                        const float room = RoomAbove(level, walker, x, r.floorY, &face);
                        r.startFeet = r.floorY + std::max(0.0f, std::min(kDrop, room - height - 2.0f));
                        r.where = where;
                        keep(std::move(r));
                    }
                }
            } else if (IsWall(face)) {
                const float x = face.ax;
                const int side = face.side;
                // The floor in front: under the walker standing against the face, his box
                // overlapping the face; the highest such.
                const LevelSegment* floor = nullptr;
                const float nearX = x + side * (2 * hw + 2);
                for (const LevelSegment& f : level.segments) {
                    if (!IsFloor(f) || !Collides(walker, f.group) || f.ay != f.by) continue;
                    if (f.MinX() > std::min(x, nearX) + kTouch || f.MaxX() < std::max(x, nearX) - kTouch) continue;
                    if (!(face.MaxY() > f.ay + 1.0f && face.MinY() < f.ay + height - 1.0f)) continue;
                    if (!floor || f.ay > floor->ay) floor = &f;
                }
                if (!floor) {
                    exclude(face, "no floor in front of it from which a standing walker meets it");
                    continue;
                }
                // He walks up to it along that floor and the floors that go on from its ends at
                // its height.
                float from = floor->MinX(), to = floor->MaxX();
                std::vector<const LevelSegment*> along = {floor};
                for (bool grew = true; grew;) {
                    grew = false;
                    for (const LevelSegment& f : level.segments) {
                        if (!IsFloor(f) || !Collides(walker, f.group) || f.ay != floor->ay) continue;
                        if (std::find(along.begin(), along.end(), &f) != along.end()) continue;
                        if (f.MaxX() < from - kTouch || f.MinX() > to + kTouch) continue;
                        from = std::min(from, f.MinX());
                        to = std::max(to, f.MaxX());
                        along.push_back(&f);
                        grew = true;
                    }
                }
                const std::vector<Interval> free =
                    FreeCentres(level, walker, from, to, floor->ay, floor->ay + height + 2.0f, along);
                const float atFace = x + side * (hw + 1.0f);
                const Interval* part = nullptr;
                for (const Interval& p : free) {
                    if (atFace >= p.first - kTouch && atFace <= p.second + kTouch) part = &p;
                }
                if (!part) {
                    exclude(face, "no head room in front of it on the floor at " + Number(floor->ay));
                    continue;
                }
                const float farEnd = side > 0 ? part->second : part->first;
                const float gap = std::min(kApproach, std::fabs(farEnd - atFace));
                FaceRow r = row(FaceKind::Wall, face);
                r.faceX = x;
                r.side = side;
                r.floorY = floor->ay;
                r.startX = atFace + side * gap;
                r.startFeet = floor->ay;
                keep(std::move(r));
            } else if (IsCeiling(face)) {
                if (walker == Walker::Girl) {
                    exclude(face, "the girl never jumps");
                    continue;
                }
                const float c = face.ay;
                bool any = false;
                for (const LevelSegment& f : level.segments) {
                    if (!IsFloor(f) || !Collides(walker, f.group) || f.ay != f.by) continue;
                    const float reach = c - (f.ay + height);
                    if (reach < 0.0f || reach > kJumpRise - kJumpMargin) continue;
                    const float x0 = std::max(f.MinX(), face.MinX()), x1 = std::min(f.MaxX(), face.MaxX());
                    if (x1 - x0 < 2 * hw + 2) continue;
                    const std::vector<Interval> free =
                        FreeCentres(level, walker, x0, x1, f.ay, c - kTouch, {&f, &face});
                    for (const Interval& part : free) {
                        for (const auto& [x, where] : SpotsAlong(part, 2.0f)) {
                            FaceRow r = row(FaceKind::Ceiling, face);
                            r.faceY = c;
                            r.floorY = f.ay;
                            r.startX = x;
                            r.startFeet = f.ay;
                            r.landY = f.ay;
                            // A floor between, which he passes from below, is where he comes down.
                            for (const LevelSegment& g : level.segments) {
                                if (!IsFloor(g) || !Collides(walker, g.group) || g.ay <= f.ay || g.ay >= c) continue;
                                if (g.MinX() <= x - hw && g.MaxX() >= x + hw) r.landY = std::max(r.landY, g.ay);
                            }
                            r.where = where;
                            any = true;
                            keep(std::move(r));
                        }
                    }
                }
                if (!any) exclude(face, "no floor below it within a jump, with room to stand");
            } else {
                exclude(face, "slanted: neither wall, floor nor ceiling");
            }
        }
    }
}

}  // namespace Quorrin::testing
