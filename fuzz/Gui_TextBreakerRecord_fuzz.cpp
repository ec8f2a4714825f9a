// Text-breaker records as they come from saved games: a record the loader accepts must keep its
// lines, widths and contexts in step, its current line on a line and its selection inside the
// text, and must survive drawing, selection, editing and a second save and load unchanged; a
// refused record must leave the breaker as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_TextBreaker.h"
#include "renderer/Renderer_FakeRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Renderer::FakeRenderer* renderer = [] {
        auto* made = new Renderer::FakeRenderer(640, 480);
        made->AddRef();
        made->SetLogging(false);
        return made;
    }();
    (void)renderer;
    Engine::RenderQueue queue;
    GUI::Graphics graphics(Core::RefPtr<Renderer::ITexture>(TAV_NEW Renderer::FakeTexture("White.png", 8, 8)));
    // A font whose metrics file is missing: line height 0, which the breaker must never divide by.
    const Core::RefPtr<Engine::BitmapFont> font(
        TAV_NEW Engine::BitmapFont(Core::String("no such font"), TAV_NEW Renderer::FakeTexture("font.png", 256, 256)));

    GUI::TextBreaker breaker(font);
    breaker.SetText(Core::String("keep"));
    Core::MemoryFile file(data, size);
    if (!breaker.Load(file)) {
        if (!file.Fail() || breaker.GetLineCount() != 1 || breaker.GetLine(0) != Core::String("keep")) std::abort();
        return 0;
    }
    const unsigned count = breaker.GetLineCount();
    std::int64_t characters = 0;
    for (unsigned i = 0; i < count; ++i) {
        characters += static_cast<std::int64_t>(breaker.GetLine(i).size());
        if (!breaker.GetLineContext(i)) std::abort();
    }
    if (breaker.GetCurrentLine() < 0 || (count > 0 && breaker.GetCurrentLine() >= static_cast<std::int32_t>(count)))
        std::abort();
    if (breaker.GetSelectionStart() < 0 || breaker.GetSelectionLength() < 0 ||
        breaker.GetSelectionStart() + static_cast<std::int64_t>(breaker.GetSelectionLength()) > characters)
        std::abort();

    unsigned first = 0, end = 0;
    breaker.GetVisibleRange(first, end);
    if (first > end || end > count) std::abort();
    breaker.Draw();
    std::vector<GUI::NRectangle> rectangles;
    breaker.GetSelectionRectangles(rectangles);
    std::int32_t line = 0, column = 0;
    breaker.LocateOffset(breaker.GetSelectionStart(), line, column);

    Core::MemoryFile saved;
    breaker.Save(saved);
    GUI::TextBreaker again(font);
    Core::MemoryFile reading(saved.GetData(), saved.GetSize());
    if (!again.Load(reading) || again.GetLineCount() != count) std::abort();

    // The owner's edits at the current line stay on the lines.
    const unsigned current = static_cast<unsigned>(breaker.GetCurrentLine());
    if (count > 0) breaker.SetLine(current, breaker.GetLine(current) + Core::String("x"));
    breaker.SetText(breaker.GetText());
    breaker.RemoveLine(0);
    if (breaker.GetCurrentLine() < 0 ||
        (breaker.GetLineCount() > 0 && breaker.GetCurrentLine() >= static_cast<std::int32_t>(breaker.GetLineCount())))
        std::abort();
    breaker.Draw();
    queue.ClearScreenObjects();
    return 0;
}
