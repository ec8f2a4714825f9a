#pragma once
// The saved-game block of an object's own script (a level, a game object, a particle emitter): a
// presence byte (the script could write it), the count of its managed objects and, when there are
// any, the byte length of their records, then the records; the script's "Save" and "Load" follow
// them. Only the script that wrote a block can read its records (the objects are the ones its
// "Constructor" made), so a read that runs no script code, the check of a saved game before the
// running level is torn down, passes over them by their length.
#include <cstdint>

#include "core/Core_File.h"

namespace Tavrin {

class ScriptBlockWriter {
public:
    // Writes the head; with no block present nothing else is written.
    ScriptBlockWriter(Core::File& file, bool present, std::int32_t count);
    // Closes the head once the records are written: their length goes in its place.
    void EndRecords();

private:
    Core::File& file_;
    std::uint64_t lengthAt_ = 0;
    bool hasLength_ = false;
};

class ScriptBlockReader {
public:
    // Reads the head; false when the file failed.
    bool ReadHead(Core::File& file);
    bool IsPresent() const { return present_; }
    std::int32_t GetCount() const { return count_; }
    // For a read that runs no script: the records go by unread.
    bool SkipRecords(Core::File& file);
    // Around the records read by their objects: they must take exactly their length.
    void BeginRecords(const Core::File& file) { remainingBefore_ = file.Remaining(); }
    bool EndRecords(Core::File& file);

private:
    bool present_ = false;
    std::int32_t count_ = 0;
    std::uint32_t length_ = 0;
    std::uint64_t remainingBefore_ = 0;
};

}  // namespace Tavrin
