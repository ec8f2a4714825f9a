#pragma once
// The hit zones: one behaviour, each design class a row naming the character it shadows. A hit
// zone starts ignoring the second character's solid objects (group 1) and the opened walls
// (group 3), and in every update sits where the first object of the row's name and exact class
// is; without one it stays. The copy constructor (Clone) copies the sprite part; Save and Load
// are the sprite's.
#include "game/Quorrin_GameClass.h"

namespace Quorrin {

struct HitZoneValues {
    const char* followedClass;   // the shadowed object's class...
    const char* followedName;    // ...and name
};

class HitZone : public GameSprite<HitZone> {
    QUORRIN_ROW_CLASS(HitZone, HitZoneValues)
public:
    explicit HitZone(const Row& row) { SetRow(row); }
    HitZone(const Row& row, lua_State* L) : GameSprite(L, row.name) { SetRow(row); }
    HitZone(const HitZone& other) = default;

    void OnStart() override;
    void Update(float dt) override;
};

}  // namespace Quorrin
