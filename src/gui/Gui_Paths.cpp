/*
 * Builds the paths of skins, fonts, cursors, forms and overlays under the Resources folder in the
 * executable's directory, and offers most of these functions to scripts as the GUI library. The
 * folders all start from InResources, so the base is set in one place. One pair of functions makes
 * paths relative to that folder for saving and full again afterwards, so saved content can move to
 * another install directory.
 */
#include "gui/Gui_Paths.h"

#include <string>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "gui/Gui_Rectangle.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

constexpr const char* kResources = "Resources";

// The folder argument is empty or brings its own leading backslash, since none is added here.
Core::String InResources(const char* folder) {
    return Core::String(std::string(PAL::GetExecutableDirectory()) + "\\" + kResources + folder);
}

// A skin or font lies in a folder of its own name: Button under Skins gives Skins\Button\Button,
// with no extension added.
Core::String Twice(const Core::String& folder, const Core::String& name) { return folder + "\\" + name + "\\" + name; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The script functions: a folder, or a path from the name at argument 1.
template <Core::String (*Folder)()>
int PushFolder(lua_State* L) {
    const Core::String path = Folder();
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// The path function is a template argument, so each use is a plain Lua C function that fits the
// table below. A call without arguments returns nothing.
template <Core::String (*FromName)(const Core::String&)>
int PushFromName(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* name = LuaMethodArgs::CheckedText(L, 1, &length);
    const Core::String path = FromName(Core::String(name, length));
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

const luaL_Reg kGuiLibrary[] = {
    {"GetSkinsPath", &PushFolder<&GetSkinsPath>},
    {"GetOverlaysPath", &PushFolder<&GetOverlaysPath>},
    {"GetFontsPath", &PushFolder<&GetFontsPath>},
    {"GetCursorsPath", &PushFolder<&GetCursorsPath>},
    {"GetFormsPath", &PushFolder<&GetFormsPath>},
    {"GetFontPathFromName", &PushFromName<&GetFontPathFromName>},
    {"GetSkinPathFromName", &PushFromName<&GetSkinPathFromName>},
    {"GetImagePathFromName", &PushFromName<&GetImagePathFromName>},
    {"GetCursorPathFromName", &PushFromName<&GetCursorPathFromName>},
    {"GetOverlayPathFromName", &PushFromName<&GetOverlayPathFromName>},
    {nullptr, nullptr},
};

}  // namespace

Core::String GetResourcesFolderName() { return Core::String(kResources); }
Core::String GetSkinsPath() { return InResources("\\Skins"); }
Core::String GetOverlaysPath() { return GetSkinsPath() + "\\Overlays"; }
Core::String GetFontsPath() { return InResources("\\Fonts"); }
Core::String GetFormsPath() { return InResources("\\Forms"); }
Core::String GetCursorsPath() { return InResources("\\Cursors"); }

Core::String GetSkinPathFromName(const Core::String& name) { return Twice(GetSkinsPath(), name); }
Core::String GetFontPathFromName(const Core::String& name) { return Twice(GetFontsPath(), name); }
Core::String GetImagePathFromName(const Core::String& name) { return GetSkinsPath() + "\\" + name; }
Core::String GetOverlayPathFromName(const Core::String& name) { return GetOverlaysPath() + "\\" + name; }
Core::String GetCursorPathFromName(const Core::String& name) { return GetCursorsPath() + "\\" + name; }

// Either kind of separator matches the other; the remaining characters must be equal, letter case
// included. The separator required after the folder keeps SkinsOld\a from passing as part of
// Skins, and the size test keeps the indexing in range.
bool IsResourcePathIn(const Core::String& path, const Core::String& folder) {
    if (path.size() <= folder.size() + 1) return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const bool same = IsSeparator(folder[i]) ? IsSeparator(path[i]) : path[i] == folder[i];
        if (!same) return false;
    }
    if (!IsSeparator(path[folder.size()])) return false;
    return Core::IsContainedName(path.ToStd().substr(folder.size() + 1));
}

// Cuts a full path down to a part such as Skins\Button\Button, which FromSavedResourcePath
// completes again. A path outside Resources comes back unchanged.
Core::String ToSavedResourcePath(const Core::String& path) {
    const Core::String folder = InResources("");
    if (path.size() <= folder.size() + 1) return path;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        const bool same = IsSeparator(folder[i]) ? IsSeparator(path[i]) : path[i] == folder[i];
        if (!same) return path;
    }
    if (!IsSeparator(path[folder.size()])) return path;
    return Core::String(path.ToStd().substr(folder.size() + 1));
}

// A relative path gets this install's Resources folder in front. From an absolute one such as
// D:\Old\Resources\Skins\A\A only Skins\A\A is kept and moved there; without a Resources part it
// comes back unchanged.
Core::String FromSavedResourcePath(const Core::String& saved) {
    const std::string text = saved.ToStd();
    if (text.empty()) return saved;
    const bool absolute = IsSeparator(text[0]) || (text.size() > 1 && text[1] == ':');
    if (!absolute) return InResources("") + "\\" + saved;
    // The last part named Resources, between separators, marks where the other install's content began.
    const std::string marker = kResources;
    for (std::size_t at = text.size(); at-- > 0;) {
        // Resources has 9 letters and needs a separator before it, so positions under 10 are
        // skipped and start - 1 cannot fall below 0.
        if (!IsSeparator(text[at]) || at < marker.size() + 1) continue;
        const std::size_t start = at - marker.size();
        if (text.compare(start, marker.size(), marker) == 0 && IsSeparator(text[start - 1])) {
            return InResources("") + "\\" + Core::String(text.substr(at + 1));
        }
    }
    return saved;
}

bool IsPlainName(const Core::String& name) {
    if (!Core::IsContainedName(name.ToStd())) return false;
    for (char c : name)
        if (IsSeparator(c)) return false;
    return true;
}

// Here i is one past the separator, where the last part begins: Skins\Button gives Button.
Core::String GetLastPathPart(const Core::String& path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return path.SubstringFrom(i);
    return path;
}

// luaL_register leaves the library table on the stack, so the old top is put back.
void RegisterGuiLibrary(lua_State* L) {
    const int top = lua_gettop(L);
    luaL_register(L, "GUI", kGuiLibrary);
    lua_settop(L, top);
    LuaBinding<NRectangle>::Register(L);
}

}  // namespace GUI
