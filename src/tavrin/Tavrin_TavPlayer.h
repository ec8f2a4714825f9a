#pragma once
// A participant of a networked game. The host gives every player its id; on the host a remote
// player has a playback keyboard and mouse that its peer's input messages feed. A player made from
// a peer's record is never local. On the host a remote player's address is where its connection
// came from (never what the peer claims), and every message it sends must come from there.
#include <cstdint>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "network/Network_SocketAddress.h"

namespace Core {
class File;
}

namespace Tavrin {

// The packed player record: id, host flag, 16-byte address, name and its terminator.
constexpr std::size_t kPlayerRecordFixedSize = 22;

class TavPlayer : public Core::Object {
    friend struct TavPlayerScript;   // its script methods
public:
    TavPlayer() = default;
    TavPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::SocketAddress& address);
    explicit TavPlayer(lua_State* L);
    ~TavPlayer() override = default;

    const char* GetClassName() const override { return "Tavrin::TavPlayer"; }
    std::size_t GetSize() const override { return sizeof(TavPlayer); }

    // The player record of the protocol.
    void Pack(Core::File& file) const;
    // All or nothing: false, changing nothing, for a short or unterminated record.
    bool Unpack(Core::File& file);

    // The game's own devices for the host's own player, else the player's (playback) ones.
    Input::KeyboardImp* GetKeyboard() const;
    Input::MouseImp* GetMouse() const;
    void SetPlaybackDevices(const Core::RefPtr<Input::KeyboardImp>& keyboard, const Core::RefPtr<Input::MouseImp>& mouse) {
        keyboard_ = keyboard;
        mouse_ = mouse;
    }

    const Core::String& GetNameValue() const { return name_; }
    std::int32_t GetIdValue() const { return id_; }
    void SetIdValue(std::int32_t id) { id_ = id; }
    bool IsLocalValue() const { return isLocal_ != 0; }
    bool IsHostValue() const { return isHost_ != 0; }
    const Network::SocketAddress& GetAddressValue() const { return address_; }
    void SetAddressValue(const Network::SocketAddress& address) { address_ = address; }
    bool HasSnapshot() const { return snapshotReceived_ != 0; }
    void SetSnapshotReceived() { snapshotReceived_ = 1; }
    double GetPingTimeValue() const { return pingTime_; }
    void SetPingTimeValue(double ms) { pingTime_ = ms; }

private:
    Core::RefPtr<Input::KeyboardImp> keyboard_;
    Core::RefPtr<Input::MouseImp> mouse_;
    Core::String name_;
    std::int32_t id_ = 0;
    std::uint8_t isLocal_ = 0;
    std::uint8_t isHost_ = 0;
    Network::SocketAddress address_;
    std::uint8_t snapshotReceived_ = 0;
    // Unmeasured until the first answer: 0.
    double pingTime_ = 0.0;
};

// A growable list of counted objects that a game object may keep; its destructor releases them.
class TavComponentManager : public Core::Object {
public:
    const char* GetClassName() const override { return "Tavrin::TavComponentManager"; }
    std::size_t GetSize() const override { return sizeof(TavComponentManager); }
    std::size_t GetCount() const { return components_.size(); }

private:
    std::vector<Core::RefPtr<Core::Object>> components_;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::TavPlayer>::className;
template <>
const MethodRecord<Tavrin::TavPlayer> LuaBinding<Tavrin::TavPlayer>::methods[];
extern template class LuaBinding<Tavrin::TavPlayer>;
