#pragma once
// The records with which scripts describe images before they hand them to game objects:
// - SpriteAnimation: one frame animation cut from an image laid out as a grid of equal frames
//   (frame i at column i mod columns, row i / columns), with a delay per frame;
// - TileBank: an image of 16 x 16 tiles with one animation list per tile;
// - TileBankEntry: a tile of a bank by column and row (one byte each).
// The first two wrap the engine object that draws and saves (the wrappers themselves are never
// saved). They are counted: a script value holds a reference, so a wrapper stays alive while a
// script or an object under construction holds it, and the engine object lives on in the nodes
// that use it.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "engine/Engine_SpriteAnimation.h"
#include "engine/Engine_TileBank.h"
#include "script/Lua_Binding.h"

namespace Tavrin {

class SpriteAnimation : public Core::Object {
    friend struct SpriteAnimationScript;   // its script methods
public:
    // Frames beyond this are refused: no sheet holds more.
    static constexpr std::int32_t kMaxFrames = 65536;

    SpriteAnimation() = default;
    // The sheet at `imagePath` (inside Resources) with `frameCount` frames of one delay. Without an
    // engine animation when the path names no image there, a count is not positive or the
    // frame count is negative or too large.
    SpriteAnimation(const Core::String& imagePath, std::int32_t columns, std::int32_t rows, std::int32_t frameCount,
                    float delay);
    // One frame per delay.
    SpriteAnimation(const Core::String& imagePath, std::int32_t columns, std::int32_t rows,
                    const std::vector<float>& delays);
    // A script's `new` (image path, columns, rows, delay 1, ...): fewer than 4 arguments give an
    // object without engine animation.
    explicit SpriteAnimation(lua_State* L);
    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() override = default;

    const Core::RefPtr<Engine::SpriteAnimation>& GetEngineAnimation() const { return animation_; }
    const std::vector<Engine::SpriteFrame>& GetFrames() const { return frames_; }
    const Core::String& GetImagePath() const { return imagePath_; }

private:
    void Build(const Core::String& imagePath, std::int32_t columns, std::int32_t rows, const std::vector<float>& delays);

    Core::RefPtr<Engine::SpriteAnimation> animation_;
    std::vector<Engine::SpriteFrame> frames_;
    Core::String imagePath_;
    Core::String name_;
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
    std::int32_t loopStart_ = 0;
    std::int32_t loopEnd_ = 0;
};

// A tile of a bank's 16 x 16 grid. The drawn tile index is Column x 16 + Row.
struct TileBankEntry {
    std::uint8_t Column = 0;
    std::uint8_t Row = 0;

    TileBankEntry() = default;
    TileBankEntry(std::uint8_t column, std::uint8_t row) : Column(column), Row(row) {}
    // A script's `new` (column, row): each truncated toward zero, low byte kept; (0, 0) with
    // fewer than two arguments.
    explicit TileBankEntry(lua_State* L);
    int TileIndex() const { return Column * 16 + Row; }
};

class TileBank : public Core::Object {
    friend struct TileBankScript;   // its script methods
public:
    TileBank() = default;
    // The image inside Resources, loaded without mipmaps; a path outside it gives a bank without
    // a texture (it draws nothing).
    explicit TileBank(const Core::String& imagePath);
    explicit TileBank(lua_State* L);
    TileBank(const TileBank&) = delete;
    TileBank& operator=(const TileBank&) = delete;
    ~TileBank() override = default;

    const Core::RefPtr<Engine::TileBank>& GetEngineBank() const { return bank_; }

    // The animation list of `tile` becomes (frame i's tile index, delay i), frame for frame,
    // replacing the earlier list; extra frames or delays are left out.
    void SetAnimationValue(const TileBankEntry& tile, const std::vector<TileBankEntry>& frames,
                           const std::vector<float>& delays);

private:
    Core::RefPtr<Engine::TileBank> bank_;
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::SpriteAnimation>::className;
template <>
const MethodRecord<Tavrin::SpriteAnimation> LuaBinding<Tavrin::SpriteAnimation>::methods[];
template <>
const char* const LuaBinding<Tavrin::TileBank>::className;
template <>
const MethodRecord<Tavrin::TileBank> LuaBinding<Tavrin::TileBank>::methods[];
template <>
const char* const LuaBinding<Tavrin::TileBankEntry>::className;
template <>
const MethodRecord<Tavrin::TileBankEntry> LuaBinding<Tavrin::TileBankEntry>::methods[];
template <>
const PropertyRecord LuaBinding<Tavrin::TileBankEntry>::properties[];

extern template class LuaBinding<Tavrin::SpriteAnimation>;
extern template class LuaBinding<Tavrin::TileBank>;
extern template class LuaBinding<Tavrin::TileBankEntry>;
