/*
 * Keeps many lines of text in a TextBreaker and draws them in a skinned frame with two scroll bars
 * and a caret. While the editor is the HUD's active control, OnUpdate takes a typed key, lets
 * HandleKey change the breaker, then refits the bars, scrolls to the caret and places it. The bar
 * values are the scroll offsets, and UpdateTextRectangles turns them into the text and clip
 * rectangles. Code that changes text, font or size must therefore run UpdateTextRectangles and
 * UpdateScrollBars afterwards. The parts come from Build or from Load and can be null until then.
 */
#include "gui/Gui_TextEdit.h"
#include "gui/Gui_ScriptFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_KeyRepeat.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

constexpr int kKeyBackspace = 6;
constexpr int kKeyEnter = 9;

// The native file a script names inside the resources folder, or empty.
std::string ResourceFile(const Core::String& path) {
    const Core::String resources(std::string(PAL::GetExecutableDirectory()) + "\\" + GetResourcesFolderName().ToStd());
    std::string relative = path.ToStd();
    // With resources at "C:\Game\Data", 12 characters long, "C:\Game\Data\a.txt" loses 13
    // characters, the separator included, and becomes "a.txt".
    if (IsResourcePathIn(path, resources)) relative = relative.substr(resources.size() + 1);
    if (!Core::IsContainedName(relative)) return std::string();
    return Core::ResolvePath(Core::ToNativePath(Core::JoinContained(resources.ToStd(), relative)));
}

}  // namespace

TAV_REGISTER_CLASS(TextEdit, "GUI::TextEdit", &TextEdit::Create)

Core::Object* TextEdit::Create() { return TAV_NEW TextEdit(); }

TextEdit::TextEdit() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // While a HUD is loading the parts stay null, and Load supplies them from the record.
    if (!IsHudLoading()) Build();
}

TextEdit::TextEdit(lua_State*) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) { Build(); }

TextEdit::~TextEdit() = default;

void TextEdit::Build() {
    horizontalBar_ = Core::RefPtr<ScrollBar>(TAV_NEW ScrollBar(ScrollBar::kHorizontal));
    verticalBar_ = Core::RefPtr<ScrollBar>(TAV_NEW ScrollBar(ScrollBar::kVertical));
    caret_ = Core::RefPtr<Caret>(TAV_NEW Caret());
    SetFontValue(Core::String("DefaultFont"));
    widthCopy_ = width_;
    heightCopy_ = height_;
    repeatTime_ = holdTime_ = 0.0f;
    verticalBar_->SetPosition(width_ - 17.0f, 16.0f);
    verticalBar_->SetControlSize(Math::Vector2D(kBarSize, height_ - 18.0f));
    verticalBar_->SetVisibleValue(false);
    AddChildControl(Core::RefPtr<Control>(verticalBar_.Get()));
    horizontalBar_->SetPosition(1.0f, 1.0f);
    horizontalBar_->SetControlSize(Math::Vector2D(width_ - 18.0f, kBarSize));
    horizontalBar_->SetVisibleValue(false);
    AddChildControl(Core::RefPtr<Control>(horizontalBar_.Get()));
    caret_->SetWidth(2.0f);
    caret_->SetHeight(breaker_.GetLineHeight());
    skinName_ = Core::String("DefaultTextEditSkin");
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), Math::Vector2D(width_, height_)));
    cursor_ = Core::RefPtr<Cursor>(TAV_NEW Cursor(GetCursorPathFromName(Core::String("EditCursor.png"))));
    cursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    // A visible bar reserves kBarSize for itself and a hidden one nothing, so the bars are shown
    // before the rectangles are computed: at 64 units wide the text gets 48.
    horizontalBar_->SetVisibleValue(true);
    verticalBar_->SetVisibleValue(true);
    UpdateTextRectangles();
    UpdateScrollBars();
}

void TextEdit::SetTextValue(const Core::String& text) {
    breaker_.SetText(text);
    if (horizontalBar_) horizontalBar_->SetVisibleValue(true);
    if (verticalBar_) verticalBar_->SetVisibleValue(true);
    UpdateTextRectangles();
    UpdateScrollBars();
}

Core::String TextEdit::GetTextValue() const { return breaker_.GetText(); }

bool TextEdit::SetTextFromFile(const Core::String& path) {
    const std::string file = ResourceFile(path);
    if (file.empty() || Core::IsDirectory(file)) return false;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) return false;
    std::vector<char> bytes;
    char block[4096];
    std::size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(block, 1, sizeof(block), stream)) > 0) {
        // Tested before the append, so the buffer never holds more than 4194304 bytes; a file of
        // exactly that size still loads.
        if (bytes.size() + got > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    // fread returns 0 both at the end and on an error; the error flag tells them apart and has to
    // be read before fclose.
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (tooLarge || failed) return false;
    SetTextValue(Core::String(bytes.data(), bytes.size()));
    return true;
}

// A disabled bar counts as no scrolling, whatever value it still holds, so text that fits again
// returns to its start.
float TextEdit::GetHorizontalOffset() const {
    return horizontalBar_ && horizontalBar_->IsEnabled() ? horizontalBar_->GetValue() : 0.0f;
}

float TextEdit::GetVerticalOffset() const {
    return verticalBar_ && verticalBar_->IsEnabled() ? verticalBar_->GetValue() : 0.0f;
}

void TextEdit::OnResize() {
    if (!horizontalBar_ || !verticalBar_ || !skinImage_) return;
    widthCopy_ = width_;
    heightCopy_ = height_;
    // The offset of 17 is the bar's 16 plus a margin of 1: in an editor 200 wide the bar spans x
    // 183 to 199.
    verticalBar_->SetPosition(width_ - 17.0f, 16.0f);
    verticalBar_->SetControlSize(Math::Vector2D(kBarSize, height_ - 18.0f));
    horizontalBar_->SetPosition(1.0f, 1.0f);
    horizontalBar_->SetControlSize(Math::Vector2D(width_ - 18.0f, kBarSize));
    horizontalBar_->SetVisibleValue(true);
    verticalBar_->SetVisibleValue(true);
    if (caret_) {
        caret_->SetWidth(2.0f);
        caret_->SetHeight(breaker_.GetLineHeight());
    }
    skinImage_->SetWidth(width_);
    skinImage_->SetHeight(height_);
    UpdateTextRectangles();
    UpdateScrollBars();
}

void TextEdit::ApplySkin() {
    if (skinImage_) skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
}

void TextEdit::OnFontChanged() {
    breaker_.SetFont(font_);
    if (caret_) {
        caret_->SetWidth(2.0f);
        caret_->SetHeight(breaker_.GetLineHeight());
    }
    if (horizontalBar_) horizontalBar_->SetVisibleValue(true);
    if (verticalBar_) verticalBar_->SetVisibleValue(true);
    UpdateTextRectangles();
    UpdateScrollBars();
}

// --- editing ---

void TextEdit::HandleKey(int key) {
    const std::int32_t a = breaker_.GetCurrentLine();
    if (a < 0 || static_cast<unsigned>(a) >= breaker_.GetLineCount()) return;
    const unsigned line = static_cast<unsigned>(a);
    // Enter is dealt with before the character lookup, where KeyToChar would give '\n' for code 9
    // and put a line break inside a line.
    if (key == kKeyEnter) {
        breaker_.AddLine(Core::String());
        breaker_.SetCurrentLine(static_cast<std::int32_t>(breaker_.GetLineCount()) - 1);
        return;
    }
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
    const HUD* hud = HUD::GetInstance();
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    const int c = keyboard ? keyboard->KeyToChar(key) : 0;
    if (c == 0) return;
    breaker_.SetLine(line, breaker_.GetLine(line) + Core::String(1, static_cast<char>(c)));
}

void TextEdit::OnUpdate(float dt) {
    HUD* hud = HUD::GetInstance();
    if (!hud || hud->GetActiveControl() != this || !caret_) return;
    // HandleKey ignores keys when the current line does not exist, so an empty editor gets a line
    // before a key is read.
    if (breaker_.GetLineCount() == 0) {
        breaker_.AddLine(Core::String());
        breaker_.SetCurrentLine(0);
        UpdateScrollBars();
        ScrollToCaret();
    }
    int key = 0;
    if (NextTypedKey(hud->GetKeyboard(), dt, repeatTime_, holdTime_, key)) {
        HandleKey(key);
        // The bars are refitted before scrolling, because a line that has just overflowed needs
        // its bar enabled, with the new maximum, before ScrollToCaret sets a value.
        UpdateScrollBars();
        ScrollToCaret();
    }
    PlaceCaret();
    caret_->SetDepth(depth_ + 0.3f);
    caret_->SetOpacity(GetEffectiveOpacity());
    caret_->Update(dt);
}

// Clamps to 0 because a current line of -1 would become a huge unsigned index.
float TextEdit::CurrentLineWidth() const {
    return breaker_.GetLineWidth(static_cast<unsigned>(std::max(breaker_.GetCurrentLine(), 0)));
}

void TextEdit::PlaceCaret() {
    if (!caret_) return;
    const Math::Vector2D p = GetAbsolutePosition();
    float x = p.x + CurrentLineWidth() - GetHorizontalOffset();
    const float y = p.y + height_ - static_cast<float>(breaker_.GetCurrentLine() + 1) * breaker_.GetLineHeight() +
                    GetVerticalOffset();
    if (x >= p.x + width_ - kBarSize) x = p.x + width_ - 18.0f;
    caret_->SetPosition(Math::Vector2D(x, y));
}

// Scrolls when the caret lies outside the visible window, far enough to bring it near the middle
// rather than to the edge, so the next few letters need no scrolling.
void TextEdit::ScrollToCaret() {
    if (!caret_ || !horizontalBar_ || !verticalBar_) return;
    const float halfW = (width_ - kBarSize) * 0.5f;
    const float halfH = (height_ - kBarSize) * 0.5f;
    const float x = CurrentLineWidth();
    const float y = -static_cast<float>(breaker_.GetCurrentLine() + 1) * breaker_.GetLineHeight();
    const float hOffset = GetHorizontalOffset(), vOffset = GetVerticalOffset();
    const float clipW = caret_->GetClipRectangle().GetWidth(), clipH = caret_->GetClipRectangle().GetHeight();
    // These are text coordinates: the top of the first line is 0 and y falls below it. With no
    // offset and a clip 100 high, the window runs from -100 to 0.
    const NRectangle window(hOffset, -vOffset - clipH, clipW, clipH);
    if (!window.IsValid()) return;
    // With width 200, halfW is 92. A caret at 250, past a window that ends at 184, asks for 92 + 0
    // + 66 = 158, which shows it at 250 - 158 = 92.
    if (window.GetX() > x) horizontalBar_->SetValueNotify(hOffset - (window.GetX() - x) - halfW);
    else if (window.GetRight() < x) horizontalBar_->SetValueNotify(halfW + hOffset + (x - window.GetRight()));
    if (window.GetY() > y) verticalBar_->SetValueNotify(std::fabs(window.GetY() - y) + vOffset + halfH);
    else if (window.GetTop() < y) verticalBar_->SetValueNotify(vOffset - std::fabs(y - window.GetTop()) - halfH);
    UpdateTextRectangles();
}

void TextEdit::UpdateTextRectangles() {
    const Math::Vector2D p = GetAbsolutePosition();
    const float hSpace = HorizontalBarSpace();
    const float availableWidth = width_ - VerticalBarSpace();
    const float availableHeight = height_ - hSpace;
    // Scrolling moves the text rectangle, left by the horizontal value and up by the vertical one,
    // while the clip below stays put in the frame.
    breaker_.SetTextRectangle(
        NRectangle(p.x - GetHorizontalOffset() + 1.0f, p.y + hSpace + GetVerticalOffset(), availableWidth, availableHeight));
    const NRectangle clip = CutOrZero(NRectangle(p.x, p.y + hSpace - 1.0f, availableWidth, availableHeight), clippedRectangle_);
    breaker_.SetClipRectangle(clip);
    if (caret_) caret_->SetClipRectangle(clip);
}

void TextEdit::UpdateScrollBars() {
    if (!horizontalBar_ || !verticalBar_) return;
    // The room is reduced by the bar's 16 whether or not it shows: a widest line of 300 in a width
    // of 200 overflows by 300 - 184 = 116, which becomes the bar's maximum.
    const float overflowX = breaker_.GetWidestLine() - (width_ - kBarSize);
    const float overflowY = breaker_.GetTotalHeight() - (height_ - kBarSize);
    const auto apply = [](ScrollBar& bar, float overflow) {
        if (overflow > 0.0f) {
            bar.SetEnabledValue(true);
            bar.SetMaximum(overflow);
        } else {
            bar.SetEnabledValue(false);
        }
    };
    apply(*horizontalBar_, overflowX);
    apply(*verticalBar_, overflowY);
    horizontalBar_->SetWidth(width_ - 17.0f);
    verticalBar_->SetPosition(width_ - 17.0f, kBarSize);
    verticalBar_->SetHeight(height_ - 17.0f);
}

void TextEdit::Draw(float) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !IsEffectivelyVisible() || !skinImage_) return;
    const float opacity = GetEffectiveOpacity();
    if (horizontalBar_) horizontalBar_->SetOpacityValue(opacity);
    if (verticalBar_) verticalBar_->SetOpacityValue(opacity);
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
    std::vector<NRectangle> selection;
    breaker_.GetSelectionRectangles(selection);
    if (!selection.empty()) {
        // The layers are spaced by depth: the skin at depth_, the selection at 0.1 more, the text
        // at 0.2, and the caret, set in OnUpdate, at 0.3.
        graphics->SetDepth(depth_ + 0.1f);
        graphics->SetColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
        for (const NRectangle& r : selection) graphics->FillRectangle(r);
    }
    // Repeated on each draw so that a bar moved since the last update takes effect before the text
    // is drawn.
    UpdateTextRectangles();
    breaker_.SetDepth(depth_ + 0.2f);
    breaker_.SetOpacity(opacity);
    breaker_.SetColor(textModulationColor_);
    breaker_.Draw();
}

void TextEdit::UpdatePositionValue() {
    // The text and clip rectangles hold absolute positions, so they go stale when the editor
    // moves.
    UpdateTextRectangles();
    Control::UpdatePositionValue();
}

void TextEdit::GotFocus() {
    Control::GotFocus();
    // Focus alone does not let the user type: OnUpdate reads keys only for the HUD's active
    // control.
    Activate();
}

// --- the record ---

void TextEdit::Save(Core::File& file) {
    Control::Save(file);
    breaker_.Save(file);
    // Load reads these into values[0] to values[3] in this same order; changing one side alone
    // breaks saved records.
    for (float value : {repeatTime_, holdTime_, widthCopy_, heightCopy_}) file.WriteF32(value);
    file.WriteObject(caret_.Get());
    file.WriteU32(reserved_);
    file.WriteObject(horizontalBar_.Get());
    file.WriteObject(verticalBar_.Get());
    file.WriteObject(skinImage_.Get());
}

void TextEdit::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // Everything is read into locals, and the members declared by the editor itself are assigned
    // only once the record has passed the checks.
    TextBreaker breaker(font_);
    if (!breaker.Load(file)) return;
    float values[4] = {};
    for (float& value : values) file.ReadF32(value);
    const Core::RefPtr<Caret> caret(Core::ReadObjectAs<Caret>(file));
    std::uint32_t reserved = 0;
    file.ReadU32(reserved);
    const Core::RefPtr<ScrollBar> horizontal(Core::ReadObjectAs<ScrollBar>(file));
    const Core::RefPtr<ScrollBar> vertical(Core::ReadObjectAs<ScrollBar>(file));
    const Core::RefPtr<GuiImage> skinImage(Core::ReadObjectAs<GuiImage>(file));
    if (file.Fail()) return;
    // Compares object identity: the bars read here must be the very objects among children_,
    // otherwise the editor would scroll by bars that are not part of it.
    const auto isChild = [this](const Control* control) {
        return std::any_of(children_.begin(), children_.end(),
                           [control](const Core::RefPtr<Control>& child) { return child.Get() == control; });
    };
    bool sound = caret && horizontal && vertical && skinImage && horizontal != vertical && isChild(horizontal.Get()) &&
                 isChild(vertical.Get());
    for (float value : values) sound = sound && std::isfinite(value);
    if (!sound) {
        file.SetFailed();
        return;
    }
    Core::MemoryFile copy;
    breaker.Save(copy);
    Core::MemoryFile reading(copy.GetData(), copy.GetSize());
    breaker_.SetFont(font_);
    breaker_.Load(reading);
    repeatTime_ = values[0];
    holdTime_ = values[1];
    widthCopy_ = values[2];
    heightCopy_ = values[3];
    caret_ = caret;
    reserved_ = reserved;
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
    skinImage_ = skinImage;
}

// --- script methods ---

int TextEditScript::LuaSetText(TextEdit& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* text = LuaMethodArgs::CheckedText(L, 1, &length);
    self.SetTextValue(Core::String(text, length));
    return 0;
}

int TextEditScript::LuaGetText(TextEdit& self, lua_State* L) {
    const Core::String text = self.GetTextValue();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int TextEditScript::LuaSetTextFromFile(TextEdit& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* path = LuaMethodArgs::CheckedText(L, 1, &length);
    // The result is dropped: the script gets no value back, whether or not the file was loaded.
    self.SetTextFromFile(Core::String(path, length));
    return 0;
}

}  // namespace GUI
