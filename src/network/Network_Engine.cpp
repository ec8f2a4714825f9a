/*
 * Makes sessions and keeps them in a list of owned pointers until they are destroyed.
 * CreateSession lists a session only once its Start has succeeded, so a failed one is deleted and
 * never seen by DestroySession. The list is changed without a lock, so calls that create or
 * destroy sessions must not overlap.
 */
#include "Network_Engine.h"

#include <algorithm>

namespace Network {

Tav_Network_Manager::Tav_Network_Manager() : settings_(SessionSettings::FromEnvironment()) {}

Tav_Network_Manager::~Tav_Network_Manager() { DestroyAllSessions(); }

// POSIX sockets need no start-up; sends pass MSG_NOSIGNAL, so a vanished peer cannot raise SIGPIPE.
bool Tav_Network_Manager::Startup() {
    if (started_) return false;
    started_ = true;
    return true;
}

Tav_Session* Tav_Network_Manager::CreateSession(const Core::String& name, const Core::String& password,
                                                bool passwordFlag, NetCallback callback, std::int32_t threadPriority,
                                                bool threadedDelivery, std::int32_t maximumMessageThreads,
                                                std::int32_t deliveryIntervalMs, std::int32_t selectTimeoutMs) {
    auto* session = TAV_NEW Tav_Session();
    // Settings go in before Start, so the session already has them when it begins to run.
    session->SetSettings(settings_);
    if (!session->Start(name, password, passwordFlag, callback, threadPriority, threadedDelivery,
                        maximumMessageThreads, deliveryIntervalMs, selectTimeoutMs)) {
        delete session;
        return nullptr;
    }
    sessions_.push_back(session);
    return session;
}

bool Tav_Network_Manager::DestroySession(Tav_Session* session) {
    if (!session) return false;
    const auto found = std::find(sessions_.begin(), sessions_.end(), session);
    // The pointer is looked up by value before it is used, so a session not in the list is never
    // dereferenced. Erasing waits for Stop, because a session that fails to stop must stay listed
    // and alive.
    if (found == sessions_.end() || !session->Stop()) return false;
    sessions_.erase(found);
    delete session;
    return true;
}

void Tav_Network_Manager::DestroyAllSessions() {
    for (Tav_Session* session : sessions_) {
        session->Stop();
        delete session;
    }
    sessions_.clear();
}

}  // namespace Network
