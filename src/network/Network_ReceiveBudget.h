#pragma once
// The bytes a session's stream receive buffers hold, in two rooms: one for the connections still
// pending admission, one for every other connection. What pending connections hold never takes an
// admitted one's room. Within a room each peer address has a share, so that the connections of
// one machine cannot fill a room for every other machine.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace Network {

enum class ReceiveRoom { Pending = 0, Admitted = 1 };

class ReceiveBudget {
public:
    // The rooms' sizes; a share is a room divided by `shares`.
    void SetRooms(std::size_t pendingRoom, std::size_t admittedRoom, std::size_t shares);
    // Counts `bytes` more for a buffer of the address in the room; false, counting nothing, when
    // the room or the address's share of it would be passed.
    bool Take(ReceiveRoom room, std::uint32_t address, std::size_t bytes);
    // Counts bytes without a bound: a buffer that grew past what Take allowed cannot be undone.
    void Add(ReceiveRoom room, std::uint32_t address, std::size_t bytes);
    void Give(ReceiveRoom room, std::uint32_t address, std::size_t bytes);
    // Moves a buffer's bytes from the pending room to the admitted one, as its connection is admitted.
    void Admit(std::uint32_t address, std::size_t bytes);

    std::size_t GetTotal() const;
    std::size_t GetHeld(ReceiveRoom room) const;
    std::size_t GetHeldBy(ReceiveRoom room, std::uint32_t address) const;
    std::size_t GetRoom(ReceiveRoom room) const { return rooms_[Index(room)].size; }
    std::size_t GetShare(ReceiveRoom room) const { return rooms_[Index(room)].share; }

private:
    struct Room {
        std::size_t size = 0;
        std::size_t share = 0;
        std::size_t held = 0;
        std::unordered_map<std::uint32_t, std::size_t> heldBy;
    };
    static std::size_t Index(ReceiveRoom room) { return static_cast<std::size_t>(room); }
    // Under the mutex.
    void AddLocked(Room& room, std::uint32_t address, std::size_t bytes);
    void GiveLocked(Room& room, std::uint32_t address, std::size_t bytes);

    // Taken last: nothing else is locked while it is held.
    mutable std::mutex mutex_;
    Room rooms_[2];
};

}  // namespace Network
