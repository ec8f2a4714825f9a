#pragma once
// A game for the two-process network tests: two named levels ("One", "Two"), each with one layer,
// and a game that writes the network events it sees as lines.
#include <cstdio>
#include <string>
#include <vector>

#include "Tavrin_GameRunner.h"
#include "input/Input_Keyboard.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_TavNet.h"

namespace Tavrin::testing {

// The key the tests hold on the client and watch on the host.
constexpr int kNetTestEngineKey = Input::kKeySpace;

class NetLevelFactory : public LevelFactory {
public:
    std::uint32_t GetLevelsCount() override { return 2; }
    Core::RefPtr<Level> CreateLevel(std::uint32_t index) override {
        Core::RefPtr<Level> level(TAV_NEW RunnerLevel());
        level->SetNameValue(index == 0 ? "One" : "Two");
        level->AddLayerValue(Core::RefPtr<Layer>(TAV_NEW Layer(0.0f)));
        return level;
    }
    bool GetLevelIndexFromName(const Core::String& name, std::uint32_t& index) override {
        if (name != "One" && name != "Two") return false;
        index = name == "One" ? 0 : 1;
        return true;
    }
    void Reset() override {}
};

// Records every network event as a line: "<type> <player id or code> <text>".
class NetEventGame : public Game {
public:
    NetEventGame(const Engine::ApplicationSettings& settings) : Game(TAV_NEW NetLevelFactory(), settings, 0) {}

    bool OnJoinRequest(TavPlayer* player) override {
        Note("2", player);
        return true;
    }
    void OnJoinReply(std::int32_t code) override { events.push_back("3 " + std::to_string(code)); }
    void OnConnected() override { events.push_back("1"); }
    void OnSessionStarted() override { events.push_back("0"); }
    void OnNetworkEvent8() override { events.push_back("8"); }
    void OnPlayerJoined(TavPlayer* player) override { Note("4", player); }
    void OnPlayerLeft(TavPlayer* player) override { Note("5", player); }
    void OnTextMessage(TavPlayer* sender, const Core::String& text) override {
        events.push_back("6 " + std::to_string(sender ? sender->GetIdValue() : -1) + " " + text.c_str());
    }

    std::vector<std::string> events;

private:
    void Note(const char* type, TavPlayer* player) {
        events.push_back(std::string(type) + " " + std::to_string(player ? player->GetIdValue() : -1));
    }
};

inline GameRunner::GameMaker NetEventGameMaker() {
    return [](const Engine::ApplicationSettings& settings) { return Core::RefPtr<Game>(TAV_NEW NetEventGame(settings)); };
}

}  // namespace Tavrin::testing
