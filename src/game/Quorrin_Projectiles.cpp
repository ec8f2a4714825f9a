/*
 * Looks up the player a hazard watches, by name and class, and reports whether its first character
 * is the active one.
 */
#include "game/Quorrin_Projectiles.h"

#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "tavrin/Tavrin_FindObject.h"

namespace Quorrin {

// On a false return firstActive keeps the caller's value, so read it only after true.
bool WatchedFirstActive(HazardWatch watch, bool& firstActive) {
    switch (watch) {
    case HazardWatch::kNobody:
        return false;
    case HazardWatch::kPlayerClass:
        if (const PlayerClass* player = Tavrin::FindObject<PlayerClass>("player")) {
            firstActive = player->firstActive;
            return true;
        }
        return false;
    case HazardWatch::kPlayer2Class:
        if (const Player2Class* player = Tavrin::FindObject<Player2Class>("player")) {
            firstActive = player->firstActive;
            return true;
        }
        return false;
    }
    return false;
}

}  // namespace Quorrin
