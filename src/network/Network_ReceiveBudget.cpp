#include "Network_ReceiveBudget.h"

#include <algorithm>

namespace Network {

void ReceiveBudget::SetRooms(std::size_t pendingRoom, std::size_t admittedRoom, std::size_t shares) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t divisor = std::max<std::size_t>(shares, 1);
    rooms_[Index(ReceiveRoom::Pending)].size = pendingRoom;
    rooms_[Index(ReceiveRoom::Pending)].share = pendingRoom / divisor;
    rooms_[Index(ReceiveRoom::Admitted)].size = admittedRoom;
    rooms_[Index(ReceiveRoom::Admitted)].share = admittedRoom / divisor;
}

bool ReceiveBudget::Take(ReceiveRoom which, std::uint32_t address, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Room& room = rooms_[Index(which)];
    if (bytes == 0) return true;
    const auto found = room.heldBy.find(address);
    const std::size_t ofAddress = found == room.heldBy.end() ? 0 : found->second;
    if (room.held > room.size || bytes > room.size - room.held) return false;
    if (ofAddress > room.share || bytes > room.share - ofAddress) return false;
    AddLocked(room, address, bytes);
    return true;
}

void ReceiveBudget::Add(ReceiveRoom which, std::uint32_t address, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    AddLocked(rooms_[Index(which)], address, bytes);
}

void ReceiveBudget::Give(ReceiveRoom which, std::uint32_t address, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    GiveLocked(rooms_[Index(which)], address, bytes);
}

void ReceiveBudget::Admit(std::uint32_t address, std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    GiveLocked(rooms_[Index(ReceiveRoom::Pending)], address, bytes);
    AddLocked(rooms_[Index(ReceiveRoom::Admitted)], address, bytes);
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

void ReceiveBudget::AddLocked(Room& room, std::uint32_t address, std::size_t bytes) {
    if (bytes == 0) return;
    room.held += bytes;
    room.heldBy[address] += bytes;
}

void ReceiveBudget::GiveLocked(Room& room, std::uint32_t address, std::size_t bytes) {
    if (bytes == 0) return;
    room.held -= std::min(bytes, room.held);
    const auto found = room.heldBy.find(address);
    if (found == room.heldBy.end()) return;
    found->second -= std::min(bytes, found->second);
    // An address that holds nothing is forgotten, so a flood of addresses leaves no trail.
    if (found->second == 0) room.heldBy.erase(found);
}

}  // namespace Network
