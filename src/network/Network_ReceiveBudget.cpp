/*
 * Counts receive bytes in two rooms, pending and admitted, each in total, by address and by
 * connection, all under one mutex. Take asks before counting and may be refused; in the admitted
 * room it may also be told to wait, sometimes with the id of a connection chosen to leave. Add and
 * Admit count without asking, so a room can hold more than its size. Bytes counted must later be
 * returned through Give with the same room, address and connection.
 */
#include "Network_ReceiveBudget.h"

#include <algorithm>

namespace Network {

void ReceiveBudget::SetRooms(std::size_t pendingRoom, std::size_t admittedRoom, std::size_t shares) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Zero shares count as one, which avoids dividing by zero and makes the share the whole room.
    // A room of 1000 with 4 shares gives 250 each.
    const std::size_t divisor = std::max<std::size_t>(shares, 1);
    rooms_[Index(ReceiveRoom::Pending)].size = pendingRoom;
    rooms_[Index(ReceiveRoom::Pending)].share = pendingRoom / divisor;
    rooms_[Index(ReceiveRoom::Admitted)].size = admittedRoom;
    rooms_[Index(ReceiveRoom::Admitted)].share = admittedRoom / divisor;
}

BudgetTake ReceiveBudget::Take(ReceiveRoom which, std::uint32_t address, std::uint64_t connection,
                               std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Room& room = rooms_[Index(which)];
    if (bytes == 0) return {};
    if (which == ReceiveRoom::Admitted) return TakeAdmittedLocked(room, address, connection, bytes);
    const auto found = room.heldBy.find(address);
    const std::size_t ofAddress = found == room.heldBy.end() ? 0 : found->second;
    // The first comparison guards the subtraction: held can exceed size after Add, Admit or a
    // smaller SetRooms, and the unsigned difference would then wrap to a huge free room.
    if (room.held > room.size || bytes > room.size - room.held) return {BudgetTake::Refused, 0};
    if (ofAddress > room.share || bytes > room.share - ofAddress) return {BudgetTake::Refused, 0};
    AddLocked(room, address, connection, bytes);
    return {};
}

// Needs the mutex held. Take a room of 1000 with share 100, where connection 1 holds 700 and
// connection 2 holds 250. Connection 2 asks for 100: its 350 is within the even 500 and the total
// of 1050 within the stretched 1100, so it is granted. Asking for 100 again would make 1150, so
// connection 1, above 500, is marked and 2 is told to wait.
BudgetTake ReceiveBudget::TakeAdmittedLocked(Room& room, std::uint32_t address, std::uint64_t connection,
                                             std::size_t bytes) {
    if (room.held <= room.size && bytes <= room.size - room.held) {
        AddLocked(room, address, connection, bytes);
        return {};
    }
    const auto own = room.holders.find(connection);
    const std::size_t after = (own == room.holders.end() ? 0 : own->second.bytes) + bytes;
    // The asking connection is counted even when it holds nothing yet, so the divisor is at least
    // 1.
    const std::size_t holding = room.holders.size() + (own == room.holders.end() ? 1 : 0);
    const std::size_t fair = room.size / holding;
    // The share is a floor when many hold bytes: 20 holders in a room of 1000 divide to 50, but a
    // share of 100 still lets each ask up to 100.
    const std::size_t part = std::max(fair, room.share);
    // Within its part: the room stretches by one share before anyone is closed.
    const std::size_t stretched = room.size + room.share;
    if (after <= part && room.held <= stretched && bytes <= stretched - room.held) {
        AddLocked(room, address, connection, bytes);
        return {};
    }
    // The one holding the most of the others, not chosen before; of equal ones the oldest.
    std::uint64_t largest = 0;
    std::size_t largestBytes = 0;
    for (const auto& [id, holder] : room.holders) {
        if (id == connection || holder.leaving) continue;
        // Zero in largest means none found yet, so the first candidate is taken. Ties go to the
        // lower id, whatever order the map is walked in.
        if (largest != 0 && (holder.bytes < largestBytes || (holder.bytes == largestBytes && id > largest))) continue;
        largest = id;
        largestBytes = holder.bytes;
    }
    // Within its part the connection waits for room, taken from the largest holder past the room
    // divided evenly, if there is one; past it, only one holding still more goes before it.
    const bool chooseLargest = after <= part ? largestBytes > fair : largestBytes > part && largestBytes >= after;
    // With a part of 500 and 600 wanted in all, another holder of 650 is chosen, while one of 550
    // is not and the request is refused.
    if (largest != 0 && chooseLargest) {
        // The mark stays in the holder's record until its bytes are all given back, so the
        // following calls pass over it and do not choose it twice.
        room.holders[largest].leaving = true;
        return {BudgetTake::Wait, largest};
    }
    // Nobody is left to choose, but the request is within its part, so it waits for bytes to be
    // given back.
    if (after <= part) return {BudgetTake::Wait, 0};
    return {BudgetTake::Refused, 0};
}

void ReceiveBudget::Add(ReceiveRoom which, std::uint32_t address, std::uint64_t connection, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    AddLocked(rooms_[Index(which)], address, connection, bytes);
}

void ReceiveBudget::Give(ReceiveRoom which, std::uint32_t address, std::uint64_t connection, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    GiveLocked(rooms_[Index(which)], address, connection, bytes);
}

// Both steps run under one lock, so GetTotal never sees the moving bytes missing or counted twice.
void ReceiveBudget::Admit(std::uint32_t address, std::uint64_t connection, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    GiveLocked(rooms_[Index(ReceiveRoom::Pending)], address, connection, bytes);
    AddLocked(rooms_[Index(ReceiveRoom::Admitted)], address, connection, bytes);
}

std::size_t ReceiveBudget::GetTotal() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return rooms_[0].held + rooms_[1].held;
}

std::size_t ReceiveBudget::GetHeld(ReceiveRoom which) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return rooms_[Index(which)].held;
}

std::size_t ReceiveBudget::GetHeldBy(ReceiveRoom which, std::uint32_t address) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Room& room = rooms_[Index(which)];
    const auto found = room.heldBy.find(address);
    return found == room.heldBy.end() ? 0 : found->second;
}

std::size_t ReceiveBudget::GetHeldByConnection(ReceiveRoom which, std::uint64_t connection) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Room& room = rooms_[Index(which)];
    const auto found = room.holders.find(connection);
    return found == room.holders.end() ? 0 : found->second.bytes;
}

void ReceiveBudget::AddLocked(Room& room, std::uint32_t address, std::uint64_t connection, std::size_t bytes) {
    // Indexing the maps below creates records, and an empty holder would count in the even
    // division and shrink everyone's part.
    if (bytes == 0) return;
    room.held += bytes;
    room.heldBy[address] += bytes;
    room.holders[connection].bytes += bytes;
}

// Each counter is lowered on its own and stops at zero, so giving back too much cannot wrap it. A
// holder of 300 that gives 100 keeps 200; giving those too erases its record, and any leaving mark
// with it.
void ReceiveBudget::GiveLocked(Room& room, std::uint32_t address, std::uint64_t connection, std::size_t bytes) {
    if (bytes == 0) return;
    room.held -= std::min(bytes, room.held);
    // An address or connection that holds nothing is forgotten, so a flood of them leaves no trail.
    const auto found = room.heldBy.find(address);
    if (found != room.heldBy.end()) {
        found->second -= std::min(bytes, found->second);
        if (found->second == 0) room.heldBy.erase(found);
    }
    const auto holder = room.holders.find(connection);
    if (holder != room.holders.end()) {
        holder->second.bytes -= std::min(bytes, holder->second.bytes);
        if (holder->second.bytes == 0) room.holders.erase(holder);
    }
}

}  // namespace Network
