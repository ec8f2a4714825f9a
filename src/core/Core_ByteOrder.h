#pragma once
// Little-endian fixed-width values in byte buffers: the one place that knows the byte order of
// every file, record and frame the engine reads or writes, whatever the host's order is.
//
// LoadLE/StoreLE touch exactly sizeof(T) bytes at a pointer whose room the caller has already
// checked (a header parsed after its length check). ByteReader is for everything else: it knows
// where its buffer ends, and a read that would pass the end fails, leaves the value as it was and
// makes the reader fail from then on, so a loader checks once after its last field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Core {

namespace Internal {

// The unsigned integer of the same width, which the shifts work on (a signed shift would be
// implementation-defined or undefined for negative values).
template <class T>
using LEBits = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

template <class T>
constexpr bool IsLEValue = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, float> ||
                           std::is_same_v<T, double>;

}  // namespace Internal

template <class T>
T LoadLE(const std::uint8_t* at) {
    static_assert(Internal::IsLEValue<T>, "fixed-width integers, float and double only");
    using Bits = Internal::LEBits<T>;
    static_assert(sizeof(Bits) == sizeof(T), "no integer of this width");
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<Bits>(at[i]) << (8 * i)));
    T value;
    std::memcpy(&value, &bits, sizeof value);   // also the bit-exact way for floats
    return value;
}

template <class T>
void StoreLE(std::uint8_t* at, T value) {
    static_assert(Internal::IsLEValue<T>, "fixed-width integers, float and double only");
    using Bits = Internal::LEBits<T>;
    static_assert(sizeof(Bits) == sizeof(T), "no integer of this width");
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Reads fields one after another from a buffer it does not own.
class ByteReader {
public:
    ByteReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

    // False (and failed from then on) when fewer than sizeof(T) bytes are left; `value` then
    // keeps what it held.
    template <class T>
    bool ReadLE(T& value) {
        if (failed_ || Remaining() < sizeof(T)) return Failed();
        value = LoadLE<T>(data_ + position_);
        position_ += sizeof(T);
        return true;
    }

    // The value at `offset` from the start, without moving; false on a field past the end.
    template <class T>
    bool PeekLE(std::size_t offset, T& value) const {
        if (offset > size_ || size_ - offset < sizeof(T)) return false;
        value = LoadLE<T>(data_ + offset);
        return true;
    }

    // `count` bytes as they stand (an identifier, a GUID); false (and failed) when fewer are left,
    // `out` then untouched.
    bool ReadBytes(void* out, std::size_t count) {
        if (failed_ || Remaining() < count) return Failed();
        if (count > 0) std::memcpy(out, data_ + position_, count);
        position_ += count;
        return true;
    }

    bool Skip(std::size_t count) {
        if (failed_ || Remaining() < count) return Failed();
        position_ += count;
        return true;
    }

    std::size_t Remaining() const { return size_ - position_; }
    std::size_t Position() const { return position_; }
    bool Fail() const { return failed_; }

private:
    bool Failed() {
        failed_ = true;
        return false;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Writes fields one after another into a buffer of fixed size it does not own.
class ByteWriter {
public:
    ByteWriter(void* data, std::size_t size) : data_(static_cast<std::uint8_t*>(data)), size_(size) {}

    // False (and failed from then on) when the value does not fit; nothing is written then.
    template <class T>
    bool WriteLE(T value) {
        if (failed_ || size_ - position_ < sizeof(T)) {
            failed_ = true;
            return false;
        }
        StoreLE<T>(data_ + position_, value);
        position_ += sizeof(T);
        return true;
    }

    std::size_t Position() const { return position_; }
    bool Fail() const { return failed_; }

private:
    std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace Core
