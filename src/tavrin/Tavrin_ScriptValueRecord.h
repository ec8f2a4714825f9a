#pragma once
// The script value record: script values written into a game object's network data and read back
// in the same order. The record is an int32 count n and n entries, each a type tag (a string) and
// its payload:
//   "nil"    nothing            "tbool"  1 byte, 0 or 1        "tnum"  8-byte double
//   "string" the string         "tldata", "tfun", "tuser"  nothing (the value cannot travel)
//   "ttable" the table's "className" string, then X and Y as doubles for "Point2D" and
//            "Vector2D", R, G, B and A as doubles for "Color", nothing for any other class name
// (strings as an int32 byte count and the bytes). Points, vectors and colours come back as new
// tables made by the script's CreatePoint, CreateVector and CreateColor; the values that cannot
// travel keep their place in the record but bring nothing back.
#include "core/Core_File.h"

struct lua_State;

namespace Tavrin {

// Writes the values at stack indices first..last of `L` as one record; nothing when the range is
// empty. A coroutine is written as a "tldata" entry, which brings nothing back.
void WriteScriptValueRecord(lua_State* L, int first, int last, Core::File& file);

// Reads one record and pushes its values in order; answers the number pushed, which is never
// more than the values actually pushed. Input from a peer: a count beyond what the file can hold,
// an unknown tag or a short read stops the record (the file is then failed) and pushes nothing.
int ReadScriptValueRecord(lua_State* L, Core::File& file);

}  // namespace Tavrin
