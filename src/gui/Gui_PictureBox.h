#pragma once
// A picture file stretched over the inside (the centre piece) of a skinned frame. No input, no
// tab stop. With show only picture set the frame is not drawn, but the picture still fills the
// frame's inside, tinted by the modulation colour.
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "renderer/Renderer_ITexture.h"
#include "script/Lua_Binding.h"

namespace GUI {

class PictureBox : public Control {
    friend struct PictureBoxScript;   // its script methods
public:
    // 64 x 64 at (0, 0), the default picture box skin at that size, no picture.
    PictureBox();
    // A script's PictureBox.new: the same box; with a point and a size table, placed and sized.
    explicit PictureBox(lua_State* L);
    ~PictureBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::PictureBox"; }
    std::size_t GetSize() const override { return sizeof(PictureBox); }

    // The control record, the picture path (as saved files hold content paths,
    // ToSavedResourcePath), the skin image, show only picture. Loading fails the file on a
    // picture path outside the install's Resources folder.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Loads the picture (with mipmaps) from the path as given.
    void SetPicture(const Core::String& path);
    const Core::String& GetPicturePath() const { return picturePath_; }
    const Core::RefPtr<Renderer::ITexture>& GetPicture() const { return picture_; }
    const Core::RefPtr<ImageRenderContext>& GetPictureContext() const { return pictureContext_; }
    const Core::RefPtr<GuiImage>& GetSkinImage() const { return skinImage_; }
    void SetShowOnlyPicture(bool value) { showOnlyPicture_ = value; }
    bool GetShowOnlyPicture() const { return showOnlyPicture_; }

    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override { Control::UpdatePositionValue(); }

private:
    Core::String picturePath_;
    Core::RefPtr<ImageRenderContext> pictureContext_;
    Core::RefPtr<Renderer::ITexture> picture_;
    Core::RefPtr<GuiImage> skinImage_;
    bool showOnlyPicture_ = false;
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::PictureBox>::className;
template <>
const MethodRecord<GUI::PictureBox> LuaBinding<GUI::PictureBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::PictureBox>::tableBase;
