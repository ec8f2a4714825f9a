#pragma once
// One session heard on the local network: what its host announced, and how long ago. Script values
// of it are copies.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <lua.hpp>

#include "core/Core_String.h"
#include "network/Network_SocketAddress.h"

namespace Tavrin {

// The session record before its two strings: address, maximum and current players, password flag,
// and the name's length field.
constexpr std::size_t kSessionRecordFixedSize = 29;

class TavBroadcast {
    friend struct TavBroadcastScript;   // its script methods
public:
    TavBroadcast() = default;
    explicit TavBroadcast(lua_State* L);
    virtual ~TavBroadcast() = default;

    // The session record (the payload of message 0).
    static std::vector<std::uint8_t> BuildRecord(const Network::SocketAddress& hostAddress, std::int32_t maximumPlayers,
                                                 std::int32_t players, bool password, const Core::String& sessionName,
                                                 const Core::String& networkId);
    // False, changing nothing, unless the record is whole: both strings end inside the payload and
    // the name's length field agrees with where its terminator lies.
    bool ParseRecord(const std::uint8_t* payload, std::size_t length);

    Network::SocketAddress GetAddressValue() const { return address_; }
    const Core::String& GetSessionName() const { return sessionName_; }
    const Core::String& GetNetworkId() const { return networkId_; }
    std::int32_t GetMaximumPlayers() const { return maximumPlayers_; }
    std::int32_t GetPlayersCount() const { return players_; }
    bool IsPasswordProtectedValue() const { return passwordProtected_ != 0; }
    float GetAge() const { return age_; }
    void SetAge(float age) { age_ = age; }

private:
    Core::String sessionName_;
    Core::String networkId_;
    Network::SocketAddress address_;
    std::int32_t maximumPlayers_ = 0;
    std::int32_t players_ = 0;
    float age_ = 0.0f;
    std::uint8_t passwordProtected_ = 0;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::TavBroadcast>::className;
template <>
const MethodRecord<Tavrin::TavBroadcast> LuaBinding<Tavrin::TavBroadcast>::methods[];
extern template class LuaBinding<Tavrin::TavBroadcast>;
