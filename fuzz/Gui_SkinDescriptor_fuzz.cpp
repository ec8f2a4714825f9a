// Skin descriptors (.gui) as they come from disk: whatever the reader accepts becomes a skin image
// on a fake texture, is stretched, walked through its states, drawn into a queue without a device,
// and saved and loaded again.
#include <cstdint>
#include <cstdlib>

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Paths.h"
#include "renderer/Renderer_FakeRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made on the first input and shared by all later ones. The extra reference is not released,
    // so the renderer lives as long as the process.
    static Renderer::FakeRenderer* renderer = [] {
        auto* made = new Renderer::FakeRenderer(640, 480);
        made->AddRef();
        made->SetLogging(false);
        return made;
    }();
    (void)renderer;
    Engine::RenderQueue queue;
    GUI::Graphics graphics(Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("White.png", 8, 8)));
    // The same descriptor is tried against a small and a larger texture, since states that fit 256
    // pixels may not fit 64. Each round opens its own file, because reading moves the position.
    for (int textureSide : {64, 256}) {
        Core::MemoryFile descriptor(data, size);
        const Core::RefPtr<Renderer::ITexture> texture(TAV_NEW Renderer::FakeTexture("Skin.png", textureSide, textureSide));
        Core::RefPtr<GUI::GuiImage> image(TAV_NEW GUI::GuiImage(GUI::GetSkinPathFromName(Core::String("Fuzz")), descriptor,
                                                                texture, Math::Vector2D(200, 100)));
        if (!GUI::SkinStatesFitTexture(image->GetStates(), textureSide, textureSide)) std::abort();
        const int count = image->GetStateCount();
        // Asks for a state just below and just above the range, then the first, last and middle
        // ones. With 5 states that is -1, 5, 0, 4, 2.
        for (int state : {-1, count, 0, count - 1, count / 2}) {
            image->SetState(state);
            // An image with no states has no upper bound to check, but its current state must
            // still not be negative.
            if (image->GetState() < 0 || (count > 0 && image->GetState() >= count)) std::abort();
            // Covers a zero size, one of 3 by 1.5, and one of 1000 by 500 that is wider than the
            // 640 clip rectangle.
            for (float side : {0.0f, 3.0f, 1000.0f}) {
                image->SetWidth(side);
                image->SetHeight(side / 2);
                image->Draw(GUI::NRectangle(0, 0, 640, 480));
            }
        }
        queue.ClearScreenObjects();
        Core::MemoryFile saved;
        image->Save(saved);
        Core::MemoryFile reading(saved.GetData(), saved.GetSize());
        Core::RefPtr<GUI::GuiImage> loaded(TAV_NEW GUI::GuiImage());
        loaded->Load(reading);
        // The reloaded image starts from the default constructor, so a matching state count and
        // current state must have come from the record.
        if (reading.Fail() || loaded->GetStateCount() != count || loaded->GetState() != image->GetState()) std::abort();
    }
    return 0;
}
