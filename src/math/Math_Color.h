#pragma once
// RGBA colour, each channel nominally in 0..1; nothing clamps them.

namespace Core {
class File;
}

namespace Math {

class Color {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;   // a colour nobody set is opaque black, as scripts see a missing one

    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // Exact comparisons; setters use != to notice a change.
    bool operator==(const Color& other) const {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    bool operator!=(const Color& other) const { return !(*this == other); }
};

// r, g, b, a as four 4-byte floats. The reader is all or nothing: on a failed read the colour
// keeps its value and the file's Fail() is set.
Core::File& WriteColor(Core::File& file, const Color& color);
Core::File& ReadColor(Core::File& file, Color& color);

}  // namespace Math
