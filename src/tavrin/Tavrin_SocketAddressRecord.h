#pragma once
// The 16-byte socket address inside a session announcement and a player record, laid out as the
// socket interface lays it out: the family (2, IPv4) as a little-endian uint16, the port and the
// IPv4 address in network byte order as their bytes stand, eight zero bytes. A reader takes the
// address as IPv4 whatever family and padding were written.
#include <cstddef>

#include "core/Core_File.h"
#include "network/Network_SocketAddress.h"

namespace Tavrin {

constexpr std::size_t kSocketAddressRecordSize = 16;

bool WriteSocketAddressRecord(Core::File& file, const Network::RawSocketAddress& raw);
// False, `raw` untouched, when fewer than 16 bytes are left.
bool ReadSocketAddressRecord(Core::File& file, Network::RawSocketAddress& raw);

}  // namespace Tavrin
