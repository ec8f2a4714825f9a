#pragma once
// The network engine's entry point: starts the socket layer and owns the sessions.
#include <cstdint>
#include <vector>

#include "Network_Session.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"

namespace Network {

class Tav_Network_Manager : public Core::Object {
public:
    // No sessions, not started; the session settings come from the environment.
    Tav_Network_Manager();
    // Destroys every session.
    ~Tav_Network_Manager() override;
    Tav_Network_Manager(const Tav_Network_Manager&) = delete;
    Tav_Network_Manager& operator=(const Tav_Network_Manager&) = delete;

    // False when already started.
    bool Startup();
    bool IsStarted() const { return started_; }

    // A started session, or null; the callback has seen SessionStarted when this returns. Does not
    // call Startup.
    Tav_Session* CreateSession(const Core::String& name, const Core::String& password, bool passwordFlag,
                               NetCallback callback, std::int32_t threadPriority, bool threadedDelivery,
                               std::int32_t maximumMessageThreads, std::int32_t deliveryIntervalMs,
                               std::int32_t selectTimeoutMs);
    // False for null, for a session of another manager, or when its Stop fails (it then stays).
    bool DestroySession(Tav_Session* session);
    // Stops and deletes every session in creation order.
    void DestroyAllSessions();
    const std::vector<Tav_Session*>& GetSessions() const { return sessions_; }

    // Given to sessions created from now on.
    void SetSessionSettings(const SessionSettings& settings) { settings_ = settings; }
    const SessionSettings& GetSessionSettings() const { return settings_; }

private:
    bool started_ = false;
    std::vector<Tav_Session*> sessions_;   // owned
    SessionSettings settings_;
};

}  // namespace Network
