/*
 * Stores an IPv4 socket address as a fixed-size block and restores it from one. The family sits at
 * the start, followed by the port and the address at the offsets below, and the remaining bytes
 * are zero. Both functions share these offsets, so a layout change must reach both.
 */
#include "tavrin/Tavrin_SocketAddressRecord.h"

#include <cstdint>
#include <cstring>

#include "core/Core_ByteOrder.h"

namespace Tavrin {

namespace {

constexpr std::size_t kPortOffset = 2;
constexpr std::size_t kAddressOffset = 4;

}  // namespace

bool WriteSocketAddressRecord(Core::File& file, const Network::RawSocketAddress& raw) {
    std::uint8_t record[kSocketAddressRecordSize] = {};
    Core::ByteWriter writer(record, sizeof record);
    writer.WriteLE<std::uint16_t>(Network::kAddressFamilyIPv4);
    // Port and address are already in network order: their bytes go as they are.
    std::memcpy(record + kPortOffset, &raw.port, sizeof raw.port);
    // With port 8080 (0x1F90), bytes 2 and 3 hold 1F 90 whatever the host's byte order.
    std::memcpy(record + kAddressOffset, &raw.ipv4, sizeof raw.ipv4);
    return file.Write(record, sizeof record);
}

bool ReadSocketAddressRecord(Core::File& file, Network::RawSocketAddress& raw) {
    std::uint8_t record[kSocketAddressRecordSize] = {};
    if (!file.Read(record, sizeof record)) return false;
    Network::RawSocketAddress read;
    read.family = Network::kAddressFamilyIPv4;
    std::memcpy(&read.port, record + kPortOffset, sizeof read.port);
    std::memcpy(&read.ipv4, record + kAddressOffset, sizeof read.ipv4);
    // Assigned only after a full read, so a short one leaves the caller's address untouched.
    raw = read;
    return true;
}

}  // namespace Tavrin
