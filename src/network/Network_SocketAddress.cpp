/*
 * Turns a host text and a port, or plain numbers, into the raw IPv4 address that socket calls
 * take, and back into numbers or text. Both constructors go through Resolve, which tries dotted
 * text first and a name lookup second. Address and port are kept in network byte order, and the
 * getters convert on the way out. The resolver hook is one atomic pointer shared by the whole
 * process.
 */
#include "Network_SocketAddress.h"

#include <atomic>

#include "Internal_Socket.h"

namespace Network {

namespace {

constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;   // inet_addr's failure value, also 255.255.255.255

std::atomic<HostNameResolver> g_resolver{nullptr};

bool ResolveName(const char* host, std::uint32_t& networkOrder) {
    // Loaded once, so a concurrent SetHostNameResolver cannot turn the pointer null between the
    // test and the call.
    HostNameResolver resolver = g_resolver.load();
    return resolver ? resolver(host, networkOrder) : Internal::ResolveHostName(host, networkOrder);
}

}  // namespace

SocketAddress::SocketAddress() { Resolve(nullptr, 0, *this); }

SocketAddress::SocketAddress(const char* host, int port) { Resolve(host, port, *this); }

void SocketAddress::Resolve(const char* host, int port, SocketAddress& out) {
    // Clears a reused `out` first; otherwise a null host or a refused port would leave its earlier
    // address or port in place.
    out.raw_ = RawSocketAddress();
    out.raw_.family = kAddressFamilyIPv4;
    if (port >= 1 && port <= 65535) out.raw_.port = Internal::HostToNetwork16(static_cast<std::uint16_t>(port));
    if (!host) return;
    out.text_ = host;
    std::uint32_t ipv4 = kNoAddress;
    if (!Internal::ParseIPv4(host, ipv4) && !ResolveName(host, ipv4)) ipv4 = kNoAddress;
    // The failure value doubles as the limited-broadcast address, so that address is never kept.
    out.raw_.ipv4 = ipv4 == kNoAddress ? 0 : ipv4;
}

SocketAddress SocketAddress::FromIPv4(std::uint32_t hostOrderIPv4, int port) {
    SocketAddress address;
    address.raw_.ipv4 = Internal::HostToNetwork32(hostOrderIPv4);
    if (port >= 1 && port <= 65535) address.raw_.port = Internal::HostToNetwork16(static_cast<std::uint16_t>(port));
    return address;
}

void SocketAddress::UpdateText() { text_ = Internal::FormatIPv4(raw_.ipv4); }

bool SocketAddress::Equals(const SocketAddress& other) const {
    return raw_.port == other.raw_.port && raw_.ipv4 == other.raw_.ipv4;
}

int SocketAddress::GetPort() const { return Internal::NetworkToHost16(raw_.port); }

std::uint32_t SocketAddress::GetIPv4() const { return Internal::NetworkToHost32(raw_.ipv4); }

void SocketAddress::SetHostNameResolver(HostNameResolver resolver) { g_resolver.store(resolver); }

}  // namespace Network
