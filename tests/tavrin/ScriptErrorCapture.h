#pragma once
// Hears every script error the engine reports while it lives (they still reach stderr).
#include <string>
#include <utility>
#include <vector>

#include "script/Lua_ScriptCalls.h"

namespace Tavrin::testing {

class ScriptErrorCapture {
public:
    struct Report {
        std::string where;
        std::string text;
    };

    ScriptErrorCapture()
        : previous_(SetScriptErrorListener([this](const std::string& where, const std::string& text) {
              reports.push_back({where, text});
          })) {}
    ~ScriptErrorCapture() { SetScriptErrorListener(std::move(previous_)); }
    ScriptErrorCapture(const ScriptErrorCapture&) = delete;
    ScriptErrorCapture& operator=(const ScriptErrorCapture&) = delete;

    std::vector<Report> reports;

private:
    ScriptErrorListener previous_;
};

}  // namespace Tavrin::testing
