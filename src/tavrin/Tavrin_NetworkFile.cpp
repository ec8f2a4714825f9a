/*
 * Writes and reads strings and whole game objects on a file. A string carries either a 32-bit
 * length in front or a zero byte behind; an object goes as a presence byte, its class name and its
 * own network data. Readers mark the file failed when the content breaks these rules.
 */
#include "tavrin/Tavrin_NetworkFile.h"

#include <vector>

#include "core/Core_Memory.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

void WriteNetworkString(Core::File& file, const Core::String& text) {
    file.WriteI32(static_cast<std::int32_t>(text.size()));
    if (!text.empty()) file.Write(text.data(), text.size());
}

bool ReadNetworkString(Core::File& file, Core::String& text) {
    std::int32_t count = 0;
    if (!file.ReadI32(count)) return false;
    // The sign is tested before the casts, and the count is held against the bytes left before any
    // buffer of that size is allocated.
    if (count < 0 || static_cast<std::uint32_t>(count) > kMaxNetworkStringLength ||
        static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    if (count == 0) return true;
    std::vector<char> bytes(static_cast<std::size_t>(count));
    if (!file.Read(bytes.data(), bytes.size())) return false;
    text.assign(bytes.data(), bytes.size());
    return true;
}

// "ab" takes three bytes: a, b and 0. The text must hold no zero byte of its own, since the reader
// stops at the first.
void WriteTerminatedString(Core::File& file, const Core::String& text) {
    if (!text.empty()) file.Write(text.data(), text.size());
    file.WriteU8(0);
}

bool ReadTerminatedString(Core::File& file, Core::String& text) {
    Core::String read;
    // Runs once more than the limit, so text of exactly the greatest length still has its zero
    // byte read. The caller's string changes only on success.
    for (std::uint32_t i = 0; i <= kMaxNetworkStringLength; ++i) {
        std::uint8_t byte = 0;
        if (!file.ReadU8(byte)) return false;
        if (byte == 0) {
            text = read;
            return true;
        }
        read.push_back(static_cast<char>(byte));
    }
    file.SetFailed();
    return false;
}

void NetworkFile::WriteNetworkObject(GameObject* object) {
    if (!object) {
        WriteU8(0);
        return;
    }
    WriteU8(1);
    WriteNetworkString(*this, object->GetClassName());
    object->NetworkSave(*this);
}

Core::Object* NetworkFile::ReadObject() {
    std::uint8_t marker = 0;
    // A marker of 0 is how the writer stores null, so it is not marked as a failure; callers tell
    // the two apart by the file's state.
    if (!ReadU8(marker) || marker == 0) return nullptr;
    Core::String className;
    if (!ReadNetworkString(*this, className) || className.empty() || className.size() > Core::kMaxClassNameLength) {
        SetFailed();
        return nullptr;
    }
    Core::Object* created = Core::CreateObjectByName(className.c_str());
    // The cast of a null pointer is null too, so a class that was not created and one that is no
    // game object both end below.
    GameObject* object = dynamic_cast<GameObject*>(created);
    if (!object) {
        // Held by no counted reference yet: deleting through a counted pointer frees it.
        Core::RefPtr<Core::Object> discard(created);
        SetFailed();
        return nullptr;
    }
    object->NetworkLoad(*this);
    // Returned without a counted reference, so the caller must take one.
    return object;
}

}  // namespace Tavrin
