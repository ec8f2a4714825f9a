/*
 * Shows a string by hanging an engine text node under the object's scene node. Initialize builds a
 * fresh node for the constructors and for Load, and SetNode swaps it in for the old one. Saved
 * games, network creation and per-tick states each have a writer and a reader whose fields must
 * stay in the same order. These overrides call GameObject's version first, so its data always
 * comes before the text's own.
 */
#include "tavrin/Tavrin_Text.h"

#include "tavrin/Tavrin_ScriptClasses.h"

#include <lua.hpp>

#include "core/Core_File.h"
#include "engine/Engine_BitmapFont.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "tavrin/Tavrin_ScriptClone.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(Text, "Tavrin::Text")

namespace {

// A script names a font by its path without extension; it must lie inside Resources\Fonts.
Core::String ScriptFontName(const Core::String& name) {
    // The empty name already stands for the default font and needs no check. Any other name is
    // tested with its extension added but returned without it, and one that fails the test becomes
    // empty.
    if (name.empty()) return name;
    Core::String metrics = name;
    metrics += ".fbf";
    return ContainedResourceFile(metrics, "Fonts").empty() ? Core::String() : name;
}

}  // namespace

Text::Text(const Core::String& text, const Core::String& fontName) { Initialize(text, fontName); }

Text::Text(lua_State* L) : GameObject(L) {
    if (lua_gettop(L) < 2) return;
    const Core::String text(LuaMethodArgs::Text(L, 1));
    Initialize(text, ScriptFontName(LuaMethodArgs::Text(L, 2)));
}

// The copy gets a clone of the node under its own scene node, so later changes to one text do not
// show in the other.
Text::Text(const Text& other) : GameObject(other) {
    if (other.node_) SetNode(static_cast<Engine::Text*>(other.node_->Clone()));
    // Called once the node is in place, so OnClone can already work on the copy's text. The
    // original is pushed as its single argument.
    if (IsScriptEnabled() && ScriptCanRun()) {
        const_cast<Text&>(other).PushToLua(GetScriptThread());
        CallScript("OnClone", 1);
    }
}

Text::~Text() {
    // The base class is destroyed only after this body, so the scene node is still there to let go
    // of its child.
    if (node_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(node_.Get()));
    node_.Release();
}

// Detaches the old node before the new one takes its place, so that at most one text hangs under
// the object. Null is allowed and leaves the object without a node.
void Text::SetNode(Engine::Text* node) {
    if (node_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(node_.Get()));
    node_ = node;
    if (node_) GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(node_.Get()));
}

void Text::Initialize(const Core::String& text, const Core::String& fontName) {
    // The local reference keeps the new node alive until SetNode has stored its own. Nothing is
    // carried over from the old node: the colour and opacity come with the next AfterUpdate, and
    // the HUD flag has to be set again by the caller.
    Core::RefPtr<Engine::Text> node(TAV_NEW Engine::Text(text, false));
    node->SetFont(Engine::BitmapFont::Get(fontName));
    SetNode(node.Get());
}

void Text::SetTextValue(const Core::String& text) {
    if (node_) node_->SetText(text);
}

void Text::SetHUDObjectValue(bool hud) {
    if (node_) node_->SetHUDObject(hud);
}

// Copies the object's colour and opacity to the node on each update, so a change to them shows
// from the next update on.
void Text::AfterUpdate(float) {
    if (!node_) return;
    node_->SetColor(GetColorValue());
    node_->SetOpacity(GetOpacityValue());
}

// --- saved games ---

void Text::Save(Core::File& file) {
    GameObject::Save(file);
    Core::WriteString(file, GetTextValue());
    const Core::RefPtr<Engine::BitmapFont> font = node_ ? node_->GetFont() : Core::RefPtr<Engine::BitmapFont>();
    // Only the last part of the font's path is saved, since Load accepts nothing but a bare name
    // and builds the folders around it: "A" becomes A\A under the fonts folder.
    Core::WriteString(file, font ? Core::String::GetFileName(font->GetName()) : Core::String());
    file.WriteBool(IsHUDObjectValue());
}

void Text::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.Fail()) return;
    Core::String text, fontName;
    bool hud = false;
    Core::ReadString(file, text);
    Core::ReadString(file, fontName);
    // A record that breaks off here leaves the present node as it was, although GameObject's part
    // has already been loaded.
    if (file.Fail() || !file.ReadBool(hud)) return;
    // Only a bare name leads to a font; anything else (and the empty name) is the default font.
    Core::String fontPath;
    if (IsPlainResourceName(fontName)) {
        fontPath = ResourceFolder("Fonts");
        fontPath += "\\";
        fontPath += fontName;
        fontPath += "\\";
        fontPath += fontName;
    }
    Initialize(text, fontPath);
    // Set to its own value once more because the node is new: whatever the setter passes on to the
    // scene nodes then reaches this one too. After Initialize node_ is not null, so the next line
    // needs no check.
    SetVisibleValue(GetVisibleValue());
    node_->SetHUDObject(hud);
}

// --- network ---

void Text::NetworkSave(Core::File& file) {
    // The creation record carries the text but not the HUD flag, which follows with the per-tick
    // state.
    GameObject::NetworkSave(file);
    Core::WriteString(file, GetTextValue());
}

void Text::NetworkLoad(Core::File& file) {
    GameObject::NetworkLoad(file);
    if (file.Fail()) return;
    Core::String text;
    Core::ReadString(file, text);
    if (!file.Fail()) SetTextValue(text);
}

void Text::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    Core::WriteString(file, GetTextValue());
    file.WriteBool(IsHUDObjectValue());
}

void Text::NetworkSyncReceive(Core::File& file) {
    GameObject::NetworkSyncReceive(file);
    if (file.Fail()) return;
    Core::String text;
    bool hud = false;
    Core::ReadString(file, text);
    // Both values are read before either is applied, so a record cut short in this part changes
    // neither the text nor the HUD flag.
    if (file.Fail() || !file.ReadBool(hud)) return;
    SetTextValue(text);
    SetHUDObjectValue(hud);
}

}  // namespace Tavrin

// --- script methods ---

namespace Tavrin {

int TextScript::SetText(Text& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetTextValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int TextScript::GetText(Text& self, lua_State* L) {
    const Core::String text = self.GetTextValue();
    // Pushed with its length, so a text that contains zero bytes reaches the script whole.
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int TextScript::SetHUDObject(Text& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // Follows Lua's idea of truth: only nil and false switch the flag off, while 0 and the empty
    // string switch it on.
    self.SetHUDObjectValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int TextScript::IsHUDObject(Text& self, lua_State* L) {
    lua_pushboolean(L, self.IsHUDObjectValue());
    return 1;
}

int TextScript::Clone(Text& self, lua_State* L) { return CloneForScript(*(&self), L); }

}  // namespace Tavrin

using Tavrin::Text;

template <>
const char* const LuaBinding<Text>::className = "Text";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<Text>::tableBase =
    LuaInheritTable<Text, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerAndCollidedDataMethods);
// The first two entries wrap GameObject's handlers so that they can be called with a Text as self.
// The null pair ends the table.
template <>
const MethodRecord<Text> LuaBinding<Text>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<Text, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<Text, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"SetText", &Tavrin::TextScript::SetText},
    {"GetText", &Tavrin::TextScript::GetText},
    {"SetHUDObject", &Tavrin::TextScript::SetHUDObject},
    {"IsHUDObject", &Tavrin::TextScript::IsHUDObject},
    {"Clone", &Tavrin::TextScript::Clone},
    {nullptr, nullptr},
};

template class LuaBinding<Text>;
