/*
 * Finds the powers of two around a value from the position of its highest set bit, keeping results
 * within 32 bits.
 */
#include "renderer/Renderer_PowerOfTwo.h"

namespace Renderer {
namespace {

// Gives -1 for 0, 0 for 1 and 2 for 5.
int HighestBit(std::uint32_t value) {
    int bit = -1;
    while (value != 0) {
        value >>= 1;
        ++bit;
    }
    return bit;
}

}  // namespace

// Subtracting 1 clears the lowest set bit and sets those below: 8 & 7 is 0, but 6 & 5 is 4.
bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

std::uint32_t NextPowerOfTwo(std::uint32_t value) {
    const int bit = HighestBit(value);
    if (bit < 0) return 1;
    // Shifting a 32-bit value by 32 would be undefined.
    if (bit == 31) return 0x80000000u;
    return std::uint32_t{1} << (bit + 1);
}

std::uint32_t PreviousPowerOfTwo(std::uint32_t value) {
    const int bit = HighestBit(value);
    if (bit <= 0) return 1;
    if (IsPowerOfTwo(value)) return value >> 1;
    return std::uint32_t{1} << bit;
}

std::uint32_t NearestPowerOfTwo(std::uint32_t value) {
    if (IsPowerOfTwo(value)) return value;
    const std::uint32_t previous = PreviousPowerOfTwo(value);
    const std::uint32_t next = NextPowerOfTwo(value);
    // Above 0x80000000 the next power does not fit; the previous one is the only answer.
    if (next <= value) return previous;
    return value - previous < next - value ? previous : next;
}

}  // namespace Renderer
