#include "engine/Engine_Application.h"

#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Window.h"

namespace Engine {
namespace {

Application* g_application = nullptr;

}  // namespace

Application::Application() {
    g_application = this;
    PAL::ShowFatalReportsInMessageBoxes();
}

// Cleared so that nothing reaches an application that is gone.
Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::Get() { return g_application; }

void Application::Quit(int exitStatus) { PAL::PostQuit(exitStatus); }

}  // namespace Engine
