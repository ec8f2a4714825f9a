#pragma once
// The in-memory stream of the networked game: messages are built in a NetworkFile and sent as its
// bytes; a received payload is read through a NetworkFile over a copy of it. Reads are bounds-checked
// and fail closed (the failure flag sticks), so a handler reads every field and then checks Fail()
// once before it acts.
//
// Network strings are an int32 byte count and the bytes with no terminator; a count of 0 leaves the
// target unchanged. Terminated strings (the "name\0" fields of the protocol) must end inside the
// payload. Objects written with WriteNetworkObject are read back only as framework game objects.
#include <cstddef>
#include <cstdint>

#include "core/Core_File.h"
#include "core/Core_String.h"

namespace Tavrin {

class GameObject;

// The longest network string or terminated string a peer may send; longer ones fail the read.
constexpr std::uint32_t kMaxNetworkStringLength = 64u * 1024u;

void WriteNetworkString(Core::File& file, const Core::String& text);
// False (and the file failed) for a negative or oversized count or a short read.
bool ReadNetworkString(Core::File& file, Core::String& text);

// Bytes up to a zero byte that lies within the stream, then the zero byte.
void WriteTerminatedString(Core::File& file, const Core::String& text);
bool ReadTerminatedString(Core::File& file, Core::String& text);

class NetworkFile : public Core::MemoryFile {
public:
    NetworkFile() = default;
    NetworkFile(const void* data, std::size_t count) : Core::MemoryFile(data, count) {}

    // 0 for null; otherwise 1, the class name as a network string and the object's NetworkSave.
    void WriteNetworkObject(GameObject* object);
    // Null for the 0 marker, a failed read, an unregistered class, or a class that is not a framework
    // game object (what a peer names is never created as anything else).
    Core::Object* ReadObject() override;
};

}  // namespace Tavrin
