#pragma once
// What a shell command prints, for the tests that ask the X server about a window (xdotool,
// xwininfo, xprop).
#include <cstdio>
#include <string>

namespace PalTest {

// The command's standard output, its trailing newlines and spaces cut; empty when it cannot run.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    return output;
}

}  // namespace PalTest
