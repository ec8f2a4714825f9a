// Bitmap-font metric files (.fbf) as they come from disk: whatever loads is measured and drawn
// as a text into a queue without a renderer.
#include <cstdint>

#include "core/Core_File.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Engine_Text.h"
#include "renderer/Renderer_FakeRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Core::RefPtr<Engine::SceneGraph> scene(TAV_NEW Engine::SceneGraph(nullptr));
    const int atlasWidth = size > 0 ? 64 << (data[0] & 3) : 256;
    Core::RefPtr<Renderer::ITexture> atlas(TAV_NEW Renderer::FakeTexture("atlas.png", atlasWidth, atlasWidth));
    Core::RefPtr<Engine::BitmapFont> font(TAV_NEW Engine::BitmapFont(Core::String("fuzz/no such font"), atlas));
    Core::MemoryFile file(data, size);
    font->LoadMetrics(file, size);
    const Core::String text("Tab\there\r\nline two \x7F\xC8 ~!");
    int width = 0, height = 0;
    font->MeasureText(text, width, height);
    Core::RefPtr<Engine::Text> node(TAV_NEW Engine::Text(text, false));
    node->SetFont(font);
    node->SetHUDObject(true);
    node->Draw();
    scene->GetRenderQueue().Clear();
    return 0;
}
