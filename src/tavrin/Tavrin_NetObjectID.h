#pragma once
// The network identity of a synchronised game object: the id of the player that owns it and the
// object's number among that player's objects. Local-only objects have none.
#include <cstdint>

#include "core/Core_Object.h"

namespace Tavrin {

class NetObjectID : public Core::Object {
public:
    NetObjectID() = default;
    NetObjectID(std::int32_t ownerId, std::int32_t objectNumber) : ownerId_(ownerId), objectNumber_(objectNumber) {}

    std::int32_t GetOwnerId() const { return ownerId_; }
    std::int32_t GetObjectNumber() const { return objectNumber_; }

private:
    std::int32_t ownerId_ = 0;
    std::int32_t objectNumber_ = 0;
};

}  // namespace Tavrin
