#pragma once
// What the engine tests share: the core start-up around every test and a generous wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "core/Core_Clock.h"

namespace SoundTest {

class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Core::Startup(guard_); }
    void TearDown() override { Core::Shutdown(guard_); }

private:
    std::uint8_t guard_ = 0;
};

// An upper bound for "it happens at all", far above any real delay; never a speed check.
constexpr std::chrono::seconds kGenerousBound{10};

template <class Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds bound = kGenerousBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void SleepFor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

}  // namespace SoundTest
