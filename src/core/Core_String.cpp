/*
 * Trimming, cutting and conversion for the pool-backed string. A range that does not fit gives an
 * empty string or leaves the text alone, where the standard members would clamp or throw. The one
 * shared state is the whitespace set: Whitespace() returns null before InitStatics and again after
 * ReleaseStatics, which also ends the life of pointers handed out earlier.
 */
#include "Core_String.h"

#include <algorithm>
#include <cstdio>

namespace Core {

namespace {

bool InSet(const CharSet& set, char c) { return std::find(set.begin(), set.end(), c) != set.end(); }

CharSet* g_whitespace = nullptr;

}  // namespace

String& String::TrimRight(const CharSet& set) {
    if (empty() || set.empty()) return *this;
    size_type end = size();
    while (end > 0 && InSet(set, (*this)[end - 1])) --end;
    resize(end);
    return *this;
}

// With the set {','}, "a,,b" gives "a", "b"; with `keepDelimiters` it gives "a", ",", ",", "b".
void String::Split(const CharSet& set, std::vector<String>& out, bool keepDelimiters) const {
    out.clear();
    if (empty() || set.empty()) return;
    String piece;
    for (char c : *this) {
        if (!InSet(set, c)) {
            piece.push_back(c);
            continue;
        }
        if (!piece.empty()) out.push_back(piece);
        piece.clear();
        if (keepDelimiters) out.push_back(String(1, c));
    }
    if (!piece.empty()) out.push_back(piece);
}

String& String::Erase(std::size_t start, std::size_t count) {
    // Comparing `count` with the room left avoids `start + count`, which could wrap around for
    // huge values.
    if (!empty() && count > 0 && start < size() && count <= size() - start) erase(start, count);
    return *this;
}

String String::SubstringFrom(std::size_t start) const {
    return start < size() ? String(substr(start)) : String();
}

String String::Substring(std::size_t start, std::size_t count) const {
    // "abc" with start 1 and count 5 gives an empty string, not the "bc" that substr would return.
    if (empty() || count == 0 || start >= size() || count > size() - start) return String();
    return String(substr(start, count));
}

bool String::EndsWith(const String& suffix) const {
    return suffix.size() <= size() && compare(size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool String::IsNewline() const { return size() == 1 && (*this)[0] == '\n'; }

String String::GetFileName(const String& path) {
    const size_type slash = path.rfind('\\');
    return slash == npos ? path : path.SubstringFrom(slash + 1);
}

String String::FromDouble(double value) {
    // The first call only measures; the buffer then gets one more byte for the closing NUL, which
    // the result leaves out.
    const int length = std::snprintf(nullptr, 0, "%.16lf", value);
    if (length <= 0) return String();
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.16lf", value);
    return String(buffer.data(), static_cast<std::size_t>(length));
}

std::u16string String::ToWide() const {
    std::u16string wide;
    wide.reserve(size());
    // Without the step through unsigned char, a signed char holding 0xE9 would widen to 0xFFE9.
    for (char c : *this) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

void String::InitStatics() {
    if (!g_whitespace) g_whitespace = new CharSet{'\t', ' '};
}

void String::ReleaseStatics() {
    delete g_whitespace;
    g_whitespace = nullptr;
}

const CharSet* String::Whitespace() { return g_whitespace; }

}  // namespace Core
