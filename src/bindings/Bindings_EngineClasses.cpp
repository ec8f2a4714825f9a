#include "bindings/Bindings_EngineClasses.h"

#include "bindings/Bindings_Input.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBindings.h"
#include "gui/Gui_ScriptClasses.h"
#include "physics/Physics_ScriptBindings.h"
#include "script/Lua_Shapes2D.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_JukeBox.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_SpriteAnimation.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"
#include "tavrin/Tavrin_Viewport.h"

template <>
const char* const LuaBinding<Core::Object>::className = "Object";
template <>
const MethodRecord<Core::Object> LuaBinding<Core::Object>::methods[] = {{nullptr, nullptr}};

namespace Bindings {

// The one list. A class that is not built yet keeps its place as a comment: whoever builds it
// puts its Register call there (or its module's register function, as physics and the GUI have).
void RegisterEngineScriptClasses(lua_State* L) {
    LuaBinding<Core::Object>::Register(L);
    LuaBinding<Math::Circle2D>::Register(L);
    LuaBinding<Math::Line2D>::Register(L);
    LuaBinding<Math::LineSegment2D>::Register(L);
    LuaBinding<Math::Ray2D>::Register(L);
    LuaBinding<Collision2D::TavRect>::Register(L);
    LuaBinding<Collision2D::CollisionFrame>::Register(L);
    LuaBinding<Collision2D::CollisionAnimation>::Register(L);
    LuaBinding<Collision2D::CollisionActor>::Register(L);
    LuaBinding<Collision2D::DynamicObject>::Register(L);
    LuaBinding<Collision2D::TileMap>::Register(L);
    LuaBinding<Collision2D::DynamicCollisionCircle>::Register(L);
    LuaBinding<Collision2D::DynamicCollisionLineSegment>::Register(L);
    LuaBinding<Collision2D::DynamicCollisionHotSpot>::Register(L);
    LuaBinding<Collision2D::StaticCollisionCircle>::Register(L);
    LuaBinding<Collision2D::StaticCollisionLineSegment>::Register(L);
    LuaBinding<Collision2D::CollisionEngine>::Register(L);
    LuaBinding<Physics2D::MassProperties>::Register(L);
    LuaBinding<Physics2D::GravityForce>::Register(L);
    LuaBinding<Physics2D::ConstantForce>::Register(L);
    LuaBinding<Physics2D::DragForce>::Register(L);
    // The joints, the contact and the physics engine, with the metatable of body values.
    Physics2D::RegisterPhysicsEngineScriptClasses(L);
    LuaBinding<Input::KeyboardImp>::Register(L);
    LuaBinding<Input::MouseImp>::Register(L);
    LuaBinding<Tavrin::TileBankEntry>::Register(L);
    LuaBinding<Tavrin::TileBank>::Register(L);
    // Tavrin::TavBroadcast, Tavrin::TavPlayer, Tavrin::TavGroup, Tavrin::TavNet
    // Tavrin::Layer and Tavrin::GameObject, at their places (Layer here, GameObject after Camera):
    // the two register together, which changes nothing, since no name repeats.
    Tavrin::RegisterFrameworkScriptClasses(L);
    LuaBinding<Tavrin::Viewport>::Register(L);
    LuaBinding<Tavrin::SpriteAnimation>::Register(L);
    // Tavrin::ParticleEmitter, Tavrin::PointEmitter, Tavrin::LineEmitter, Tavrin::CircleEmitter,
    // Tavrin::DiskEmitter, Tavrin::RectangleEmitter, Tavrin::FilledRectangleEmitter
    LuaBinding<Tavrin::JukeBox>::Register(L);
    LuaBinding<Tavrin::Camera>::Register(L);
    LuaBinding<Tavrin::Text>::Register(L);
    LuaBinding<Tavrin::Sprite>::Register(L);
    LuaBinding<Tavrin::TileMap>::Register(L);
    LuaBinding<Tavrin::Sound>::Register(L);
    // Tavrin::ParticleSystem
    LuaBinding<Tavrin::Level>::Register(L);
    // GUI::HUD and GUI::Control (after them: GUI::ListItem, GUI::Button, GUI::ListBox,
    // GUI::ComboBox, GUI::TextBox, GUI::Label, GUI::PictureBox, GUI::ScrollBar, GUI::ProgressBar,
    // GUI::CheckBox, GUI::RadioButton, GUI::TextEdit, GUI::GroupBox), with the "GUI" library and
    // HUD.Get, which the game's start-up opens right after the classes.
    GUI::RegisterGuiScriptClasses(L);
}

}  // namespace Bindings
