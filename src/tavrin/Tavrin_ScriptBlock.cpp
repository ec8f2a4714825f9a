/*
 * The writer reserves four bytes for a length, lets the caller write the records, then fills the
 * length in. The reader takes that length from the head and either skips so many bytes or measures
 * what the records consumed.
 */
#include "tavrin/Tavrin_ScriptBlock.h"

#include <algorithm>
#include <vector>

namespace Tavrin {

ScriptBlockWriter::ScriptBlockWriter(Core::File& file, bool present, std::int32_t count) : file_(file) {
    file_.WriteU8(present ? 1 : 0);
    if (!present) return;
    file_.WriteI32(count);
    if (count <= 0) return;
    lengthAt_ = file_.WritePosition();
    hasLength_ = true;
    file_.WriteU32(0);
}

void ScriptBlockWriter::EndRecords() {
    if (!hasLength_) return;
    hasLength_ = false;
    const std::uint64_t end = file_.WritePosition();
    // With the field at 100 the records start at 104, so an end at 150 gives 46. An end below 104
    // would wrap this unsigned difference, hence the separate test.
    const std::uint64_t length = end - (lengthAt_ + 4);
    if (end < lengthAt_ + 4 || length > UINT32_MAX) {
        file_.SetFailed();
        return;
    }
    file_.RewriteU32(lengthAt_, static_cast<std::uint32_t>(length));
}

bool ScriptBlockReader::ReadHead(Core::File& file) {
    present_ = false;
    count_ = 0;
    length_ = 0;
    std::uint8_t present = 0;
    if (!file.ReadU8(present)) return false;
    present_ = present != 0;
    if (!present_) return true;
    if (!file.ReadI32(count_)) return false;
    if (count_ < 0) {
        file.SetFailed();
        return false;
    }
    if (count_ > 0 && !file.ReadU32(length_)) return false;
    if (length_ > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    return true;
}

bool ScriptBlockReader::SkipRecords(Core::File& file) {
    // A length of 10000 goes by in parts of 4096, 4096 and 1808; a length of 0 skips the loop.
    std::vector<std::uint8_t> chunk(std::min<std::uint32_t>(length_, 4096));
    for (std::uint32_t left = length_; left > 0;) {
        const std::uint32_t part = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(chunk.size()));
        if (!file.Read(chunk.data(), part)) return false;
        left -= part;
    }
    return true;
}

bool ScriptBlockReader::EndRecords(Core::File& file) {
    if (file.Fail()) return false;
    if (remainingBefore_ - file.Remaining() != length_) {
        file.SetFailed();
        return false;
    }
    return true;
}

}  // namespace Tavrin
