/*
 * Checks how SocketAddress turns host text and a port number into a raw IPv4 socket address, and
 * how ChooseLocalInterface picks one entry from a list of interfaces. The resolver is a static
 * setting shared by all SocketAddress objects, so the fixture installs a fake one before a test
 * and sets it back to null afterwards. Expected addresses come from the system's own inet_pton and
 * byte-order functions, which ties the results to what real socket calls need. The interface tests
 * run without the fixture because they look up no names.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

#include "network/Network_Session.h"
#include "network/Network_SocketAddress.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::SocketAddress;

// Name look-ups must never leave the machine: this resolver knows one name and nothing else.
bool FakeResolver(const char* host, std::uint32_t& networkOrder) {
    // strcmp needs a real string, so a null host must be dealt with before any resolver is called.
    if (std::strcmp(host, "quorrin-host") != 0) return false;
    // The result is handed back in network order, ready to be compared with s_addr; on a miss it
    // is left untouched.
    networkOrder = htonl(0x7F000102u);   // 127.0.1.2
    return true;
}

class SocketAddressTest : public ::testing::Test {
protected:
    void SetUp() override { SocketAddress::SetHostNameResolver(&FakeResolver); }
    // The setting outlives the fixture object, so without this the fake would stay in force for
    // later tests.
    void TearDown() override { SocketAddress::SetHostNameResolver(nullptr); }
};

// Both ports are plain ints so that a row can ask for values outside the 16-bit range.
struct ResolveCase {
    const char* host;
    int port;
    const char* expectedIPv4;   // dotted
    int expectedPort;
    const char* expectedText;
};

// A port outside 0 to 65535 becomes 0 instead of being cut to 16 bits, which would turn -1 into
// 65535. A name that cannot be resolved still keeps its port and text and only the address becomes
// 0.0.0.0. The text is what the caller gave, not the address found for it.
TEST_F(SocketAddressTest, ResolvesTextAndPortsAsTheTableSays) {
    const ResolveCase cases[] = {
        {"192.168.1.7", 4000, "192.168.1.7", 4000, "192.168.1.7"},
        {"127.0.0.1", 40000, "127.0.0.1", 40000, "127.0.0.1"},
        {"127.0.0.1", 0, "127.0.0.1", 0, "127.0.0.1"},
        {"127.0.0.1", 65535, "127.0.0.1", 65535, "127.0.0.1"},
        {"127.0.0.1", 65536, "127.0.0.1", 0, "127.0.0.1"},
        {"127.0.0.1", -1, "127.0.0.1", 0, "127.0.0.1"},
        {"quorrin-host", 3000, "127.0.1.2", 3000, "quorrin-host"},
        {"no-such-host", 3000, "0.0.0.0", 3000, "no-such-host"},
        // The limited-broadcast address doubles as the resolver's failure value and is never kept.
        {"255.255.255.255", 3000, "0.0.0.0", 3000, "255.255.255.255"},
        {"", 3000, "0.0.0.0", 3000, ""},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        const SocketAddress address(c.host, c.port);
        in_addr expected{};
        // Guards the table itself: a mistyped expected address stops the test here instead of
        // being compared as zero.
        ASSERT_EQ(inet_pton(AF_INET, c.expectedIPv4, &expected), 1);
        EXPECT_EQ(address.GetRaw().family, AF_INET);
        EXPECT_EQ(address.GetIPv4NetworkOrder(), expected.s_addr);
        EXPECT_EQ(address.GetPortNetworkOrder(), htons(static_cast<std::uint16_t>(c.expectedPort)));
        EXPECT_EQ(address.GetPort(), c.expectedPort);
        EXPECT_STREQ(address.GetText().c_str(), c.expectedText);
        // The padding has to be zero because the copy test compares raw addresses byte by byte.
        for (std::uint8_t byte : address.GetRaw().zero) EXPECT_EQ(byte, 0);
    }
}

TEST_F(SocketAddressTest, LaysOutTheSixteenBytesOfTheSystemAddress) {
    const SocketAddress address("192.168.1.7", 4000);
    sockaddr_in system{};
    static_assert(sizeof(system) == sizeof(Network::RawSocketAddress), "same size as the system's");
    // Copying the bytes avoids reading one struct type through a pointer to another; the size
    // check above keeps the copy within both.
    std::memcpy(&system, &address.GetRaw(), sizeof(system));
    EXPECT_EQ(system.sin_family, AF_INET);
    EXPECT_EQ(ntohs(system.sin_port), 4000);
    // 192, 168, 1 and 7 are C0, A8, 01 and 07 in hexadecimal.
    EXPECT_EQ(ntohl(system.sin_addr.s_addr), 0xC0A80107u);
}

TEST_F(SocketAddressTest, DefaultIsTheAnyAddressWithEmptyText) {
    const SocketAddress any;
    EXPECT_EQ(any.GetIPv4(), 0u);
    EXPECT_EQ(any.GetPort(), 0);
    EXPECT_TRUE(any.GetText().empty());
}

TEST_F(SocketAddressTest, ResolvingWithoutHostKeepsTheTextAndClearsTheAddress) {
    // Starts from a filled address, so the zero address, the new port and the surviving old text
    // can each be told apart.
    SocketAddress address("127.0.0.1", 80);
    SocketAddress::Resolve(nullptr, 3000, address);
    EXPECT_EQ(address.GetIPv4(), 0u);
    EXPECT_EQ(address.GetPort(), 3000);
    EXPECT_STREQ(address.GetText().c_str(), "127.0.0.1");
}

TEST_F(SocketAddressTest, EqualsComparesPortAndAddressOnly) {
    // These two have different texts but the same number, so equality here shows that the text
    // plays no part.
    SocketAddress byName("quorrin-host", 5000);
    SocketAddress byNumber("127.0.1.2", 5000);
    EXPECT_TRUE(byName.Equals(byNumber));
    EXPECT_FALSE(byName.Equals(SocketAddress("127.0.1.2", 5001)));
    EXPECT_FALSE(byName.Equals(SocketAddress("127.0.1.3", 5000)));
}

TEST_F(SocketAddressTest, UpdateTextWritesTheDottedForm) {
    SocketAddress address("quorrin-host", 1);
    // The name is replaced by the stored address in text form; no second look-up is needed.
    address.UpdateText();
    EXPECT_STREQ(address.GetText().c_str(), "127.0.1.2");
}

TEST_F(SocketAddressTest, FromNumbersBuildsAddressesResolveWouldRefuse) {
    const SocketAddress broadcast = SocketAddress::FromIPv4(0x7FFFFFFFu, 3000);
    EXPECT_EQ(broadcast.GetIPv4(), 0x7FFFFFFFu);
    EXPECT_EQ(broadcast.GetPort(), 3000);
    EXPECT_TRUE(broadcast.GetText().empty());
}

TEST_F(SocketAddressTest, CopiesCarryAddressAndText) {
    SocketAddress original("quorrin-host", 7);
    // This line uses the copy constructor and the later one uses assignment, so both ways of
    // copying are covered.
    SocketAddress copy = original;
    SocketAddress assigned;
    assigned = original;
    for (const SocketAddress* address : {&copy, &assigned}) {
        EXPECT_EQ(std::memcmp(&address->GetRaw(), &original.GetRaw(), sizeof(Network::RawSocketAddress)), 0);
        EXPECT_EQ(address->GetText(), original.GetText());
    }
}

Network::Internal::InterfaceAddress Interface(const char* dotted, bool up, bool loopback) {
    Network::Internal::InterfaceAddress entry;
    // inet_pton writes network order straight into the field. Its result is not checked, so
    // callers must pass valid dotted text.
    inet_pton(AF_INET, dotted, &entry.ipv4);
    entry.up = up;
    entry.loopback = loopback;
    return entry;
}

TEST(LocalInterface, PrefersTheFirstUpInterfaceThatIsNotLoopback) {
    using Network::Internal::InterfaceAddress;
    struct Case {
        const char* name;
        std::vector<InterfaceAddress> interfaces;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {"loopback then network", {Interface("127.0.0.1", true, true), Interface("10.1.2.3", true, false)}, true,
         "10.1.2.3"},
        {"two networks", {Interface("10.1.2.3", true, false), Interface("10.9.9.9", true, false)}, true, "10.1.2.3"},
        {"network down", {Interface("10.1.2.3", false, false), Interface("127.0.0.1", true, true)}, true,
         "127.0.0.1"},
        {"only loopback", {Interface("127.0.0.1", true, true)}, true, "127.0.0.1"},
        {"all down", {Interface("127.0.0.1", false, true)}, false, nullptr},
        {"none", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t chosen = 0;
        ASSERT_EQ(Network::ChooseLocalInterface(c.interfaces.data(), c.interfaces.size(), chosen), c.found);
        // Rows without a result have a null expected address, which must not reach inet_pton.
        if (!c.found) continue;
        in_addr expected{};
        inet_pton(AF_INET, c.expected, &expected);
        EXPECT_EQ(chosen, expected.s_addr);
    }
}

}  // namespace
