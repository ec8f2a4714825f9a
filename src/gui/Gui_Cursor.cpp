/*
 * Draws the GUI's mouse image and saves it. A Cursor joins a path, its texture and a hot spot with
 * a render context of its own; each CursorManager::Update passes the HUD's mouse position to the
 * current cursor, which fills that context and queues it on the shared graphics object. Only the
 * path and hot spot are saved, so Load fetches the texture again.
 */
#include "gui/Gui_Cursor.h"

#include <limits>
#include <string>

#include "core/Core_Path.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"

namespace GUI {
namespace {

CursorManager* g_cursorManager = nullptr;

Core::RefPtr<Renderer::ITexture> LoadCursorTexture(const Core::String& path) {
    if (path.empty()) return Core::RefPtr<Renderer::ITexture>();
    const std::string file = Core::ToNativePath(path.ToStd());
    return Renderer::TextureOGL::Load(file.c_str(), true);
}

}  // namespace

TAV_IMPLEMENT_CLASS(Cursor, "GUI::Cursor")

Cursor::Cursor() : context_(TAV_NEW ImageRenderContext()) {}

Cursor::Cursor(const Core::String& path) : Cursor(path, LoadCursorTexture(path)) {}

Cursor::Cursor(const Core::String& path, const Core::RefPtr<Renderer::ITexture>& texture)
    : path_(path), texture_(texture), context_(TAV_NEW ImageRenderContext()) {}

// The texture is shared, but the copy gets its own context, so drawing one cursor does not
// overwrite the quad of the other.
Cursor::Cursor(const Cursor& other)
    : Core::Object(other),
      hotSpot_(other.hotSpot_),
      path_(other.path_),
      texture_(other.texture_),
      context_(TAV_NEW ImageRenderContext()) {}

void Cursor::Draw(const Math::Vector2D& mouse, float) {
    Graphics* graphics = GetGraphics();
    if (!graphics) return;
    graphics->Reset();
    graphics->SetDepth(std::numeric_limits<float>::max());
    // The whole image on 32 x 32 pixels, whatever its own size.
    const TRectangle quad(mouse.x - hotSpot_.x, mouse.y - hotSpot_.y, kSize, kSize);
    // With the mouse at (100, 100) and a hot spot of (0, 32) the quad starts at (100, 68), so its
    // top-left corner is on the mouse point.
    graphics->DrawImageInto(*context_, quad, texture_);
    graphics->QueueImage(context_);
}

void Cursor::Save(Core::File& file) {
    file.WriteF32(hotSpot_.x);
    file.WriteF32(hotSpot_.y);
    Core::WriteString(file, ToSavedResourcePath(path_));
}

void Cursor::Load(Core::File& file) {
    float hotSpot[2] = {};
    file.ReadF32(hotSpot[0]);
    file.ReadF32(hotSpot[1]);
    Core::String path;
    Core::ReadString(file, path);
    // Everything is read into locals and checked first; a failed load leaves the cursor as it was.
    if (file.Fail()) return;
    path = FromSavedResourcePath(path);
    if (!path.empty() && !IsResourcePathIn(path, GetCursorsPath())) {
        file.SetFailed();
        return;
    }
    hotSpot_ = Math::Vector2D(hotSpot[0], hotSpot[1]);
    path_ = path;
    texture_ = LoadCursorTexture(path_);
    context_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

TAV_IMPLEMENT_CLASS(CursorManager, "GUI::CursorManager")

CursorManager::CursorManager() { g_cursorManager = this; }

// A copy takes over the current cursor but does not become the global manager.
CursorManager::CursorManager(const CursorManager& other) : Core::Object(other), current_(other.current_) {}

CursorManager::~CursorManager() {
    // An older manager that dies after a newer one was made must not clear the newer one's entry.
    if (g_cursorManager == this) g_cursorManager = nullptr;
}

CursorManager* CursorManager::Get() { return g_cursorManager; }

void CursorManager::Update(float dt) {
    if (!current_) return;
    // The HUD's devices: during a replay (or a test) the cursor follows the played-back mouse.
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : Input::GetMouse();
    if (!mouse) return;
    current_->Draw(mouse->GetPositionVector(), dt);
}

void CursorManager::Save(Core::File& file) { file.WriteObject(current_.Get()); }

void CursorManager::Load(Core::File& file) {
    Cursor* cursor = Core::ReadObjectAs<Cursor>(file);
    if (file.Fail()) return;
    current_ = Core::RefPtr<Cursor>(cursor);
}

}  // namespace GUI
