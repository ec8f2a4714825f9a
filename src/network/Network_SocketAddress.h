#pragma once
// An IPv4 socket address with the text it was made from.
#include <cstdint>

#include "core/Core_String.h"

namespace Network {

// The 16 bytes of an IPv4 socket address as the socket interface lays them out.
struct RawSocketAddress {
    std::uint16_t family = 0;    // always 2 (AF_INET)
    std::uint16_t port = 0;      // network byte order
    std::uint32_t ipv4 = 0;      // network byte order
    std::uint8_t zero[8] = {};
};
static_assert(sizeof(RawSocketAddress) == 16, "an IPv4 socket address is 16 bytes");

constexpr std::uint16_t kAddressFamilyIPv4 = 2;

// Turns a host name into an IPv4 address in network byte order; false when it cannot.
using HostNameResolver = bool (*)(const char* host, std::uint32_t& networkOrder);

class SocketAddress {
public:
    // The any-address: 0.0.0.0, port 0, empty text.
    SocketAddress();
    SocketAddress(const char* host, int port);

    // Never fails: a host that cannot be resolved (or the dotted text 255.255.255.255) gives
    // 0.0.0.0 and keeps the host as text; a port outside 1..65535 gives 0; no host leaves the text.
    static void Resolve(const char* host, int port, SocketAddress& out);

    // Built straight from the numbers, with no resolution and no text; how destinations that
    // Resolve would refuse (broadcast addresses) are made.
    static SocketAddress FromIPv4(std::uint32_t hostOrderIPv4, int port);

    // Text = the dotted form of the IPv4 address.
    void UpdateText();
    // Ports and IPv4 addresses; family and text do not count.
    bool Equals(const SocketAddress& other) const;

    int GetPort() const;
    std::uint16_t GetPortNetworkOrder() const { return raw_.port; }
    std::uint32_t GetIPv4NetworkOrder() const { return raw_.ipv4; }
    std::uint32_t GetIPv4() const;   // host byte order: a.b.c.d is (a << 24) | ... | d
    const Core::String& GetText() const { return text_; }
    const RawSocketAddress& GetRaw() const { return raw_; }

    void SetRaw(const RawSocketAddress& raw) { raw_ = raw; }
    void SetText(const Core::String& text) { text_ = text; }

    // Name resolution goes through the system resolver unless a test replaces it (null restores
    // the system's): tests must never send resolver queries off the machine.
    static void SetHostNameResolver(HostNameResolver resolver);

private:
    RawSocketAddress raw_;
    Core::String text_;
};

}  // namespace Network
