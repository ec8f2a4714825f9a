// Entry point. Until the application classes exist, this starts and stops the core and reports
// what the build holds.
#include <cstdio>

#include "core/Core_Clock.h"
#include "core/Core_Object.h"

int main() {
    std::uint8_t guard = 0;
    Core::Startup(guard);
    const double started = Core::GetTimeMs();
    std::printf("Tavrin engine core started: %zu classes registered.\n", Core::ClassRegistry::Get().Size());
    std::printf("No application is built yet; shutting down after %.3f ms.\n", Core::GetTimeMs() - started);
    Core::Shutdown(guard);
    return 0;
}
