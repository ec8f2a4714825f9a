/*
 * Turns a run of Lua stack values into a tagged binary record and rebuilds the values from one.
 * Writing puts down the entry count, then a tag and payload for each value. Reading takes the same
 * layout back through ReadEntry, which tells a malformed entry from a valid one that pushes
 * nothing. The two sides must agree on each tag and payload size, since entries carry no length to
 * skip by.
 */
#include "tavrin/Tavrin_ScriptValueRecord.h"

#include <cstring>
#include <string>

#include <lua.hpp>

#include "script/Lua_Converters.h"

namespace Tavrin {

namespace {

void WriteTag(Core::File& file, const char* tag) { Core::WriteString(file, std::string(tag)); }

// A missing or non-numeric field gives 0 from lua_tonumber, so the caller still writes its full
// number of doubles. The pop leaves the stack as it was found.
double NumberField(lua_State* L, int table, const char* name) {
    lua_getfield(L, table, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// `index` must be a positive stack index: lua_getfield pushes a value, and a negative index would
// then name a different slot.
void WriteTable(lua_State* L, int index, Core::File& file) {
    WriteTag(file, "ttable");
    lua_getfield(L, index, "className");
    std::string className;
    // The type is checked first because lua_tolstring would also accept a number. The text is
    // copied before the pop, while the stack still keeps the Lua string alive.
    if (lua_type(L, -1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        className.assign(text, length);
    }
    lua_pop(L, 1);
    Core::WriteString(file, className);
    if (className == "Point2D" || className == "Vector2D") {
        file.WriteF64(NumberField(L, index, "X"));
        file.WriteF64(NumberField(L, index, "Y"));
    } else if (className == "Color") {
        for (const char* field : {"R", "G", "B", "A"}) file.WriteF64(NumberField(L, index, field));
    }
}

bool ReadDoubles(Core::File& file, double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!file.ReadF64(values[i])) return false;
    return true;
}

// Reads one entry; pushes its value (true in `pushed`) when it carries one. False for a malformed
// entry.
bool ReadEntry(lua_State* L, Core::File& file, bool& pushed) {
    pushed = false;
    std::string tag;
    Core::ReadString(file, tag);
    // ReadString's failure shows up in the file's state, so it is tested before the tag is
    // compared.
    if (file.Fail()) return false;
    if (tag == "nil") {
        lua_pushnil(L);
        pushed = true;
    } else if (tag == "tbool") {
        std::uint8_t value = 0;
        if (!file.ReadU8(value)) return false;
        lua_pushboolean(L, value != 0);
        pushed = true;
    } else if (tag == "tnum") {
        double value = 0.0;
        if (!file.ReadF64(value)) return false;
        lua_pushnumber(L, value);
        pushed = true;
    } else if (tag == "string") {
        std::string value;
        Core::ReadString(file, value);
        if (file.Fail()) return false;
        lua_pushlstring(L, value.data(), value.size());
        pushed = true;
    } else if (tag == "ttable") {
        std::string className;
        Core::ReadString(file, className);
        if (file.Fail()) return false;
        double v[4] = {0.0, 0.0, 0.0, 0.0};
        if (className == "Point2D" || className == "Vector2D") {
            if (!ReadDoubles(file, v, 2)) return false;
            // Components travel as doubles but are narrowed to float here, so 0.1 comes back as
            // the nearest float, not the exact double written.
            const float x = static_cast<float>(v[0]), y = static_cast<float>(v[1]);
            if (className == "Point2D") LuaPushPoint2D(L, x, y);
            else LuaPushVector2D(L, x, y);
            pushed = true;
        } else if (className == "Color") {
            if (!ReadDoubles(file, v, 4)) return false;
            LuaPushColor(L, static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                         static_cast<float>(v[3]));
            pushed = true;
        }
    } else if (tag != "tldata" && tag != "tfun" && tag != "tuser") {
        return false;
    }
    // True with `pushed` still false is a valid outcome: "tfun", or a table of another class name,
    // has been consumed but leaves nothing on the stack.
    return true;
}

}  // namespace

void WriteScriptValueRecord(lua_State* L, int first, int last, Core::File& file) {
    // An empty range writes no count either, not a count of zero. Requiring `first` to be at least
    // 1 also keeps the indices positive, as WriteTable needs.
    if (first < 1 || last < first) return;
    lua_checkstack(L, 4);
    // The count goes first, so each pass of the loop must write exactly one entry: indices 2 to 4
    // give 3.
    file.WriteI32(last - first + 1);
    for (int index = first; index <= last; ++index) {
        switch (lua_type(L, index)) {
        case LUA_TNIL:
            WriteTag(file, "nil");
            break;
        case LUA_TBOOLEAN:
            WriteTag(file, "tbool");
            file.WriteU8(lua_toboolean(L, index) ? 1 : 0);
            break;
        case LUA_TLIGHTUSERDATA:
            WriteTag(file, "tldata");
            break;
        case LUA_TNUMBER:
            WriteTag(file, "tnum");
            file.WriteF64(lua_tonumber(L, index));
            break;
        case LUA_TSTRING: {
            WriteTag(file, "string");
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            Core::WriteString(file, std::string(text, length));
            break;
        }
        case LUA_TTABLE:
            WriteTable(L, index, file);
            break;
        case LUA_TFUNCTION:
            WriteTag(file, "tfun");
            break;
        case LUA_TUSERDATA:
            WriteTag(file, "tuser");
            break;
        default:
            // A coroutine cannot travel either; an entry that brings nothing back keeps the
            // record readable, where an entry left out would make the rest of it misread.
            WriteTag(file, "tldata");
            break;
        }
    }
}

int ReadScriptValueRecord(lua_State* L, Core::File& file) {
    std::int32_t count = 0;
    if (!file.ReadI32(count)) return 0;
    // Every entry holds at least its tag's length: a count the rest of the file cannot hold is
    // not a record.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining() / sizeof(std::int32_t)) {
        file.SetFailed();
        return 0;
    }
    // Remembers the stack height so that a failure can drop whatever earlier entries pushed.
    const int base = lua_gettop(L);
    int pushed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Room for the value and for the constructor call that makes a point or colour table.
        if (!lua_checkstack(L, LUA_MINSTACK)) {
            file.SetFailed();
            break;
        }
        bool entryPushed = false;
        if (!ReadEntry(L, file, entryPushed)) {
            file.SetFailed();
            break;
        }
        // Counts values, not entries: a number, a function and a string make three entries but
        // return 2, with the string directly above the number.
        if (entryPushed) ++pushed;
    }
    if (file.Fail()) {
        lua_settop(L, base);
        return 0;
    }
    return pushed;
}

}  // namespace Tavrin
