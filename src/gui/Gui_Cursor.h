#pragma once
// The GUI's own mouse cursor. Inside the window the system cursor is hidden and the GUI draws a
// small image at the mouse point each frame: the hovered control's cursor, or the HUD's default.
// A cursor is drawn 32 x 32 whatever its image's size, with its hot spot (measured from the
// image's bottom-left corner) on the mouse point, at the greatest depth so it lies above
// everything. CursorManager holds the cursor to draw; the newest manager is the global one.
#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "gui/Gui_ImageRenderContext.h"
#include "math/Math_Vector2D.h"
#include "renderer/Renderer_ITexture.h"

namespace GUI {

class Cursor : public Core::Object {
public:
    static constexpr float kSize = 32.0f;

    // Empty path: no texture (what the class registry makes for Load to fill).
    Cursor();
    // Loads the image at `path` (usually GetCursorPathFromName) with mipmaps.
    explicit Cursor(const Core::String& path);
    // The same with the image already at hand (no texture cache is asked).
    Cursor(const Core::String& path, const Core::RefPtr<Renderer::ITexture>& texture);
    Cursor(const Cursor& other);
    ~Cursor() override = default;
    TAV_DECLARE_CLASS(Cursor)

    void SetHotSpot(const Math::Vector2D& hotSpot) { hotSpot_ = hotSpot; }
    const Math::Vector2D& GetHotSpot() const { return hotSpot_; }
    const Core::String& GetPath() const { return path_; }
    const Core::RefPtr<Renderer::ITexture>& GetTexture() const { return texture_; }
    const Core::RefPtr<ImageRenderContext>& GetContext() const { return context_; }

    // Fills the context with the cursor's quad at `mouse` and queues it; nothing without a global
    // GUI graphics object.
    void Draw(const Math::Vector2D& mouse, float dt);

    // Hot spot, then path. Loading takes the path only inside the cursors folder (or empty).
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    Math::Vector2D hotSpot_;
    Core::String path_;
    Core::RefPtr<Renderer::ITexture> texture_;
    Core::RefPtr<ImageRenderContext> context_;
};

class CursorManager : public Core::Object {
public:
    // Becomes the global cursor manager.
    CursorManager();
    CursorManager(const CursorManager& other);
    // Stops being the global one.
    ~CursorManager() override;
    TAV_DECLARE_CLASS(CursorManager)

    // The newest manager alive, or null.
    static CursorManager* Get();

    void SetCursor(const Core::RefPtr<Cursor>& cursor) { current_ = cursor; }
    const Core::RefPtr<Cursor>& GetCursor() const { return current_; }

    // Draws the current cursor at the live mouse's position (nothing without a cursor or a mouse).
    void Update(float dt);

    // `current` as an object reference; loading accepts only a cursor or null.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    Core::RefPtr<Cursor> current_;
};

inline CursorManager* GetCursorManager() { return CursorManager::Get(); }

}  // namespace GUI
