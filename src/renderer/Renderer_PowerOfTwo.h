#pragma once
// Powers of two on 32-bit values, for sizing textures on hardware that takes nothing else.
#include <cstdint>

namespace Renderer {

// Exactly one bit set.
bool IsPowerOfTwo(std::uint32_t value);
// The power of two above the highest set bit: 1 for 0, and 0x80000000 when bit 31 is the highest
// (nothing larger fits). A power of two gives the next one up.
std::uint32_t NextPowerOfTwo(std::uint32_t value);
// The highest set bit's value when other bits are set too; half of a power of two; 1 for 0 and 1.
std::uint32_t PreviousPowerOfTwo(std::uint32_t value);
// The value itself when it is a power of two, else the closer of the two around it; a tie goes
// to the larger (48 gives 64).
std::uint32_t NearestPowerOfTwo(std::uint32_t value);

}  // namespace Renderer
