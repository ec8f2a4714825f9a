// A hosting peer for the two-process network tests: a real game, run headless, that reads one
// command per line on its input and answers on its output. Every network event of its game is
// written as "EVENT <type> <value> [text]"; the other lines answer the commands.
//
//   host                 opens the session and hosts the game
//   add <owner id>       adds a network object cloned from the base "Box" (owner 0: the host)
//   move <x> <y>         moves the last object added
//   remove               removes it
//   switch               goes to the other level
//   ping                 writes "PING <id> <ms>" for each remote player
//   stop                 ends the session
//   quit
// While an object exists, "KEY 1" and "KEY 0" report the test key on the keyboard that drives it.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "TavNetGameSupport.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

using namespace Tavrin;
using namespace Tavrin::testing;

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool ReadLine(std::string& line) {
    static std::string pending;
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        pollfd entry{0, POLLIN, 0};
        if (poll(&entry, 1, 0) != 1) return false;
        char buffer[256];
        const ssize_t n = read(0, buffer, sizeof(buffer));
        if (n <= 0) {
            line = "quit";
            return true;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const std::uint16_t broadcastPort = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::string networkId = argv[2];
    const std::string password = argv[3];
    const int maximumPlayers = std::atoi(argv[4]);

    GameRunner runner(NetEventGameMaker());
    auto& game = runner.GetGameAs<NetEventGame>();
    TavNet* net = game.GetNetworkValue();
    runner.RunFrame();
    Say("READY");

    Core::RefPtr<GameObject> object;
    int keyShown = 0;
    std::string lastLevel = game.GetCurrentLevelValue()->GetNameValue().c_str();
    std::size_t eventsShown = 0;
    for (;;) {
        std::string line;
        while (ReadLine(line)) {
            std::istringstream in(line);
            std::string command;
            in >> command;
            if (command == "quit") return 0;
            if (command == "host") {
                net->SetNetworkId(networkId.c_str());
                const bool hosted = net->OpenSession(true, &Game::NetworkMessageCallback, "Session", password.c_str(), 5, 3,
                                                     60, broadcastPort, 0) &&
                                    net->HostGame("Host", maximumPlayers, 1, 0.25f);
                Say(hosted ? "HOSTING" : "FAILED");
            } else if (command == "add") {
                int owner = 0;
                in >> owner;
                if (!net->FindBaseNetObject("Box")) net->AddBaseNetObjectValue(TAV_NEW GameObject(), "Box");
                GameObject* base = net->FindBaseNetObject("Box");
                object = static_cast<GameObject*>(base->Clone());
                object->SetNetworkBaseName("Box");
                TavPlayer* player = owner ? net->FindPlayer(owner) : nullptr;
                const bool added = game.GetCurrentLevelValue()->GetLayerValue(0)->AddGameObjectValue(object.Get(), true, player);
                Say(added ? "ADDED " + std::to_string(object->GetNetworkIdentity()->GetOwnerId()) + " " +
                                std::to_string(object->GetNetworkIdentity()->GetObjectNumber())
                          : "FAILED");
                keyShown = 0;
            } else if (command == "move" && object) {
                float x = 0, y = 0;
                in >> x >> y;
                object->SetPositionValue(Math::Vector2D(x, y));
                Say("MOVED");
            } else if (command == "remove" && object) {
                object->GetLayerValue()->RemoveGameObjectValue(object.Get());
                object.Release();
                Say("REMOVED");
            } else if (command == "switch") {
                game.GoToLevelIndexValue(game.GetCurrentLevelIndexValue() == 0 ? 1 : 0);
                object.Release();
            } else if (command == "ping") {
                for (const auto& player : net->GetAllPlayers()->CopyPlayers())
                    if (!player->IsLocalValue())
                        Say("PING " + std::to_string(player->GetIdValue()) + " " + std::to_string(player->GetPingTimeValue()));
            } else if (command == "stop") {
                Say(net->NetworkShutdown() ? "STOPPED" : "FAILED");
            }
        }
        runner.RunFrame();
        for (; eventsShown < game.events.size(); ++eventsShown) Say("EVENT " + game.events[eventsShown]);
        const std::string level = game.GetCurrentLevelValue() ? game.GetCurrentLevelValue()->GetNameValue().c_str() : "";
        if (level != lastLevel) {
            lastLevel = level;
            Say("LEVEL " + level + " " + std::to_string(net->GetNetObjects().size()));
        }
        if (object && object->GetLayerValue()) {
            Input::KeyboardImp* keyboard = object->GetNetworkKeyboardValue();
            const int down = keyboard && keyboard->GetRecord(Input::EngineKeyToVirtualKey(kNetTestEngineKey)).pressed;
            if (down != keyShown) {
                keyShown = down;
                Say("KEY " + std::to_string(down));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
