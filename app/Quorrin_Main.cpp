// The program's entry point: the command line, joined as the platform's GUI entry point would
// hand it over, goes to the engine's main function.
#include <string>

#include "engine/Engine_Main.h"
#include "game/Quorrin_Classes.h"

int main(int argc, char** argv) {
    RegisterGameClasses();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return Engine::Main(commandLine.c_str());
}
