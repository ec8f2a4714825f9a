// Saved games over damaged input, loaded the way the game loads them: one running game (the
// headless runner's, on SDL's offscreen driver and OpenAL's null device) is asked to load each
// input from its Saves folder and runs a frame. Whatever the file holds, a level must be running
// afterwards: either the loaded one or, when the file is refused, the one that was running.
//
// The seed is a saved game of the runner's level with a layer, a game object that collides and
// has a body, and a collision asset; it is made by make_saved_game_seed.cpp beside this file:
//   build/asan/fuzz/make_saved_game_seed fuzz/corpus/tavrin_saved_game
// (with the test environment of tests/tavrin/CMakeLists.txt).
// The damaged seeds (its object its own child, a cycle of three) are made from it by
// python3 fuzz/make_saved_game_seeds.py. The same maker writes two more as the game saves them:
// the object listing one child twice, and listing a child that another object carries.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Tavrin_GameRunner.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"

namespace {

Tavrin::testing::GameRunner& Runner() {
    static std::unique_ptr<Tavrin::testing::GameRunner> runner = [] {
        // A level script named by a damaged file may not load; its box is answered, never shown.
        PAL::SetMessageBoxHook([](const PAL::MessageBoxRequest&) { return 0; });
        auto made = std::make_unique<Tavrin::testing::GameRunner>();
        made->RunFrame();
        return made;
    }();
    return *runner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavrin::testing::GameRunner& runner = Runner();
    const std::string folder = std::string(PAL::GetExecutableDirectory()) + "/Saves";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream(folder + "/fuzz_input", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    if (!runner.GetGame().RequestLoad("fuzz_input")) std::abort();
    runner.RunFrame();
    if (!runner.GetLevel()) std::abort();
    runner.RunFrame();
    return 0;
}
