// Writes the seeds of the saved-game fuzz harness (Tavrin_SavedGame_fuzz.cpp): the headless
// runner's own game with a layer, a colliding game object with a body and a collision asset,
// saved through the game's own save (saved_game); then the same game with that object listing a
// child twice (child_listed_twice), and listing as well a child that another object carries
// (child_carried_elsewhere), as the game writes them.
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

// Saves the runner's game and copies the save into the corpus folder as `name`.
bool SaveSeed(Tavrin::testing::GameRunner& runner, const char* corpus, const char* name) {
    if (!runner.GetGame().RequestSave("seed")) return false;
    runner.RunFrame();
    std::error_code error;
    std::filesystem::copy_file(std::string(PAL::GetExecutableDirectory()) + "/Saves/seed",
                               std::string(corpus) + "/" + name, std::filesystem::copy_options::overwrite_existing,
                               error);
    return !error;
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

    // --- mounts the game writes: a child listed twice, and one carried by two ---
    // "thing" mounts "twice" two times: its record lists one child twice.
    Core::RefPtr<GameObject> twice(TAV_NEW GameObject());
    twice->SetNameValue("twice");
    layer->AddGameObjectValue(twice.Get());
    if (!object->MountValue(twice.Get()) || !object->MountValue(twice.Get())) return Fail("a mount was refused");
    runner.RunFrame();
    if (!SaveSeed(runner, argv[1], "child_listed_twice")) return Fail("the save was refused or not copied");
    // "thing" mounts "a", then "b" mounts it too: "a" comes first in the layer's name index, so its
    // record (with that of "b", its parent) is read whole, and held by the layer, before "thing"
    // lists it.
    Core::RefPtr<GameObject> a(TAV_NEW GameObject()), b(TAV_NEW GameObject());
    a->SetNameValue("a");
    b->SetNameValue("b");
    layer->AddGameObjectValue(a.Get());
    layer->AddGameObjectValue(b.Get());
    if (!object->MountValue(a.Get()) || !b->MountValue(a.Get())) return Fail("a mount was refused");
    runner.RunFrame();
    if (!SaveSeed(runner, argv[1], "child_carried_elsewhere")) return Fail("the save was refused or not copied");
    return 0;
}
