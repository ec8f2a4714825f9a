#pragma once
// How the game gets its levels: the concrete game supplies a factory (the shipped one runs the
// level-factory script) that counts them, creates one by index, maps a level name to its index
// and resets itself at every level switch.
#include <cstdint>

#include "core/Core_Object.h"
#include "core/Core_String.h"

namespace Tavrin {

class Level;

class LevelFactory : public Core::Object {
public:
    virtual std::uint32_t GetLevelsCount() = 0;
    // A new level, or null when the factory cannot make it.
    virtual Core::RefPtr<Level> CreateLevel(std::uint32_t index) = 0;
    // -1 for a name the factory does not know.
    virtual std::int32_t GetLevelIndexFromName(const Core::String& name) = 0;
    virtual void Reset() = 0;
};

}  // namespace Tavrin
