/*
 * Saves and loads a colour; the reader fills a local copy in the writer's channel order and
 * assigns it only after the fourth read succeeds.
 */
#include "math/Math_Color.h"

#include "core/Core_File.h"

namespace Math {

Core::File& WriteColor(Core::File& file, const Color& color) {
    file.WriteF32(color.r);
    file.WriteF32(color.g);
    file.WriteF32(color.b);
    file.WriteF32(color.a);
    return file;
}

Core::File& ReadColor(Core::File& file, Color& color) {
    Color read;
    if (file.ReadF32(read.r) && file.ReadF32(read.g) && file.ReadF32(read.b) && file.ReadF32(read.a) &&
        !file.Fail()) {
        color = read;
    }
    return file;
}

}  // namespace Math
