#pragma once
// What the solid-world tests share: a level factory and a level library of boxes and bodies written
// as a game developer writes them, a game whose contacts carry the restitution a test asks for, and
// the runner that plays such a level at a frame rate.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Tavrin_LevelTestSupport.h"
#include "bindings/Bindings_EngineClasses.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin::testing {
namespace solid_world {

// The frame rates every row is played at, and the levels' gravity.
constexpr int kFrameRates[] = {60, 30, 20};
constexpr float kGravity = 600.0f;

inline const char kFactory[] = R"(
function GetLevelsCount() return 1 end
function CreateLevel(index)
  local level = Level.new()
  level:SetName("World")
  level:SetScript("Level_SolidWorld.lua")
  level:RunScript()
  return level
end
function GetLevelIndexFromName(name) return -1 end
function Reset() end
)";

// What every level of these tests shares: boxes and bodies. A box's sides run so that their
// normals face outwards (bottom, right, top, left, with the user ids 1 to 4).
inline const char kLevelLibrary[] = R"(
local function P(x, y) return {X = x, Y = y} end
function Box(halfWidth, halfHeight)
  local actor = CollisionActor()
  local animation = CollisionAnimation()
  local frame = CollisionFrame()
  frame:AddCollisionData(P(halfWidth, -halfHeight), P(-halfWidth, -halfHeight), 1, true)
  frame:AddCollisionData(P(halfWidth, halfHeight), P(halfWidth, -halfHeight), 2, true)
  frame:AddCollisionData(P(-halfWidth, halfHeight), P(halfWidth, halfHeight), 3, true)
  frame:AddCollisionData(P(-halfWidth, -halfHeight), P(-halfWidth, halfHeight), 4, true)
  frame:SetBoundingRectangle(TavRect(halfHeight, -halfWidth, halfWidth, -halfHeight))
  animation:AddCollisionFrame(frame)
  actor:AddCollisionAnimation(animation)
  -- The game owns the shapes its objects are built from.
  game:AddCollisionAssets(actor)
  return actor
end
-- Gravity pulls along (gx, gy), down when they are left out.
function Body(layer, name, x, y, halfWidth, halfHeight, mass, thickness, gravity, gx, gy)
  local o = GameObject()
  o:SetName(name)
  o:SetPosition(P(x, y))
  local dynamic = DynamicObject()
  dynamic:AddCollisionData(Box(halfWidth, halfHeight), 0, 0)
  dynamic:SetCollisionType(true)
  for g = 0, 20 do dynamic:SetCanCollid(g, true) end
  if thickness > 0 then dynamic:SetCollisionThickness(thickness) end
  o:AddCollision(dynamic, layer:GetCollisionId())
  o:AddPhysicalProperties(MassProperties(mass, 0, P(0, 0)), 0)
  o:AddForce(GravityForce({X = gx or 0, Y = gy or -1}, gravity))
  layer:AddGameObject(o)
  return o
end
function Segment(layer, ax, ay, bx, by, id) layer:AddCollisionData(P(ax, ay), P(bx, by), 0, id) end
-- Keeps the body's speed across (ax, ay), the script's along it: along x when they are left out.
function Drive(o, speed, ax, ay)
  ax, ay = ax or 1, ay or 0
  local v = o:GetVelocity() or P(0, 0)
  local along = v.X * ax + v.Y * ay
  o:SetVelocity(P(v.X - along * ax + speed * ax, v.Y - along * ay + speed * ay))
end
)";

// A game whose contacts carry the restitution the test asks for (the framework's own is 0.3). With
// `immovable`, the object named "walker" cannot move the one named "box" (a one-way contact), and
// the box passes through him, as a game's rules make a man who cannot push a boulder.
class RestitutionGame : public ScriptGame {
public:
    RestitutionGame(const Core::RefPtr<LevelFactory>& factory, const Engine::ApplicationSettings& settings,
                    float restitution, bool immovable)
        : ScriptGame(factory, settings), restitution_(restitution), immovable_(immovable) {}
    bool FilterContact(GameObject* a, GameObject* b, float& restitution, float& friction) override {
        const bool made = Game::FilterContact(a, b, restitution, friction);
        restitution = restitution_;
        if (immovable_ && b) {
            const std::string first = a->GetNameValue().ToStd(), second = b->GetNameValue().ToStd();
            if (first == "box" && second == "walker") return false;
            if (first == "walker" && second == "box") SetOneWayCollisionValue(true);
        }
        return made;
    }

private:
    float restitution_;
    bool immovable_;
};

inline std::unique_ptr<GameRunner> RunLevel(const std::string& body, float restitution, int fps, bool immovable = false) {
    WriteScript("LevelFactory_SolidWorld.lua", kFactory);
    WriteScript("Level_SolidWorld.lua", std::string(kLevelLibrary) + body);
    auto runner = std::make_unique<GameRunner>(
        ScriptedGame("LevelFactory_SolidWorld.lua",
                     [restitution, immovable](const Core::RefPtr<LevelFactory>& factory,
                                              const Engine::ApplicationSettings& settings) {
                         // The engine's script classes, as the game registers them.
                         Bindings::RegisterEngineScriptClasses(GetMainLuaState());
                         return Core::RefPtr<ScriptGame>(
                             TAV_NEW RestitutionGame(factory, settings, restitution, immovable));
                     }),
        1000.0 / fps);
    runner->SetDrawing(false);
    return runner;
}

inline Math::Vector2D At(const char* name) {
    GameObject* object = FindObject<GameObject>(name);
    return object ? object->GetPositionValue() : Math::Vector2D(-99999.0f, -99999.0f);
}

// How every level of these tests begins: its one layer, whose collision grid covers the world.
inline const char kLevelStart[] = R"(
function Constructor()
  local layer = Layer(0)
  self:AddLayer(layer)
  layer:SetCollisionProperties({X = -1200, Y = -400}, 2400, 1000)
)";

// The level turned by `quarters` quarter turns anticlockwise: what the script is given. Tests
// measure in the upright level's terms (Upright turns back).
struct Turn {
    int quarters;
    Math::Vector2D Apply(const Math::Vector2D& p) const {
        Math::Vector2D r = p;
        for (int q = 0; q < quarters; ++q) r = Math::Vector2D(-r.y, r.x);
        return r;
    }
    Math::Vector2D Upright(const Math::Vector2D& p) const {
        Math::Vector2D r = p;
        for (int q = 0; q < quarters; ++q) r = Math::Vector2D(r.y, -r.x);
        return r;
    }
    bool Sideways() const { return quarters % 2 == 1; }
};
inline constexpr int kTurns[] = {0, 1, 2};

// A level start whose collision grid holds the level (three rooms side by side at most) however it
// is turned.
inline const char kTurnedLevelStart[] = R"(
function Constructor()
  local layer = Layer(0)
  self:AddLayer(layer)
  layer:SetCollisionProperties({X = -3600, Y = -3600}, 7200, 7200)
  frames = 0
)";

// Frames that make `seconds` of the world's time: physics steps a frame by at most 0.02 s, so at
// 30 and 20 frames a second the world runs slower than the clock.
inline int FramesFor(float seconds, int fps) {
    return static_cast<int>(std::ceil(seconds / std::min(1.0f / static_cast<float>(fps), 0.02f)));
}

}  // namespace solid_world
}  // namespace Tavrin::testing
