#pragma once
// The engine's byte string, with its storage in the small-object pool.
#include <cstddef>
#include <string>
#include <vector>

#include "Core_Memory.h"

namespace Core {

using StringBase = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
using CharSet = std::vector<char>;

class String : public StringBase {
public:
    using StringBase::StringBase;
    String() = default;
    String(const StringBase& other) : StringBase(other) {}
    String(StringBase&& other) noexcept : StringBase(std::move(other)) {}
    String(const std::string& other) : StringBase(other.data(), other.size()) {}

    std::string ToStd() const { return std::string(data(), size()); }

    String& TrimRight(const CharSet& set);
    // Cuts at every character of `set`; no empty elements. With `keepDelimiters`, each delimiter
    // is an element of its own at its place.
    void Split(const CharSet& set, std::vector<String>& out, bool keepDelimiters) const;
    // Removes `count` characters at `start` only when the whole range lies inside the string.
    String& Erase(std::size_t start, std::size_t count);
    String SubstringFrom(std::size_t start) const;
    String Substring(std::size_t start, std::size_t count) const;
    bool EndsWith(const String& suffix) const;
    bool IsNewline() const;

    // The part after the last backslash.
    static String GetFileName(const String& path);
    // "%.16lf": sixteen digits after the point, no exponent.
    static String FromDouble(double value);
    // One 16-bit unit per byte (bytes above 0x7F keep their value, as Latin-1).
    std::u16string ToWide() const;

    // The whitespace set {tab, space}, made at core start-up and released at shut-down.
    static void InitStatics();
    static void ReleaseStatics();
    static const CharSet* Whitespace();
};

}  // namespace Core
