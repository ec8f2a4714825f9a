#pragma once
// Hears every script error the engine reports while it lives: what the script listener hears
// (`reports`) and what reaches the reporter (`reported`, its messages from the source "script").
// Nothing reaches the standard error stream meanwhile.
#include <string>
#include <utility>
#include <vector>

#include "core/Core_Report.h"
#include "script/Lua_ScriptCalls.h"

namespace Tavrin::testing {

class ScriptErrorCapture {
public:
    struct Report {
        std::string where;
        std::string text;
    };

    // Starts from no place reported: what earlier captures saw is written out (with its counts)
    // before this one listens.
    ScriptErrorCapture()
        : flushed_((ReportRepeatedScriptErrors(), true)),
          previous_(SetScriptErrorListener([this](const std::string& where, const std::string& text) {
              reports.push_back({where, text});
          })),
          previousCapture_(Core::SetReportCapture([this](Core::Severity, const std::string& source, const std::string& message) {
              if (source == "script") reported.push_back(message);
          })) {}
    ~ScriptErrorCapture() {
        Core::SetReportCapture(std::move(previousCapture_));
        SetScriptErrorListener(std::move(previous_));
    }
    ScriptErrorCapture(const ScriptErrorCapture&) = delete;
    ScriptErrorCapture& operator=(const ScriptErrorCapture&) = delete;

    std::vector<Report> reports;
    std::vector<std::string> reported;

private:
    bool flushed_;
    ScriptErrorListener previous_;
    Core::ReportCapture previousCapture_;
};

}  // namespace Tavrin::testing
