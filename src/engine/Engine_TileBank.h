#pragma once
// The tile sheet of tile maps (a square texture of 16 x 16 equal tiles) and, for each of the 256
// tile indices, an optional animation: a cycle of frames, each showing another tile for a time.
// Banks are shared between maps; each map keeps its own place in every animation.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "renderer/Renderer_ITexture.h"

namespace Engine {

struct TileProperty {
    std::uint8_t tileIndex = 0;   // the sheet tile shown during the frame
    float duration = 0.0f;        // seconds
};

class TileBank : public Core::Object {
public:
    static constexpr int kTileCount = 256;
    // Longest sheet path a bank file may name.
    static constexpr std::int32_t kMaxPathBytes = 4096;
    using Animation = std::vector<TileProperty>;

    // No texture, 256 empty animations: what the class registry makes for Load to fill.
    TileBank() = default;
    explicit TileBank(const Core::RefPtr<Renderer::ITexture>& texture) : texture_(texture) {}
    ~TileBank() override = default;
    TAV_DECLARE_CLASS(TileBank)

    Core::RefPtr<Renderer::ITexture> GetTexture() const { return texture_; }
    // The index is taken modulo 256.
    void SetTileAnimation(int tileIndex, const Animation& frames) { animations_[static_cast<std::uint8_t>(tileIndex)] = frames; }
    const Animation& GetTileAnimation(int tileIndex) const { return animations_[static_cast<std::uint8_t>(tileIndex)]; }

    // The sheet path as a bank file stores it: from "TileMaps" on (after the last "\TileMaps" or
    // "/TileMaps"), or the whole path when it has none.
    static Core::String GetStoredPath(const Core::String& texturePath);

    // The sheet path, then per tile index the frame count and the frames. Load refuses a path
    // longer than kMaxPathBytes or one that would leave the current resource folder (absolute,
    // "..", empty components), and frame counts beyond what the file still holds; then the file
    // fails and the bank is unchanged. A sound file appends its frames and loads the sheet from
    // the current resource folder through the texture cache, without mipmaps.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    std::array<Animation, kTileCount> animations_;
    Core::RefPtr<Renderer::ITexture> texture_;
};

}  // namespace Engine
