// Keyboard and mouse records from peers and replay files over damaged input: state records,
// snapshots and frame changes. The first byte picks the device, the rest is its input.
//
// Frame changes are read as: a count byte and that many button or key bytes, a second count byte
// and that many 5-byte records, then (mouse only) the header as five little-endian fields.
#include <cstdint>
#include <vector>

#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool Byte(std::uint8_t& value) {
        if (at >= size) return false;
        value = data[at++];
        return true;
    }
    std::int32_t I32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            Byte(b);
            value |= static_cast<std::uint32_t>(b) << (8 * i);
        }
        return static_cast<std::int32_t>(value);
    }
};

// Lists of possibly unequal length, exactly as a damaged replay would hand them over.
void ReadChanges(Reader& in, std::vector<std::uint8_t>& keys, std::vector<Input::KeyRecord>& records) {
    std::uint8_t count = 0;
    in.Byte(count);
    for (std::uint8_t i = 0; i < count && in.at < in.size; ++i) keys.push_back(in.data[in.at++]);
    in.Byte(count);
    for (std::uint8_t i = 0; i < count && in.size - in.at >= Input::KeyRecord::kSize; ++i) {
        records.push_back(Input::KeyRecord::FromBytes(in.data + in.at));
        in.at += Input::KeyRecord::kSize;
    }
}

void Keyboard(const std::uint8_t* data, std::size_t size) {
    Input::ScriptedKeyStateSource keys;
    Input::KeyboardImp remote(Input::KeyboardImp::kPlayback);
    remote.SetStateSource(&keys);
    remote.InjectRecords(data, size);
    Input::KeyboardImp replay(Input::KeyboardImp::kLive);
    replay.SetStateSource(&keys);
    Reader in{data, size};
    std::vector<std::uint8_t> changed;
    std::vector<Input::KeyRecord> records;
    ReadChanges(in, changed, records);
    replay.ApplyFrameChanges(changed, records);
    int key = 0;
    for (Input::KeyboardImp* k : {&remote, &replay}) {
        for (int code = -2; code < 300; ++code) {
            k->IsPressed(code);
            k->IsTriggered(code);
            k->IsDown(code);
            k->IsUp(code);
            k->KeyToChar(code);
        }
        k->AnyKey();
        k->GetPressed(key);
        k->GetTriggered(key);
        const std::uint8_t* state = nullptr;
        std::size_t bytes = 0;
        if (k->GetStateRecords(state, bytes)) remote.InjectRecords(state, bytes);
    }
}

void Mouse(const std::uint8_t* data, std::size_t size) {
    Input::ScriptedMouseStateSource source;
    source.SetClientArea(10, 20, 800, 600);
    Input::MouseImp remote(Input::MouseImp::kPlayback, &source);
    remote.ImportSnapshot(data, size);
    if (size >= Input::kMouseSnapshotSize) remote.ImportSnapshot(data, Input::kMouseSnapshotSize);
    Input::MouseImp replay(Input::MouseImp::kLive, &source);
    Reader in{data, size};
    std::vector<std::uint8_t> buttons;
    std::vector<Input::KeyRecord> records;
    ReadChanges(in, buttons, records);
    Input::MouseFrameHeader header;
    header.lastX = in.I32();
    header.lastY = in.I32();
    std::uint8_t moved = 0;
    in.Byte(moved);
    header.moved = moved != 0;
    header.cursorX = in.I32();
    header.cursorY = in.I32();
    replay.ApplyFrameChanges(header, buttons, records);
    for (Input::MouseImp* m : {&remote, &replay}) {
        for (int button = -2; button < 260; ++button) {
            m->IsPressed(button);
            m->IsTriggered(button);
            m->IsDown(button);
            m->IsUp(button);
        }
        std::int32_t x = 0, y = 0;
        m->GetClientPosition(x, y);
        m->IsInWindow();
        m->IsCursorVisible();
        m->GetFrameChanges(header, buttons, records);
        const std::uint8_t* block = nullptr;
        std::size_t bytes = 0;
        if (m->ExportSnapshot(block, bytes)) remote.ImportSnapshot(block, bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) Keyboard(data + 1, size - 1);
    else Mouse(data + 1, size - 1);
    return 0;
}
