#pragma once
// How the game gets its levels: the concrete game supplies a factory (the shipped one runs the
// level-factory script) that counts them, creates one by index, maps a level name to its index
// and resets itself once per level switch and per load, before the next level is made. The
// framework knows levels only by index.
#include <cstdint>

#include "core/Core_Object.h"
#include "core/Core_String.h"

namespace Tavrin {

class Level;

class LevelFactory : public Core::Object {
public:
    virtual std::uint32_t GetLevelsCount() = 0;
    // A new level for the index, not yet started; null when the factory cannot make it (a script
    // error, an index it does not know), which the factory names once. A level it made but does
    // not answer it clears first (Level::Clear), so that what the level made goes while the
    // engines still hold it. The game takes a counted reference.
    virtual Core::RefPtr<Level> CreateLevel(std::uint32_t index) = 0;
    virtual void Reset() = 0;
    // True, with the index, when the name is known.
    virtual bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) = 0;
};

}  // namespace Tavrin
