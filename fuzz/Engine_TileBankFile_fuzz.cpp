// Tile-bank files as saved games and level data deliver them: whatever loads animates a map.
#include <cstdint>

#include "core/Core_File.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_TileBank.h"
#include "engine/Engine_TileMap.h"
#include "renderer/Renderer_FakeRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::RefPtr<Engine::SceneGraph> scene(TAV_NEW Engine::SceneGraph(nullptr));
    Core::RefPtr<Engine::TileBank> bank(TAV_NEW Engine::TileBank());
    Core::MemoryFile file(data, size);
    bank->Load(file);
    if (file.Fail()) return 0;
    // The loaded animations on a sheet of known size.
    Core::RefPtr<Engine::TileBank> shown(TAV_NEW Engine::TileBank(
        Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("sheet.png", 256, 256))));
    for (int i = 0; i < Engine::TileBank::kTileCount; ++i) shown->SetTileAnimation(i, bank->GetTileAnimation(i));
    Core::RefPtr<Engine::TileMap> map(TAV_NEW Engine::TileMap(17, 17, shown));
    map->SetHUDObject(true);
    for (int c = 0; c < 17; ++c)
        for (int r = 0; r < 17; ++r) map->SetTileVisible(c, r, true);
    for (float dt : {0.0f, 0.05f, 0.5f, 5.0f}) {
        map->Update(dt);
        map->Draw();
        scene->GetRenderQueue().Clear();
    }
    return 0;
}
