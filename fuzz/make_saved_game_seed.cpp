// Writes the seed of the saved-game fuzz harness (Tavrin_SavedGame_fuzz.cpp): the headless
// runner's own game with a layer, a colliding game object with a body and a collision asset,
// saved through the game's own save.
//   make_saved_game_seed fuzz/corpus/tavrin_saved_game
// (with the game environment of the harness's test: SDL's offscreen driver, OpenAL's null device).
#include <cstdio>
#include <filesystem>
#include <string>

#include "Tavrin_GameRunner.h"
#include "Tavrin_LevelTestSupport.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "pal/PAL_Paths.h"
#include "physics/Physics_MassProperties.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "make_saved_game_seed: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: make_saved_game_seed CORPUS_FOLDER");
    using namespace Tavrin;
    testing::EmptySavesFolder();
    testing::GameRunner runner;
    runner.RunFrame();
    Core::RefPtr<Layer> layer(TAV_NEW Layer(1.0f));
    layer->SetNameValue("ground");
    if (!runner.GetLevel()->AddLayerValue(layer)) return Fail("the layer was refused");
    auto* actor = new Collision2D::CollisionActor;
    auto* animation = new Collision2D::CollisionAnimation;
    auto* frame = new Collision2D::CollisionFrame;
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), 8.0f, 1, true);
    frame->SetBoundingRectangleValue(Collision2D::TavRect(8, -8, 8, -8), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    runner.GetGame().AddCollisionAssetValue(actor);
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNameValue("thing");
    object->SetPositionXYValue(3.0f, 4.0f);
    auto* collision = new Collision2D::DynamicObject;
    collision->InitCollisionActor(actor, 0, 0);
    if (!object->AddCollision(collision, layer->GetCollisionIdValue())) return Fail("the collision was refused");
    if (!object->AddPhysicalProperties(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), 0))
        return Fail("the body was refused");
    layer->AddGameObjectValue(object.Get());
    runner.RunFrame();
    if (!runner.GetGame().RequestSave("seed")) return Fail("the save was refused");
    runner.RunFrame();
    std::error_code error;
    std::filesystem::copy_file(std::string(PAL::GetExecutableDirectory()) + "/Saves/seed",
                               std::string(argv[1]) + "/saved_game", std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) return Fail(error.message().c_str());
    return 0;
}
