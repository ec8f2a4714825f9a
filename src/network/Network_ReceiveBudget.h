#pragma once
// The bytes a session's stream receive buffers hold, in two rooms: one for the connections still
// pending admission, one for every other connection. What pending connections hold never takes an
// admitted one's room.
//
// In the pending room each peer address has a share, so that the connections of one machine
// cannot fill the room for every other machine; a buffer that would pass the room or its address's
// share is refused. In the admitted room a connection is never refused because others hold the
// rest. Its fair part is the room divided among the connections holding bytes in it, and its part
// never less than an address's share, which takes one whole frame and a read. When the room is
// full, a connection within its part is given room beyond it, up to one share more; past that it
// waits while the largest holder past its fair part is closed. A connection that would pass its
// part waits only for one holding more than itself to be closed, and is otherwise refused.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace Network {

enum class ReceiveRoom { Pending = 0, Admitted = 1 };

// What became of a request for more bytes.
struct BudgetTake {
    enum Result { Taken, Wait, Refused };
    Result result = Taken;
    // With Wait: the connection to close so that the room frees, 0 when none is to go.
    std::uint64_t victim = 0;
};

class ReceiveBudget {
public:
    // The rooms' sizes; a share is a room divided by `shares`.
    void SetRooms(std::size_t pendingRoom, std::size_t admittedRoom, std::size_t shares);
    // Counts `bytes` more for the buffer of `connection` (an id no other connection has had),
    // from `address`, in the room when they may be had now (see the top of this file).
    BudgetTake Take(ReceiveRoom room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);
    // Counts bytes without a bound: a buffer that grew past what Take allowed cannot be undone.
    void Add(ReceiveRoom room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);
    void Give(ReceiveRoom room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);
    // Moves a buffer's bytes from the pending room to the admitted one, as its connection is admitted.
    void Admit(std::uint32_t address, std::uint64_t connection, std::size_t bytes);

    std::size_t GetTotal() const;
    std::size_t GetHeld(ReceiveRoom room) const;
    std::size_t GetHeldBy(ReceiveRoom room, std::uint32_t address) const;
    std::size_t GetHeldByConnection(ReceiveRoom room, std::uint64_t connection) const;
    std::size_t GetRoom(ReceiveRoom room) const { return rooms_[Index(room)].size; }
    std::size_t GetShare(ReceiveRoom room) const { return rooms_[Index(room)].share; }

private:
    struct Holder {
        std::size_t bytes = 0;
        // Chosen to make room: counted until its connection is closed, never chosen again.
        bool leaving = false;
    };
    struct Room {
        std::size_t size = 0;
        std::size_t share = 0;
        std::size_t held = 0;
        std::unordered_map<std::uint32_t, std::size_t> heldBy;
        std::unordered_map<std::uint64_t, Holder> holders;
    };
    static std::size_t Index(ReceiveRoom room) { return static_cast<std::size_t>(room); }
    // Under the mutex.
    BudgetTake TakeAdmittedLocked(Room& room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);
    void AddLocked(Room& room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);
    void GiveLocked(Room& room, std::uint32_t address, std::uint64_t connection, std::size_t bytes);

    // Taken last: nothing else is locked while it is held.
    mutable std::mutex mutex_;
    Room rooms_[2];
};

}  // namespace Network
