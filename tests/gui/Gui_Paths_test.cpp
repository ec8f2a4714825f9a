// The GUI's resource paths, the `GUI` script library, the size converters and the "NRectangle"
// script class.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/Engine_BitmapFont.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_Rectangle.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using LuaTest::RunLua;

// Checks path building and path acceptance in C++ first, then the same functions and the value
// types as Lua scripts see them. Expected paths are spelled out by hand from the executable's
// directory, so a wrong separator or folder shows up as a plain string difference. The script
// tests share one fixture that registers the library on its Lua state. Their assertions run inside
// Lua, and RunLua hands back an empty string on success or the error message, which the C++ side
// compares.
std::string Exe() { return PAL::GetExecutableDirectory(); }
std::string S(const Core::String& s) { return s.ToStd(); }

TEST(GuiPaths, FoldersAndNamesAreBuiltWithBackslashesUnderResources) {
    // Skins and fonts use the name twice, as folder and as base name without an extension. Images,
    // overlays and cursors append the name once, so the caller supplies the extension.
    const std::string e = Exe();
    EXPECT_EQ(S(GetResourcesFolderName()), "Resources");
    EXPECT_EQ(S(GetSkinsPath()), e + "\\Resources\\Skins");
    EXPECT_EQ(S(GetOverlaysPath()), e + "\\Resources\\Skins\\Overlays");
    EXPECT_EQ(S(GetFontsPath()), e + "\\Resources\\Fonts");
    EXPECT_EQ(S(GetFormsPath()), e + "\\Resources\\Forms");
    EXPECT_EQ(S(GetCursorsPath()), e + "\\Resources\\Cursors");
    EXPECT_EQ(S(GetSkinPathFromName(Core::String("DefaultFormSkin"))),
              e + "\\Resources\\Skins\\DefaultFormSkin\\DefaultFormSkin");
    EXPECT_EQ(S(GetFontPathFromName(Core::String("DefaultFont"))), e + "\\Resources\\Fonts\\DefaultFont\\DefaultFont");
    EXPECT_EQ(S(GetImagePathFromName(Core::String("Gray.png"))), e + "\\Resources\\Skins\\Gray.png");
    EXPECT_EQ(S(GetOverlayPathFromName(Core::String("ComboDown.png"))), e + "\\Resources\\Skins\\Overlays\\ComboDown.png");
    EXPECT_EQ(S(GetCursorPathFromName(Core::String("Arrow.png"))), e + "\\Resources\\Cursors\\Arrow.png");
    // Names are inserted unchanged.
    EXPECT_EQ(S(GetCursorPathFromName(Core::String("a\\b"))), e + "\\Resources\\Cursors\\a\\b");
}

TEST(GuiPaths, TheDefaultFontPathIsTheOneTheFontsUse) {
    // Comparing the two results directly keeps the GUI's folder layout and the engine's default
    // font path from changing on one side alone.
    EXPECT_EQ(GetFontPathFromName(Core::String("DefaultFont")), Engine::BitmapFont::GetDefaultFontPath());
}

TEST(GuiPaths, SavedPathsAreAcceptedOnlyInsideTheirFolder) {
    const Core::String skins = GetSkinsPath();
    EXPECT_TRUE(IsResourcePathIn(GetSkinPathFromName(Core::String("DefaultButtonSkin")), skins));
    // Forward slashes count as separators too, so a path saved in that style still matches the
    // folder built with backslashes.
    EXPECT_TRUE(IsResourcePathIn(Core::String(Exe() + "/Resources/Skins/A/A"), skins));
    // In order: the folder itself, the folder with only a trailing separator, a climb straight
    // out, a climb out after entering a subfolder, an empty path part, and a sibling named
    // "Skinsx" that merely shares the prefix. The last one is why a bare prefix comparison is not
    // enough.
    for (const char* rest : {"", "\\", "\\..\\x", "\\A\\..\\..\\x", "\\\\x", "x"}) {
        SCOPED_TRACE(rest);
        EXPECT_FALSE(IsResourcePathIn(skins + rest, skins));
    }
    EXPECT_FALSE(IsResourcePathIn(Core::String("/etc/passwd"), skins));
    // A sibling folder under the same Resources root is refused as well; the check is against the
    // given folder, not the root.
    EXPECT_FALSE(IsResourcePathIn(GetCursorPathFromName(Core::String("Arrow.png")), skins));
    EXPECT_TRUE(IsPlainName(Core::String("DefaultFont")));
    // A plain name is a single path part: not empty, no parent step, no separator of either kind
    // and no drive prefix.
    for (const char* bad : {"", "..", "a/b", "a\\b", "/x", "C:x"}) EXPECT_FALSE(IsPlainName(Core::String(bad))) << bad;
    EXPECT_EQ(S(GetLastPathPart(Core::String("a\\b/c\\Font"))), "Font");
    EXPECT_EQ(S(GetLastPathPart(Core::String("Font"))), "Font");
}

class GuiScripts : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses L.
        if (HasFatalFailure()) return;
        RegisterGuiLibrary(L);
    }
};

TEST_F(GuiScripts, TheLibraryHoldsTheTenFunctions) {
    // Backslashes are escaped twice, once for C++ and once for Lua, so four in this source are one
    // in the path. The number 7 is accepted and becomes the text "7", while a call without an
    // argument returns no value at all, which select('#') tells apart from nil.
    EXPECT_EQ(RunLua(L,
                     "local n = 0 for name, f in pairs(GUI) do assert(type(f) == 'function', name) n = n + 1 end\n"
                     "assert(n == 10, n)\n"
                     "assert(GUI.GetSkinPathFromName('DefaultFormSkin') == GUI.GetSkinsPath() .. '\\\\DefaultFormSkin\\\\DefaultFormSkin')\n"
                     "assert(GUI.GetOverlayPathFromName('ComboDown.png') == GUI.GetOverlaysPath() .. '\\\\ComboDown.png')\n"
                     "assert(GUI.GetCursorPathFromName('Arrow.png') == GUI.GetCursorsPath() .. '\\\\Arrow.png')\n"
                     "assert(GUI.GetFontPathFromName(7) == GUI.GetFontsPath() .. '\\\\7\\\\7')\n"
                     "assert(GUI.GetImagePathFromName('Gray.png') == GUI.GetSkinsPath() .. '\\\\Gray.png')\n"
                     "assert(GUI.GetFormsPath() ~= nil)\n"
                     "assert(select('#', GUI.GetSkinPathFromName()) == 0)\n"),
              "");
    // Unlike a missing argument, one of the wrong type raises a Lua error.
    const std::string error = RunLua(L, "GUI.GetSkinPathFromName({})");
    EXPECT_NE(error.find("string expected, got table"), std::string::npos) << error;
}

TEST_F(GuiScripts, SizesTravelAsWidthAndHeightTables) {
    lua_pushnumber(L, 5);
    // A value that is not a table converts to the zero size instead of raising an error.
    EXPECT_EQ(LuaToSize(L, -1), Math::Vector2D());
    lua_pop(L, 1);
    ASSERT_EQ(RunLua(L, "Only = { Width = 3 }"), "");
    lua_getglobal(L, "Only");
    // An absent Height reads as 0 and the Width that is present is kept.
    EXPECT_EQ(LuaToSize(L, -1), Math::Vector2D(3, 0));
    lua_pop(L, 1);
    const int top = lua_gettop(L);
    LuaPushSize(L, 7, 8);
    // Exactly one value may be left on the stack, or callers that pop one would drift.
    EXPECT_EQ(lua_gettop(L), top + 1);
    EXPECT_EQ(LuaToSize(L, -1), Math::Vector2D(7, 8));
    lua_pop(L, 1);
    // A script's own CreateSize makes the table.
    ASSERT_EQ(RunLua(L, "function CreateSize() return { className = 'Size' } end"), "");
    // Width and Height are stored into the table the script returned, so its className survives.
    LuaPushSize(L, 1, 2);
    lua_setglobal(L, "Made");
    EXPECT_EQ(RunLua(L, "assert(Made.className == 'Size' and Made.Width == 1 and Made.Height == 2)"), "");
}

TEST_F(GuiScripts, RectanglesAreTheScriptsOwnCopiesWithTheirMethods) {
    NRectangle engine(1, 2, 3, 4);
    LuaBinding<NRectangle>::Push(L, engine);
    lua_setglobal(L, "Copy");
    // Starting from (1, 2) sized 3 x 4, right is 1 + 3 = 4 and top 2 + 4 = 6. SetHeight() and
    // Translate(1) lack an argument and change nothing, so only Translate(1, 1) moves the left
    // edge, from 1 to 2. Later Copy spans 0 to 10 by 0 to 5; against a rectangle starting at x = 5
    // the overlap is 10 - 5 = 5 wide and 5 high. Dropping the globals and collecting at the end
    // runs the release of the script-owned rectangles.
    EXPECT_EQ(RunLua(L,
                     "assert(Copy:GetLeft() == 1 and Copy:GetBottom() == 2 and Copy:GetRight() == 4 and Copy:GetTop() == 6)\n"
                     "Copy:SetWidth(10) Copy:SetHeight() Copy:Translate(1) Copy:Translate(1, 1)\n"
                     "assert(Copy:GetWidth() == 10 and Copy:GetHeight() == 4 and Copy:GetLeft() == 2)\n"
                     "local p = Copy:GetPosition() assert(p.X == 2 and p.Y == 3)\n"
                     "Copy:SetPosition(CreatePoint()) Copy:SetSize({ Width = 10, Height = 5 })\n"
                     "local s = Copy:GetSize() assert(s.Width == 10 and s.Height == 5)\n"
                     "assert(Copy:IsInside(10, 5) == true and Copy:IsInside(10.5, 5) == false)\n"
                     "assert(select('#', Copy:IsInside(1)) == 0 and Copy:IsValid())\n"
                     "local other = NRectangle(5, 0, 20, 20)\n"
                     "local i = Copy:Intersect(Copy, other)\n"
                     "assert(i:GetLeft() == 5 and i:GetWidth() == 5 and i:GetHeight() == 5)\n"
                     "local apart = Copy:Intersect(Copy, NRectangle(50, 50, 1, 1)) assert(not apart:IsValid())\n"
                     "assert(select('#', Copy:Intersect(Copy)) == 0)\n"
                     "Copy:LuaZeroize() assert(Copy:GetWidth() == 0)\n"
                     "Copy = nil i = nil other = nil apart = nil collectgarbage()\n"),
              "");
    // The script resized, moved and zeroed its copy; the C++ rectangle it was pushed from keeps
    // its values.
    EXPECT_EQ(engine, NRectangle(1, 2, 3, 4));
    const std::string error = RunLua(L, "NRectangle():Intersect(1, 2)");
    EXPECT_NE(error.find("NRectangle expected"), std::string::npos) << error;
}

}  // namespace
}  // namespace GUI
