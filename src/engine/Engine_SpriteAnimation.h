#pragma once
// One frame animation of a sprite: a sheet texture of equal cells, the frames in play order
// (cell column, cell row, seconds on screen) and the range that loops. Sprites share them.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "renderer/Renderer_ITexture.h"

namespace Engine {

struct SpriteFrame {
    // Only the low 8 bits of each select the cell; row 0 is the bottom row of the sheet.
    std::int32_t column = 0;
    std::int32_t row = 0;
    float delay = 0.0f;   // seconds before the next frame
};

class SpriteAnimation : public Core::Object {
public:
    // Nothing: no frames, no texture, zero sizes and loop range 0 to 0.
    SpriteAnimation() = default;
    // The loop covers every frame (0 to 0 for no frames).
    SpriteAnimation(const Core::RefPtr<Renderer::ITexture>& texture, int frameWidth, int frameHeight,
                    const std::vector<SpriteFrame>& frames);
    SpriteAnimation(const SpriteAnimation& other) = default;
    ~SpriteAnimation() override = default;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;

    TAV_DECLARE_CLASS(SpriteAnimation)

    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& GetName() const { return name_; }
    // Stored as given; a sprite never steps outside the frame list whatever they say.
    void SetLoopStartingFrame(int frame) { loopStart_ = frame; }
    int GetLoopStartingFrame() const { return loopStart_; }
    void SetLoopEndingFrame(int frame) { loopEnd_ = frame; }
    int GetLoopEndingFrame() const { return loopEnd_; }
    int GetFrameWidth() const { return frameWidth_; }
    int GetFrameHeight() const { return frameHeight_; }
    int GetFrameCount() const { return static_cast<int>(frames_.size()); }
    // A zero frame for an index outside the list.
    SpriteFrame GetFrame(int index) const;
    const Core::RefPtr<Renderer::ITexture>& GetTexture() const { return texture_; }

    // Frame count, frames, name, the texture's name (GetStoredTextureName below the
    // Resources\Animations folder beside the executable), loop start and end, frame width and height.
    void Save(Core::File& file) override;
    // The texture is looked for in the rendering application's current resource folder (or, with
    // none set, the Resources\Animations folder beside the executable) and loaded with mipmaps.
    // Refused, with the file failed and nothing changed: a negative frame count or one the file
    // cannot hold, a loop frame outside the list, a texture name that is not a relative path inside
    // the folder (absolute, with a drive or colon, an empty, "." or ".." component).
    void Load(Core::File& file) override;

    // The last component of a path, after its last backslash or slash.
    static Core::String GetTextureFileName(const Core::String& path);
    // The path of a texture below `folder`, with backslashes ("Strips\\wall.png"; a sheet directly in
    // the folder gives its bare name); the bare file name of a texture outside it.
    static Core::String GetStoredTextureName(const Core::String& path, const Core::String& folder);

private:
    std::vector<SpriteFrame> frames_;
    Core::String name_;
    Core::RefPtr<Renderer::ITexture> texture_;
    std::int32_t loopStart_ = 0;
    std::int32_t loopEnd_ = 0;
    std::int32_t frameWidth_ = 0;
    std::int32_t frameHeight_ = 0;
};

}  // namespace Engine
