// The script classes "SpriteAnimation", "TileBank", "TileBankEntry", "Sprite", "TileMap" and
// "Text": their constructors, methods and the lifetime of script-made records.
#include <gtest/gtest.h>

#include <string>

#include "TavrinTestSupport.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Tavrin::testing {
namespace {

// Runs Lua snippets against the engine's main Lua state, with the script classes registered on it
// in SetUp. A test passes code to Run, which clears the stack, and then reads the results by
// position, the first returned value being at 1. Results last only until the next Run, so a value
// needed later has to be read before it or kept in a script global, as the colour test does with
// `s`.
class SpriteScripts : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        L_ = GetMainLuaState();
        ASSERT_NE(L_, nullptr);
        LuaBinding<SpriteAnimation>::Register(L_);
        LuaBinding<TileBank>::Register(L_);
        LuaBinding<TileBankEntry>::Register(L_);
        LuaBinding<Sprite>::Register(L_);
        LuaBinding<TileMap>::Register(L_);
        LuaBinding<Text>::Register(L_);
    }
    void TearDown() override {
        // Clearing the stack first makes the returned values collectable, and the collection then
        // runs their finalizers while the game still exists. Anything a script global still holds
        // survives this step.
        lua_settop(L_, 0);
        lua_gc(L_, LUA_GCCOLLECT, 0);
        GameFixture::TearDown();
    }
    // Runs `code`; its results stay on the stack. The error text, or empty.
    std::string Run(const std::string& code) {
        // With leftovers gone, the first result of the chunk is at index 1, which the fixed
        // indexes in the tests rely on.
        lua_settop(L_, 0);
        // The `||` keeps lua_pcall from running when the code did not compile. Either failure
        // leaves its message on top of the stack.
        if (luaL_loadstring(L_, code.c_str()) != 0 || lua_pcall(L_, 0, LUA_MULTRET, 0) != 0) {
            // lua_tostring gives null for an error value that is neither a string nor a number.
            // The fallback keeps the answer non-empty, so such a failure cannot pass for success.
            const char* message = lua_tostring(L_, -1);
            return message ? message : "error";
        }
        return std::string();
    }
    // lua_tonumber also answers 0 for nil or a missing index, so an expected 0 does not by itself
    // prove that a number was returned.
    double Number(int index) const { return lua_tonumber(L_, index); }
    lua_State* L_ = nullptr;
};

TEST_F(SpriteScripts, AnAnimationStaysUsableAfterItBuiltTwoSprites) {
    // Four backslashes here are two in the Lua source and one in the path. The collection between
    // the two sprites shows that building the first leaves the animation usable for the second and
    // for the calls after it.
    ASSERT_EQ(Run("local a = SpriteAnimation:new('Resources\\\\Animations\\\\stalactite.png', 4, 2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1)\n"
                  "local s1 = Sprite:new(a)\n"
                  "collectgarbage()\n"
                  "local s2 = Sprite:new(a)\n"
                  "return a:GetFramesCount(), a:GetFrameWidth(), s1:GetFramesCount(0), s2:GetFrameHeight(0)"),
              "");
    // The frame count follows the six delays, not the eight cells of the 4 x 2 grid.
    EXPECT_EQ(Number(1), 6);
    EXPECT_EQ(Number(2), 32);
    EXPECT_EQ(Number(3), 6);
    EXPECT_EQ(Number(4), 64);
}

// With no arguments, an animation of no frames; with some but not all it takes, the error in the
// calling script says what they are.
TEST_F(SpriteScripts, AnimationsWithoutEnoughArgumentsAnswerTheirKeptValues) {
    // The calls stop after one, two and three arguments, so each lacks at least the first delay.
    // They cover both ways of constructing, with `:new` and by calling the class.
    for (const char* call : {"SpriteAnimation:new('x')", "SpriteAnimation('x', 1)", "SpriteAnimation('x', 1, 1)"}) {
        const std::string error = Run(call);
        EXPECT_NE(error.find("SpriteAnimation(picture, columns, rows, delay, ...) needs the picture"), std::string::npos)
            << call << ": " << error;
    }
    // The loop start of 3 reads back although there are no frames, so it is not limited to the
    // frame count. The delay of the absent frame 0 is 0.
    ASSERT_EQ(Run("local a = SpriteAnimation:new()\n"
                  "a:SetName('walk') a:SetLoopStartingFrame(3)\n"
                  "return a:GetFramesCount(), a:GetName(), a:GetLoopStartingFrame(), a:GetFrameDelay(0)"),
              "");
    EXPECT_EQ(Number(1), 0);
    EXPECT_STREQ(lua_tostring(L_, 2), "walk");
    EXPECT_EQ(Number(3), 3);
    EXPECT_EQ(Number(4), 0);
    // Enough arguments, but 'many' cannot be converted to a number, which is still a script error.
    EXPECT_NE(Run("SpriteAnimation:new('x', 'many', 1, 0.1)"), "");
    // A grid of 0 columns raises no error. The animation simply has no frames, although one delay
    // was given.
    ASSERT_EQ(Run("return SpriteAnimation:new('Resources\\\\Animations\\\\stalactite.png', 0, 2, 0.1):GetFramesCount()"), "");
    EXPECT_EQ(Number(1), 0);
}

TEST_F(SpriteScripts, TileBankEntriesKeepTheLowByte) {
    // 300 is 256 + 44, so the column reads back as 44. The row given to the constructor is
    // untouched.
    ASSERT_EQ(Run("local e = TileBankEntry:new(2, 3) e.Column = 300 return e.Column, e.Row, TileBankEntry:new().Column"), "");
    EXPECT_EQ(Number(1), 44);
    EXPECT_EQ(Number(2), 3);
    EXPECT_EQ(Number(3), 0);
}

TEST_F(SpriteScripts, SetAnimationFillsATilesListAndIgnoresForeignFrames) {
    // The arguments are the tile to animate, the number of frames, that many entries and then that
    // many delays. The last two calls pass a SpriteAnimation and a plain table where an entry
    // belongs.
    ASSERT_EQ(Run("local bank = TileBank:new('Resources\\\\Animations\\\\tiles.png')\n"
                  "bank:SetAnimation(TileBankEntry:new(2, 3), 2, TileBankEntry:new(2, 3), TileBankEntry:new(2, 4), 0.5, 0.25)\n"
                  "bank:SetAnimation(TileBankEntry:new(1, 1), 1, SpriteAnimation:new(), 0.5)\n"
                  "bank:SetAnimation(TileBankEntry:new(1, 2), 1, {}, 0.5)\n"
                  "return bank"),
              "");
    // The bank stays on the Lua stack while the pointer is used, which keeps its script value
    // reachable. Another Run would clear it.
    TileBank* bank = LuaBinding<TileBank>::To(L_, 1);
    ASSERT_NE(bank, nullptr);
    // The index is the entry's first number times 16 plus its second: (2, 3) gives 2 * 16 + 3 = 35
    // and (2, 4) gives 36.
    const Engine::TileBank::Animation& list = bank->GetEngineBank()->GetTileAnimation(35);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].tileIndex, 35);
    EXPECT_FLOAT_EQ(list[0].duration, 0.5f);
    EXPECT_EQ(list[1].tileIndex, 36);
    EXPECT_FLOAT_EQ(list[1].duration, 0.25f);
    // Tiles 17 and 18 are entries (1, 1) and (1, 2). Their calls raised no error, yet left no
    // frames.
    EXPECT_TRUE(bank->GetEngineBank()->GetTileAnimation(17).empty());
    EXPECT_TRUE(bank->GetEngineBank()->GetTileAnimation(18).empty());
}

TEST_F(SpriteScripts, ASpriteFromAPathShowsTheWholeImage) {
    ASSERT_EQ(Run("local s = Sprite:new('Resources\\\\Animations\\\\hud.png')\n"
                  "return s:GetAnimationsCount(), s:GetFramesCount(0), s:GetFrameWidth(0), s:GetFrameHeight(0)"),
              "");
    EXPECT_EQ(Number(1), 1);
    EXPECT_EQ(Number(2), 1);
    EXPECT_EQ(Number(3), 128);
    EXPECT_EQ(Number(4), 128);
    // No arguments, or arguments that are not animations: no node, and every method answers.
    ASSERT_EQ(Run("local s = Sprite:new() local t = Sprite:new({}, 3)\n"
                  "s:Play() t:SetCurrentAnimationIndex(2)\n"
                  "return s:GetAnimationsCount(), t:IsPlaying()"),
              "");
    EXPECT_EQ(Number(1), 0);
    EXPECT_FALSE(lua_toboolean(L_, 2));
}

TEST_F(SpriteScripts, SpriteMethodsFollowTheirArgumentRules) {
    // Play() starts the sprite, while Play(nil) stops it: an explicit nil counts as a false
    // argument. The flip and loop setters differ, taking a call without arguments as false.
    ASSERT_EQ(Run("local a = SpriteAnimation:new('Resources\\\\Animations\\\\stalactite.png', 4, 2, 0.1, 0.2)\n"
                  "local b = SpriteAnimation:new('Resources\\\\Animations\\\\stalactite.png', 4, 2, 0.3)\n"
                  "b:SetName('second')\n"
                  "s = Sprite:new(a, b)\n"
                  "s:Play() local playing = s:IsPlaying()\n"
                  "s:Play(nil) local stopped = not s:IsPlaying()\n"
                  "s:SetAnimationSpeed(-2)\n"
                  "s:SetCurrentAnimationIndex(99)\n"
                  "local index = s:GetCurrentAnimationIndex()\n"
                  "s:SetCurrentAnimationName('second') local named = s:GetCurrentAnimationIndex()\n"
                  "s:SetCurrentAnimationName('nobody') local fallback = s:GetCurrentAnimationIndex()\n"
                  "s:SetFlipHorizontal(true) s:SetFlipHorizontal() \n"
                  "s:SetLoop(false) s:SetLoop()\n"
                  "return playing, stopped, s:GetAnimationSpeed(), index, named, fallback, s:GetFlipHorizontal(),\n"
                  "       s:GetLoop(), select('#', s:GetFrameDelay(0)), s:GetFrameDelay(0, 1), s:GetCurrentFrameDelay()"),
              "");
    EXPECT_TRUE(lua_toboolean(L_, 1));
    EXPECT_TRUE(lua_toboolean(L_, 2));
    // The speed of -2 is kept as 0, and index 99, past the two animations, selects animation 0.
    EXPECT_EQ(Number(3), 0);
    EXPECT_EQ(Number(4), 0);
    EXPECT_EQ(Number(5), 1);
    // 'second' had just selected index 1, so 0 shows that an unknown name goes back to the first
    // animation and does not keep the current one.
    EXPECT_EQ(Number(6), 0);
    EXPECT_FALSE(lua_toboolean(L_, 7));
    EXPECT_FALSE(lua_toboolean(L_, 8));
    // GetFrameDelay with only the animation index returns no value at all, which select counts as
    // 0.
    EXPECT_EQ(Number(9), 0);
    // Frame 1 of animation 0 has the second delay, 0.2, and the current frame is still frame 0
    // with 0.1. The delays are floats in C++, so they are compared as floats.
    EXPECT_FLOAT_EQ(static_cast<float>(Number(10)), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(11)), 0.1f);
}

TEST_F(SpriteScripts, AColourTableWithoutAFieldIsAnErrorAndChangesNothing) {
    // `s` is a global on purpose: Run clears the stack between calls but not the globals, so the
    // later snippets reach the same sprite.
    ASSERT_EQ(Run("s = Sprite:new() s:SetCollisionDataColor({R = 1, G = 0.5, B = 0.25, A = 1})"), "");
    // The table has no A. Its G of 0 differs from the stored 0.5, so a partly applied colour would
    // show in the check below.
    EXPECT_NE(Run("s:SetCollisionDataColor({R = 0, G = 0, B = 0})"), "");
    Sprite* sprite = nullptr;
    ASSERT_EQ(Run("return s"), "");
    sprite = LuaBinding<Sprite>::To(L_, 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetCollisionDataColorValue().g, 0.5f);
    EXPECT_EQ(sprite->GetCollisionDataColorValue().a, 1.0f);
    // Dropping the global lets the collection in TearDown reclaim the sprite.
    ASSERT_EQ(Run("s = nil"), "");
}

TEST_F(SpriteScripts, IsInViewportAnswersNothingForOtherArguments) {
    // A string gives no result at all, while a number gives a boolean.
    ASSERT_EQ(Run("local s = Sprite:new() return select('#', s:IsInViewport('abc')), s:IsInViewport(7)"), "");
    EXPECT_EQ(Number(1), 0);
    EXPECT_FALSE(lua_toboolean(L_, 2));
}

TEST_F(SpriteScripts, AScriptCloneHasTheSameAnimations) {
    // The frame is moved to 1 before cloning, so a copy that merely started at frame 0 would be
    // noticed.
    ASSERT_EQ(Run("local s = Sprite:new(SpriteAnimation:new('Resources\\\\Animations\\\\stalactite.png', 4, 2, 0.1, 0.1))\n"
                  "s:SetCurrentFrameIndex(1, true)\n"
                  "local c = s:Clone()\n"
                  "return c:GetAnimationsCount(), c:GetCurrentFrameIndex(), tostring(c), c"),
              "");
    EXPECT_EQ(Number(1), 1);
    EXPECT_EQ(Number(2), 1);
    EXPECT_STREQ(lua_tostring(L_, 3), "Sprite");
    // The copy belongs to no layer; the test's layer takes it so that it is freed with the level.
    Sprite* copy = LuaBinding<Sprite>::To(L_, 4);
    ASSERT_NE(copy, nullptr);
    layer_->AddGameObjectValue(copy);
}

TEST_F(SpriteScripts, TileMapsFromScripts) {
    // Column -1 wraps round to the last of the four columns, so the tile is read back at column 3.
    // A map of 0 columns accepts the calls without an error, and GetTile with one argument returns
    // nothing.
    ASSERT_EQ(Run("local bank = TileBank:new('Resources\\\\Animations\\\\tiles.png')\n"
                  "local m = TileMap:new(4, 3, bank)\n"
                  "m:SetTile(-1, 0, TileBankEntry:new(2, 3))\n"
                  "local e = m:GetTile(3, 0)\n"
                  "m:HideAllTiles()\n"
                  "local empty = TileMap:new(0, 3, bank)\n"
                  "empty:ShowAllTiles() empty:SetTile(0, 0, TileBankEntry:new(1, 1))\n"
                  "return m:GetColumnsCount(), m:GetRowsCount(), e.Column, e.Row, m:GetVisibleTile(3, 0),\n"
                  "       empty:GetColumnsCount(), select('#', m:GetTile(1))"),
              "");
    EXPECT_EQ(Number(1), 4);
    EXPECT_EQ(Number(2), 3);
    EXPECT_EQ(Number(3), 2);
    EXPECT_EQ(Number(4), 3);
    EXPECT_FALSE(lua_toboolean(L_, 5));
    EXPECT_EQ(Number(6), 0);
    EXPECT_EQ(Number(7), 0);
    // SetTile raises an error for a table that is not an entry, where SetAnimation of the bank
    // ignores one.
    EXPECT_NE(Run("TileMap:new(2, 2, TileBank:new('Resources\\\\Animations\\\\tiles.png')):SetTile(0, 0, {})"), "");
}

TEST_F(SpriteScripts, TextsFromScripts) {
    // Only `t` gets a second argument, and an empty string is enough. `u` has the text alone: it
    // reads back as empty, and SetText does not change that.
    ASSERT_EQ(Run("local t = Text:new('hello', '') local u = Text:new('alone')\n"
                  "t:SetHUDObject(true) u:SetText('ignored')\n"
                  "return t:GetText(), t:IsHUDObject(), u:GetText()"),
              "");
    EXPECT_STREQ(lua_tostring(L_, 1), "hello");
    EXPECT_TRUE(lua_toboolean(L_, 2));
    EXPECT_STREQ(lua_tostring(L_, 3), "");
}

}  // namespace
}  // namespace Tavrin::testing
