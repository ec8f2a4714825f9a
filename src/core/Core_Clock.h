#pragma once
// The process clock in milliseconds, the stopwatch, and the core start-up and shut-down.
#include <cstdint>

namespace Core {

// Nested start-ups do nothing; only the shut-down that brings the counter back to 0 cleans up.
// `guard` receives 1 (the monotonic clock) from the outermost start-up.
void Startup(std::uint8_t& guard);
void Shutdown(std::uint8_t guard);
int GetStartupCount();

// Monotonic milliseconds. Valid after the first Startup.
double GetTimeMs();
double MonotonicClockMs();

class Stopwatch {
public:
    Stopwatch() = default;
    void Reset();
    void Start();
    double GetElapsedMs() const;
    bool IsRunning() const { return running_; }

private:
    double startMs_ = 0.0;
    double stopMs_ = 0.0;
    bool running_ = false;
    bool paused_ = false;
};

// Sleeps the calling thread.
void SleepMs(double ms);

}  // namespace Core
