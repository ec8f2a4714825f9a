#pragma once
// Counts read from saved records: never negative, never above a limit of the record's own, and
// never more than the rest of the file could hold, so a damaged count fails before anything is
// reserved or read.
#include <cstdint>
#include <limits>

#include "core/Core_File.h"

namespace Tavrin {

inline bool ReadCount(Core::File& file, std::int32_t& count,
                      std::int32_t most = std::numeric_limits<std::int32_t>::max()) {
    if (!file.ReadI32(count)) return false;
    if (count < 0 || count > most || static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    return true;
}

}  // namespace Tavrin
