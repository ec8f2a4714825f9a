/*
 * Turns typed keys into edits at the end of the current line and keeps scroll offset, caret and
 * skin in step. OnUpdate takes a key, HandleKey changes a line in the text breaker, ScrollToCaret
 * derives scrollOffset_ from the new text width and PlaceCaret uses that offset. Draw places the
 * skin image, then takes the text and clip rectangles from its centre piece. The caret's clip
 * rectangle, set on that path, gives ScrollToCaret the width of its window.
 */
#include "gui/Gui_TextBox.h"
#include "gui/Gui_ScriptFaces.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_KeyRepeat.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

constexpr int kKeyBackspace = 6;
constexpr int kKeyTab = 7;
constexpr int kKeyEnter = 9;

}  // namespace

TAV_REGISTER_CLASS(TextBox, "GUI::TextBox", &TextBox::Create)

Core::Object* TextBox::Create() { return TAV_NEW TextBox(); }

TextBox::TextBox() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // While the HUD is loading, the caret and the skin image stay null until Load supplies them,
    // so other methods test both before use.
    if (!IsHudLoading()) Build();
}

TextBox::TextBox(lua_State*) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) { Build(); }

TextBox::~TextBox() = default;

void TextBox::Build() {
    repeatTime_ = holdTime_ = 0.0f;
    caret_ = Core::RefPtr<Caret>(TAV_NEW Caret());
    SetFontValue(Core::String("DefaultFont"));
    scrollOffset_ = 0.0f;
    widthCopy_ = textWidthLimit_ = width_;
    heightCopy_ = height_;
    skinName_ = Core::String("DefaultTextBoxSkin");
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), Math::Vector2D(width_, height_)));
    cursor_ = Core::RefPtr<Cursor>(TAV_NEW Cursor(GetCursorPathFromName(Core::String("EditCursor.png"))));
    cursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    breaker_.AddLine(Core::String());
    breaker_.SetCurrentLine(0);
}

void TextBox::SetTextValue(const Core::String& text) {
    breaker_.SetText(text);
    UpdateTextRectangles();
}

Core::String TextBox::GetTextValue() const { return breaker_.GetText(); }

void TextBox::SetTextWidthLimit(float limit) {
    // A limit out of range is ignored, not clamped: with widthCopy_ at 64, a limit of 80 leaves
    // the old value. NaN fails both comparisons.
    if (limit >= 0.0f && limit <= widthCopy_) textWidthLimit_ = limit;
}

void TextBox::OnResize() {
    // With a font set, the height follows its line height whatever was asked for. The copies and
    // the skin come after this to take the corrected height.
    if (font_) height_ = std::max(font_->GetLineHeight(), 1.0f);
    widthCopy_ = textWidthLimit_ = width_;
    heightCopy_ = height_;
    if (skinImage_) {
        skinImage_->SetWidth(width_);
        skinImage_->SetHeight(height_);
    }
}

void TextBox::ApplySkin() {
    if (skinImage_) skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
}

void TextBox::OnFontChanged() {
    breaker_.SetFont(font_);
    const float lineHeight = breaker_.GetLineHeight();
    height_ = lineHeight;
    if (caret_) {
        caret_->SetWidth(2.0f);
        caret_->SetHeight(lineHeight - 4.0f);
    }
    ScrollToCaret();
}

// --- editing ---

void TextBox::HandleKey(int key) {
    const std::int32_t a = breaker_.GetCurrentLine();
    if (a < 0 || static_cast<unsigned>(a) >= breaker_.GetLineCount()) return;
    const unsigned line = static_cast<unsigned>(a);
    if (key == kKeyBackspace) {
        const Core::String& text = breaker_.GetLine(line);
        if (!text.empty()) {
            breaker_.SetLine(line, text.Substring(0, text.size() - 1));
        } else {
            breaker_.RemoveLine(line);
            if (a > 0) breaker_.SetCurrentLine(a - 1);
        }
        return;
    }
    if (key == kKeyTab || key == kKeyEnter) return;
    const HUD* hud = HUD::GetInstance();
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    const int c = keyboard ? keyboard->KeyToChar(key) : 0;
    if (c == 0) return;
    breaker_.SetLine(line, breaker_.GetLine(line) + Core::String(1, static_cast<char>(c)));
}

void TextBox::OnUpdate(float dt) {
    HUD* hud = HUD::GetInstance();
    if (!hud || hud->GetActiveControl() != this || !focused_ || !caret_) return;
    // Backspace can remove the last line there is, and HandleKey drops keys while there is none,
    // so an empty line is put back first.
    if (breaker_.GetLineCount() == 0) {
        breaker_.AddLine(Core::String());
        breaker_.SetCurrentLine(0);
        ScrollToCaret();
    }
    int key = 0;
    if (NextTypedKey(hud->GetKeyboard(), dt, repeatTime_, holdTime_, key)) {
        HandleKey(key);
        ScrollToCaret();
    }
    // Runs on each update because the box may have moved, and after ScrollToCaret because it uses
    // the new scroll offset.
    PlaceCaret();
    caret_->SetDepth(depth_ + 0.5f);
    caret_->SetOpacity(GetEffectiveOpacity());
    caret_->Update(dt);
}

float TextBox::TextWidth() const {
    if (!font_) return 0.0f;
    int w = 0, h = 0;
    font_->MeasureText(breaker_.GetText(), w, h);
    return static_cast<float>(w);
}

void TextBox::PlaceCaret() {
    if (!caret_) return;
    const Math::Vector2D p = GetAbsolutePosition();
    float x = TextWidth() + 1.0f - scrollOffset_ + p.x;
    const float y = p.y + height_ + 2.0f - static_cast<float>(breaker_.GetCurrentLine() + 1) * breaker_.GetLineHeight();
    if (x >= p.x + width_) x = p.x + width_ - 2.0f;
    caret_->SetPosition(Math::Vector2D(x, y));
}

void TextBox::ScrollToCaret() {
    if (!caret_) return;
    const float half = width_ * 0.5f;
    const float w = TextWidth();
    float s = scrollOffset_;
    const NRectangle window(s, 0.0f, caret_->GetClipRectangle().GetWidth(), caret_->GetClipRectangle().GetHeight());
    if (!window.IsValid()) return;
    // The offset moves by half a box beyond need, so it does not change at each character. With
    // box and window 100 wide and offset 0, a text of 130 gives 130 - 100 + 50 = 80; deleting down
    // to 70 then gives 70 - 50 = 20.
    if (window.GetX() > w) s = w - half;
    else if (window.GetRight() < w) s = w - window.GetWidth() + half;
    scrollOffset_ = std::max(s, 0.0f);
}

void TextBox::UpdateTextRectangles() {
    if (!skinImage_) return;
    const TRectangle& inner = skinImage_->GetPiece(GuiImage::kCentre);
    // Only the text rectangle moves with the scroll offset; the clip stays on the centre piece.
    // With the centre at x 10 and an offset of 30, the text starts at -20.
    breaker_.SetTextRectangle(NRectangle(inner.GetX() - scrollOffset_, inner.GetY(), inner.GetWidth(), inner.GetHeight()));
    const NRectangle clip = CutOrZero(NRectangle(inner.GetX(), inner.GetY(), inner.GetWidth(), inner.GetHeight()), clippedRectangle_);
    breaker_.SetClipRectangle(clip);
    if (caret_) caret_->SetClipRectangle(clip);
}

void TextBox::Draw(float) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !IsEffectivelyVisible() || !skinImage_) return;
    const float opacity = GetEffectiveOpacity();
    graphics->Reset();
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity);
    const Math::Vector2D p = GetAbsolutePosition();
    const NRectangle clip = CutOrZero(NRectangle(p.x, p.y, width_, height_), clippedRectangle_);
    graphics->SetClip(clip);
    skinImage_->SetPosition(p);
    skinImage_->SetModulationColor(modulationColor_);
    skinImage_->SetWidth(width_);
    skinImage_->SetHeight(height_);
    skinImage_->SetDepth(depth_);
    skinImage_->SetOpacity(opacity);
    skinImage_->Draw(clip);
    // Must follow the placing of the skin image, whose centre piece it reads.
    UpdateTextRectangles();
    breaker_.SetDepth(depth_ + 0.002f);
    breaker_.SetColor(textModulationColor_);
    breaker_.SetOpacity(opacity);
    breaker_.Draw();
}

void TextBox::UpdatePositionValue() {
    UpdateTextRectangles();
    Control::UpdatePositionValue();
}

void TextBox::GotFocus() {
    Control::GotFocus();
    // OnUpdate takes keys only when the box is focused and also the HUD's active control, so the
    // focus alone is not enough.
    Activate();
}

// --- the record ---

void TextBox::Save(Core::File& file) {
    Control::Save(file);
    breaker_.Save(file);
    // Load reads these back by position, so this order and the indices there must change together.
    for (float value : {scrollOffset_, textWidthLimit_, repeatTime_, holdTime_, widthCopy_, heightCopy_}) file.WriteF32(value);
    file.WriteObject(caret_.Get());
    file.WriteObject(skinImage_.Get());
}

void TextBox::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    TextBreaker breaker(font_);
    if (!breaker.Load(file)) return;
    float values[6] = {};
    for (float& value : values) file.ReadF32(value);
    const Core::RefPtr<Caret> caret(Core::ReadObjectAs<Caret>(file));
    const Core::RefPtr<GuiImage> skinImage(Core::ReadObjectAs<GuiImage>(file));
    if (file.Fail()) return;
    bool sound = caret && skinImage;
    for (float value : values) sound = sound && std::isfinite(value);
    if (!sound) {
        file.SetFailed();
        return;
    }
    // TextBreaker cannot be copied, so the checked one is written to memory and loaded into
    // breaker_. The font is not in the record and is set separately.
    Core::MemoryFile copy;
    breaker.Save(copy);
    Core::MemoryFile reading(copy.GetData(), copy.GetSize());
    breaker_.SetFont(font_);
    breaker_.Load(reading);
    scrollOffset_ = std::max(values[0], 0.0f);
    textWidthLimit_ = values[1];
    repeatTime_ = values[2];
    holdTime_ = values[3];
    widthCopy_ = values[4];
    heightCopy_ = values[5];
    caret_ = caret;
    skinImage_ = skinImage;
}

// --- script methods ---

int TextBoxScript::LuaSetText(TextBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* text = LuaMethodArgs::CheckedText(L, 1, &length);
    self.SetTextValue(Core::String(text, length));
    return 0;
}

int TextBoxScript::LuaGetText(TextBox& self, lua_State* L) {
    const Core::String text = self.GetTextValue();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

}  // namespace GUI
