#pragma once
// Helpers shared by the math tests: a file that records its write calls, byte dumps and float bits.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Core_File.h"
#include "math/Math_Vector2D.h"

namespace MathTest {

// A memory file that remembers the size of every Write call, to pin how values are written.
class RecordingFile : public Core::File {
public:
    bool Write(const void* data, std::size_t count) override {
        writeSizes.push_back(count);
        return inner.Write(data, count);
    }
    bool Read(void* data, std::size_t count) override { return inner.Read(data, count); }
    std::uint64_t Remaining() const override { return inner.Remaining(); }

    std::vector<std::uint8_t> Bytes() const {
        return std::vector<std::uint8_t>(inner.GetData(), inner.GetData() + inner.GetSize());
    }

    Core::MemoryFile inner;
    std::vector<std::size_t> writeSizes;
};

inline std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

inline std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float FromBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Little-endian bytes of each float in turn, as the file forms must hold them.
inline std::vector<std::uint8_t> LittleEndian(const std::vector<float>& values) {
    std::vector<std::uint8_t> bytes;
    for (const float value : values) {
        const std::uint32_t bits = Bits(value);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

// A negative zero and a NaN with a payload of its own: both must survive a round trip bit for bit.
inline float NegativeZero() { return FromBits(0x80000000u); }
inline float PayloadNaN() { return FromBits(0x7FC12345u); }

// Where a test must not write an out-parameter, it is preset to this.
inline Math::Vector2D Untouched() { return Math::Vector2D(-99.0f, -99.0f); }

}  // namespace MathTest
