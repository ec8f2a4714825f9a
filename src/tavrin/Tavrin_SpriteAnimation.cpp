/*
 * Builds sprite animations and animated tile banks from sheet images and exposes them to Lua as
 * wrappers around engine objects. Script numbers are narrowed to 32-bit or byte integers first,
 * and the animation constructors that are given a picture then go through Build, which either
 * creates the engine animation or returns leaving the wrapper without one. The script methods
 * therefore test animation_ and fall back to the wrapper's own name and loop values, or to 0. Tile
 * entries are byte pairs that a script creates and passes to a bank's SetAnimation. The tables at
 * the end connect these functions to Lua.
 */
#include "tavrin/Tavrin_SpriteAnimation.h"

#include <cmath>
#include <cstddef>

#include "renderer/Internal_TextureOGL.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {
namespace {

// A script number truncated toward zero; its low 32 bits.
std::int32_t ToInt32(double value) {
    // NaN and the infinities have no integer value, and casting them would be undefined, so they
    // count as 0.
    if (!std::isfinite(value)) return 0;
    const double truncated = std::trunc(value);
    // The limit lies just inside the 64-bit range (about 9.22e18), which keeps the cast below
    // defined.
    if (truncated >= 9.2e18 || truncated <= -9.2e18) return 0;
    // Going through unsigned types keeps the low 32 bits: 4294967297 becomes 1, 3000000000 becomes
    // -1294967296, and -1.7, truncated above, becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(truncated))));
}

// Wraps rather than clamps: 256 gives 0, 300 gives 44 and -1 gives 255.
std::uint8_t ToByte(double value) { return static_cast<std::uint8_t>(ToInt32(value) & 0xFF); }

}  // namespace

// --- SpriteAnimation ---

SpriteAnimation::SpriteAnimation(const Core::String& imagePath, std::int32_t columns, std::int32_t rows,
                                 std::int32_t frameCount, float delay) {
    // Must come before the vector is made: a negative count cast to size_t would ask for an
    // enormous allocation.
    if (frameCount < 0 || frameCount > kMaxFrames) return;
    Build(imagePath, columns, rows, std::vector<float>(static_cast<std::size_t>(frameCount), delay));
}

SpriteAnimation::SpriteAnimation(const Core::String& imagePath, std::int32_t columns, std::int32_t rows,
                                 const std::vector<float>& delays) {
    // A list longer than kMaxFrames is refused whole by Build, whereas the script constructor
    // stops reading at that limit and keeps the first delays.
    Build(imagePath, columns, rows, delays);
}

// Without arguments, an animation of no frames; with some, all that make one, or the error says
// what they are (an animation of no frames draws nothing, and would say nothing).
SpriteAnimation::SpriteAnimation(lua_State* L) {
    const int count = lua_gettop(L);
    if (count == 0) return;
    // luaL_error does not return, so from here on arguments 1 to 4 exist.
    if (count < 4)
        luaL_error(L, "SpriteAnimation(picture, columns, rows, delay, ...) needs the picture, its columns and rows of "
                      "frames and one delay in seconds for each frame: got %d argument%s",
                   count, count == 1 ? "" : "s");
    const Core::String path(LuaMethodArgs::Text(L, 1));
    const std::int32_t columns = ToInt32(LuaMethodArgs::Number64(L, 2));
    const std::int32_t rows = ToInt32(LuaMethodArgs::Number64(L, 3));
    std::vector<float> delays;
    // The number of delays decides the number of frames: a picture, 4, 2 and then three delays
    // make six arguments and three frames.
    for (int index = 4; index <= count && delays.size() < static_cast<std::size_t>(kMaxFrames); ++index) {
        delays.push_back(static_cast<float>(LuaMethodArgs::Number64(L, index)));
    }
    Build(path, columns, rows, delays);
}

// A grid without columns or rows has no frame size: such an animation is left without one.
void SpriteAnimation::Build(const Core::String& imagePath, std::int32_t columns, std::int32_t rows,
                            const std::vector<float>& delays) {
    // Columns and rows are divisors further down, so zero has to be turned away here.
    if (columns <= 0 || rows <= 0 || delays.size() > static_cast<std::size_t>(kMaxFrames)) return;
    // A missing sheet inside Resources still makes the animation, drawn with the placeholder.
    const std::string file = ContainedResourcePath(imagePath);
    // This return and the next come before any member is written, so a refused picture leaves the
    // wrapper as it was.
    if (file.empty()) return;
    Core::RefPtr<Renderer::ITexture> texture = Renderer::TextureOGL::Load(file.c_str(), true);
    if (!texture) return;
    // The frame size is the sheet divided by the grid: 256 by 128 with 4 columns and 2 rows gives
    // frames of 64 by 64.
    frameWidth_ = texture->GetWidth() / columns;
    frameHeight_ = texture->GetHeight() / rows;
    frames_.clear();
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const std::int32_t index = static_cast<std::int32_t>(i);
        // Frames run left to right, then down: with 4 columns, index 5 is column 1 of row 1, both
        // counted from 0.
        frames_.push_back(Engine::SpriteFrame{index % columns, index / columns, delays[i]});
    }
    // Keeps the path the texture reports, not the one the caller passed.
    imagePath_ = texture->GetPath();
    // Comes last because the engine animation is constructed from the frame size and list filled
    // in above.
    animation_ = TAV_NEW Engine::SpriteAnimation(texture, frameWidth_, frameHeight_, frames_);
}

// --- TileBankEntry ---

TileBankEntry::TileBankEntry(lua_State* L) {
    // With fewer than two arguments neither field is assigned, so both keep their initial values.
    if (lua_gettop(L) < 2) return;
    Column = ToByte(LuaMethodArgs::Number64(L, 1));
    Row = ToByte(LuaMethodArgs::Number64(L, 2));
}

// --- TileBank ---

TileBank::TileBank(const Core::String& imagePath) {
    const std::string file = ContainedResourcePath(imagePath);
    // An empty path still yields a bank, only with a null texture, so tile animations can be set
    // on it all the same.
    bank_ = TAV_NEW Engine::TileBank(file.empty() ? Core::RefPtr<Renderer::ITexture>()
                                                  : Renderer::TextureOGL::Load(file.c_str(), false));
}

TileBank::TileBank(lua_State* L) : TileBank(LuaMethodArgs::Text(L, 1)) {}

void TileBank::SetAnimationValue(const TileBankEntry& tile, const std::vector<TileBankEntry>& frames,
                                 const std::vector<float>& delays) {
    if (!bank_) return;
    Engine::TileBank::Animation animation;
    // Pairs each frame with its delay and stops at the shorter list: three frames with two delays
    // give two steps.
    for (std::size_t i = 0; i < frames.size() && i < delays.size(); ++i) {
        animation.push_back(Engine::TileProperty{static_cast<std::uint8_t>(frames[i].TileIndex()), delays[i]});
    }
    bank_->SetTileAnimation(tile.TileIndex(), animation);
}

// --- script methods ---

int SpriteAnimationScript::SetName(SpriteAnimation& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // The name is kept in the wrapper as well, so GetName can return it when there is no engine
    // animation.
    self.name_ = LuaMethodArgs::Text(L, 1);
    if (self.animation_) self.animation_->SetName(self.name_);
    return 0;
}

int SpriteAnimationScript::GetName(SpriteAnimation& self, lua_State* L) {
    const Core::String& name = self.animation_ ? self.animation_->GetName() : self.name_;
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int SpriteAnimationScript::GetFrameWidth(SpriteAnimation& self, lua_State* L) {
    lua_pushnumber(L, self.animation_ ? self.animation_->GetFrameWidth() : 0);
    return 1;
}

int SpriteAnimationScript::GetFrameHeight(SpriteAnimation& self, lua_State* L) {
    lua_pushnumber(L, self.animation_ ? self.animation_->GetFrameHeight() : 0);
    return 1;
}

int SpriteAnimationScript::GetFramesCount(SpriteAnimation& self, lua_State* L) {
    // The count comes from the engine animation, so a wrapper whose Build was refused reports 0.
    lua_pushnumber(L, self.animation_ ? static_cast<std::uint32_t>(self.animation_->GetFrameCount()) : 0u);
    return 1;
}

// A frame outside the list has no delay: 0.
int SpriteAnimationScript::GetFrameDelay(SpriteAnimation& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const std::int32_t frame = ToInt32(LuaMethodArgs::Number64(L, 1));
    lua_pushnumber(L, self.animation_ ? self.animation_->GetFrame(frame).delay : 0.0f);
    return 1;
}

int SpriteAnimationScript::SetLoopStartingFrame(SpriteAnimation& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // Stored without a range check against the frame count; the engine animation, if present,
    // receives the same value.
    self.loopStart_ = ToInt32(LuaMethodArgs::Number64(L, 1));
    if (self.animation_) self.animation_->SetLoopStartingFrame(self.loopStart_);
    return 0;
}

int SpriteAnimationScript::GetLoopStartingFrame(SpriteAnimation& self, lua_State* L) {
    // Pushed as unsigned: on a wrapper without an engine animation, -1 reads back as 4294967295.
    lua_pushnumber(L, self.animation_ ? static_cast<std::uint32_t>(self.animation_->GetLoopStartingFrame())
                                 : static_cast<std::uint32_t>(self.loopStart_));
    return 1;
}

int SpriteAnimationScript::SetLoopEndingFrame(SpriteAnimation& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.loopEnd_ = ToInt32(LuaMethodArgs::Number64(L, 1));
    if (self.animation_) self.animation_->SetLoopEndingFrame(self.loopEnd_);
    return 0;
}

int SpriteAnimationScript::GetLoopEndingFrame(SpriteAnimation& self, lua_State* L) {
    lua_pushnumber(L, self.animation_ ? static_cast<std::uint32_t>(self.animation_->GetLoopEndingFrame())
                                 : static_cast<std::uint32_t>(self.loopEnd_));
    return 1;
}

// Entries of another class are not read as entries: the method then does nothing.
int TileBankScript::SetAnimation(TileBank& self, lua_State* L) {
    // The arguments are the tile, n, n entries, then n delays. For n = 2 the entries are at 3 and
    // 4 and the delays at 5 and 6; n = 1 needs the minimum of four.
    const int count = lua_gettop(L);
    if (count < 4) return 0;
    const TileBankEntry* tile = LuaBinding<TileBankEntry>::To(L, 1);
    if (!tile) return 0;
    const std::int32_t n = ToInt32(LuaMethodArgs::Number64(L, 2));
    // Bounds the loops by the arguments really passed, so a huge n cannot run on.
    if (n < 0 || n > count) return 0;
    std::vector<TileBankEntry> frames;
    std::vector<float> delays;
    for (int i = 0; i < n; ++i) {
        const TileBankEntry* frame = LuaBinding<TileBankEntry>::To(L, 3 + i);
        // The bank is touched only after everything has been read, so a wrong entry leaves its
        // animations unchanged.
        if (!frame) return 0;
        frames.push_back(*frame);
    }
    for (int i = 0; i < n; ++i) delays.push_back(static_cast<float>(LuaMethodArgs::Number64(L, 3 + n + i)));
    self.SetAnimationValue(*tile, frames, delays);
    return 0;
}

}  // namespace Tavrin

using Tavrin::SpriteAnimation;
using Tavrin::TileBank;
using Tavrin::TileBankEntry;

// In each table the row of null pointers marks the end, so new rows go above it.
template <>
const char* const LuaBinding<SpriteAnimation>::className = "SpriteAnimation";
// SetName stands twice, as the interface has always listed it.
template <>
const MethodRecord<SpriteAnimation> LuaBinding<SpriteAnimation>::methods[] = {
    {"SetName", &Tavrin::SpriteAnimationScript::SetName},
    {"SetName", &Tavrin::SpriteAnimationScript::SetName},
    {"GetName", &Tavrin::SpriteAnimationScript::GetName},
    {"GetFrameWidth", &Tavrin::SpriteAnimationScript::GetFrameWidth},
    {"GetFrameHeight", &Tavrin::SpriteAnimationScript::GetFrameHeight},
    {"GetFramesCount", &Tavrin::SpriteAnimationScript::GetFramesCount},
    {"GetFrameDelay", &Tavrin::SpriteAnimationScript::GetFrameDelay},
    {"SetLoopStartingFrame", &Tavrin::SpriteAnimationScript::SetLoopStartingFrame},
    {"GetLoopStartingFrame", &Tavrin::SpriteAnimationScript::GetLoopStartingFrame},
    {"SetLoopEndingFrame", &Tavrin::SpriteAnimationScript::SetLoopEndingFrame},
    {"GetLoopEndingFrame", &Tavrin::SpriteAnimationScript::GetLoopEndingFrame},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TileBank>::className = "TileBank";
template <>
const MethodRecord<TileBank> LuaBinding<TileBank>::methods[] = {
    {"SetAnimation", &Tavrin::TileBankScript::SetAnimation},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<TileBankEntry>::className = "TileBankEntry";
// Entries have no methods; scripts reach their two bytes through the property table below.
template <>
const MethodRecord<TileBankEntry> LuaBinding<TileBankEntry>::methods[] = {{nullptr, nullptr}};
// The accessors find a field by its byte offset, so they have to match its type: changing Column
// or Row from a byte means changing these rows too.
template <>
const PropertyRecord LuaBinding<TileBankEntry>::properties[] = {
    {"Column", &LuaCheckCharArg3, &LuaPushUCharField, offsetof(TileBankEntry, Column)},
    {"Row", &LuaCheckCharArg3, &LuaPushUCharField, offsetof(TileBankEntry, Row)},
    {nullptr, nullptr, nullptr, 0},
};

// Explicit instantiation emits the binding members here; C++ requires the specialisations above to
// be declared first, so this order must stay.
template class LuaBinding<SpriteAnimation>;
template class LuaBinding<TileBank>;
template class LuaBinding<TileBankEntry>;
