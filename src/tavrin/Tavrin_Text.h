#pragma once
// The game object that shows text in a bitmap font: a game object whose scene node carries one
// Engine::Text node, so the text is placed, turned, scaled, tinted and hidden like any object.
// Fonts are shared through the font cache; the empty name is the default font. A text made by a
// script's `new` with fewer than two arguments has no node: its text operations do nothing and
// its records carry an empty text.
#include "engine/Engine_Text.h"
#include "script/Lua_Binding.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

class Text : public GameObject {
    friend struct TextScript;   // its script methods
public:
    Text() = default;
    Text(const Core::String& text, const Core::String& fontName);
    // A script's `new` (text, font name); a font path that does not lie inside Resources\Fonts
    // gives the default font.
    explicit Text(lua_State* L);
    Text(const Text& other);
    ~Text() override;

    TAV_DECLARE_CLASS(Text)

    void Save(Core::File& file) override;
    // The font is looked for only as Resources\Fonts\f\f beside the executable, f a bare name.
    void Load(Core::File& file) override;
    void NetworkSave(Core::File& file) override;
    void NetworkLoad(Core::File& file) override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void AfterUpdate(float dt) override;

    // A new node with the text in that font under the object's scene node.
    void Initialize(const Core::String& text, const Core::String& fontName);
    const Core::RefPtr<Engine::Text>& GetTextNode() const { return node_; }
    void SetTextValue(const Core::String& text);
    Core::String GetTextValue() const { return node_ ? node_->GetText() : Core::String(); }
    void SetHUDObjectValue(bool hud);
    bool IsHUDObjectValue() const { return node_ && node_->IsHUDObject(); }

private:
    void SetNode(Engine::Text* node);
    Core::RefPtr<Engine::Text> node_;
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::Text>::className;
template <>
const MethodRecord<Tavrin::Text> LuaBinding<Tavrin::Text>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::Text>::tableBase;
extern template class LuaBinding<Tavrin::Text>;
