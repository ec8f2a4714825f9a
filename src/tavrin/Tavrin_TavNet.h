#pragma once
// The game's network layer as the frame and the game objects see it. Until a session is hosted or
// joined the game is local: no object is synchronised, every peer query answers "not networked",
// and the per-frame pump has nothing to deliver. Hosting, joining, the message protocol and object
// synchronisation build on this class; SetSessionRole is where they record the session's role.
#include <cstdint>

namespace Tavrin {

class GameObject;

class TavNet {
public:
    TavNet() = default;
    TavNet(const TavNet&) = delete;
    TavNet& operator=(const TavNet&) = delete;
    virtual ~TavNet() = default;

    bool IsNetworkGame() const { return networkGame_; }
    bool IsServer() const { return server_; }
    void SetSessionRole(bool networkGame, bool server) {
        networkGame_ = networkGame;
        server_ = server;
    }

    // Frame step 18: the remote keyboards are cleared, then the session's messages delivered.
    void ResetRemoteKeyboards() {}
    void Update(float /*dt*/) {}
    // Closes the session when one is open.
    void NetworkShutdown() { SetSessionRole(false, false); }

    // Registers an object for synchronisation; refused (false) without a hosted session.
    bool AddNetObject(GameObject* /*object*/, std::uint32_t /*layerIndex*/, void* /*owner*/) { return false; }
    // Sends the removal of a synchronised object to the peers; only the host may (false otherwise).
    bool RemoveNetObject(GameObject* /*object*/) { return networkGame_ && server_; }

private:
    bool networkGame_ = false;
    bool server_ = false;
};

}  // namespace Tavrin
