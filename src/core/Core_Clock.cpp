/*
 * Counts nested start-ups, so that the outermost pair sets up and releases the memory mutex and
 * the string statics, and supplies the time that the stopwatch measures with.
 */
#include "Core_Clock.h"

#include <cerrno>
#include <ctime>

#include "Core_Memory.h"
#include "Core_String.h"

namespace Core {

namespace {

int g_startupCount = 0;
double (*g_clockSource)() = nullptr;

}  // namespace

double MonotonicClockMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void Startup(std::uint8_t& guard) {
    // Only the call that finds 0 goes on; a nested one leaves guard untouched.
    if (g_startupCount++ != 0) return;
    CreateMemoryMutex();
    String::InitStatics();
    // The monotonic clock always exists here; the guard records that it was chosen.
    g_clockSource = &MonotonicClockMs;
    guard = 1;
}

void Shutdown(std::uint8_t) {
    // The test for 0 comes first, so a surplus shut-down cannot drive the counter negative.
    if (g_startupCount == 0 || --g_startupCount != 0) return;
    String::ReleaseStatics();
    DestroyMemoryMutex();
}

int GetStartupCount() { return g_startupCount; }

double GetTimeMs() {
    // The source chosen at start-up stays after shut-down; before it, the monotonic clock serves.
    return g_clockSource ? g_clockSource() : MonotonicClockMs();
}

void Stopwatch::Reset() { *this = Stopwatch(); }

void Stopwatch::Start() {
    if (running_) return;
    running_ = true;
    if (paused_) {
        paused_ = false;
        return;
    }
    startMs_ = GetTimeMs();
}

double Stopwatch::GetElapsedMs() const { return running_ ? GetTimeMs() - startMs_ : stopMs_ - startMs_; }

void SleepMs(double ms) {
    if (ms < 0) ms = 0;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(ms / 1000.0);
    wait.tv_nsec = static_cast<long>((ms - static_cast<double>(wait.tv_sec) * 1000.0) * 1.0e6);
    // Rounding could reach a full second here, which nanosleep rejects.
    if (wait.tv_nsec >= 1000000000L) wait.tv_nsec = 999999999L;
    // An interrupted nanosleep stores the time left in wait, so the loop sleeps only the
    // remainder.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace Core
