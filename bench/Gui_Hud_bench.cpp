// One GUI frame, the HUD's Update and Draw, with 50 top-level panels of 20 controls each on the
// recording fake renderer with its log off: the CPU side of routing input, laying out, filling
// and sorting the render contexts. Each panel holds four each of text boxes, text editors (with
// 30 lines), list boxes (12 items), scroll bars and combo boxes (8 items); the same tree of plain
// controls, which draw nothing, runs beside it as the cost of the walk alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/Core_Clock.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_ComboBox.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ListBox.h"
#include "gui/Gui_ScrollBar.h"
#include "gui/Gui_TextBox.h"
#include "gui/Gui_TextEdit.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_FakeRenderer.h"

namespace {

constexpr int kPanels = 50;
constexpr int kControlsPerPanel = 20;

struct CoreRun {
    CoreRun() { Core::Startup(guard); }
    ~CoreRun() { Core::Shutdown(guard); }
    std::uint8_t guard = 0;
};

struct Gui {
    Gui() : renderer(new Renderer::FakeRenderer(1280, 768)), mouse(Input::CreatePlaybackMouse()),
            keyboard(Input::CreatePlaybackKeyboard()) {
        renderer->SetLogging(false);
        queue = std::make_unique<Engine::RenderQueue>();
        queue->SetRenderer(renderer.Get());
        hud = std::make_unique<GUI::HUD>();
        std::uint8_t block[Input::kMouseSnapshotSize] = {};
        block[Input::kSnapshotInWindowOffset] = 1;
        mouse->ImportSnapshot(block, sizeof(block));
        keyboard->InjectRecords(nullptr, 0);
        hud->SetInput(mouse.Get(), keyboard.Get());
    }
    ~Gui() {
        hud.reset();
        queue.reset();
    }

    void Frame(bool draw = true) {
        hud->Update(1.0f / 60.0f);
        if (draw) hud->Draw();
        else queue->ClearScreenObjects();
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer;
    Core::RefPtr<Input::MouseImp> mouse;
    Core::RefPtr<Input::KeyboardImp> keyboard;
    std::unique_ptr<Engine::RenderQueue> queue;
    std::unique_ptr<GUI::HUD> hud;
};

Core::RefPtr<GUI::Control> MakeControl(int kind, int index) {
    switch (kind) {
        case 0: {
            Core::RefPtr<GUI::TextBox> box(TAV_NEW GUI::TextBox());
            box->SetTextValue(Core::String("text box " + std::to_string(index)));
            return Core::RefPtr<GUI::Control>(box.Get());
        }
        case 1: {
            Core::RefPtr<GUI::TextEdit> edit(TAV_NEW GUI::TextEdit());
            std::string text;
            for (int line = 0; line < 30; ++line) text += "line " + std::to_string(line) + " of the editor\n";
            edit->SetTextValue(Core::String(text));
            return Core::RefPtr<GUI::Control>(edit.Get());
        }
        case 2: {
            Core::RefPtr<GUI::ListBox> list(TAV_NEW GUI::ListBox());
            for (int i = 0; i < 12; ++i)
                list->AddItem(Core::RefPtr<GUI::ListItem>(TAV_NEW GUI::ListItem(Core::String("item " + std::to_string(i)), {})));
            return Core::RefPtr<GUI::Control>(list.Get());
        }
        case 3: return Core::RefPtr<GUI::Control>(TAV_NEW GUI::ScrollBar(index % 2));
        default: {
            Core::RefPtr<GUI::ComboBox> combo(TAV_NEW GUI::ComboBox());
            for (int i = 0; i < 8; ++i)
                combo->GetList()->AddItem(Core::RefPtr<GUI::ListItem>(TAV_NEW GUI::ListItem(Core::String("choice " + std::to_string(i)), {})));
            return Core::RefPtr<GUI::Control>(combo.Get());
        }
    }
}

// 50 panels in a 10 x 5 grid, each with its 20 controls in a 5 x 4 grid.
void Fill(Gui& gui, bool plain) {
    for (int p = 0; p < kPanels; ++p) {
        Core::RefPtr<GUI::Control> panel(TAV_NEW GUI::Control(Math::Vector2D(static_cast<float>((p % 10) * 128), static_cast<float>((p / 10) * 150)),
                                                              Math::Vector2D(250, 200)));
        gui.hud->AddForm(panel);
        for (int c = 0; c < kControlsPerPanel; ++c) {
            Core::RefPtr<GUI::Control> control =
                plain ? Core::RefPtr<GUI::Control>(TAV_NEW GUI::Control()) : MakeControl(c % 5, c);
            control->SetPosition(static_cast<float>((c % 5) * 50), static_cast<float>((c / 5) * 50));
            control->SetControlSize(Math::Vector2D(48, 48));
            panel->AddChildControl(control);
        }
    }
}

void Run(benchmark::State& state, bool plain, bool draw = true) {
    CoreRun core;
    Gui gui;
    Fill(gui, plain);
    gui.Frame();
    for (auto _ : state) gui.Frame(draw);
    state.counters["controls"] = kPanels * kControlsPerPanel;
    state.SetItemsProcessed(state.iterations());
}

void BM_HudFrameTextAndListControls(benchmark::State& state) { Run(state, false); }
void BM_HudFramePlainControls(benchmark::State& state) { Run(state, true); }
// The update alone: the contexts are filled and queued, then dropped instead of drawn.
void BM_HudUpdateTextAndListControls(benchmark::State& state) { Run(state, false, false); }

BENCHMARK(BM_HudFrameTextAndListControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudFramePlainControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudUpdateTextAndListControls)->Unit(benchmark::kMillisecond);

}  // namespace
