#pragma once
// Loading a node can load further nodes (its parent, a group's children) before it returns, so a
// forged stream could nest records until the stack runs out. Every node loader holds one of
// these for the length of its Load; past the limit the file fails and nothing more is read.
#include "core/Core_File.h"

namespace Engine {

class NodeLoadDepth {
public:
    // Far deeper than any tree the engine builds (a handful of levels): a level nested as a
    // child costs one loader, one reached through a parent link two.
    static constexpr int kMaxDepth = 64;

    explicit NodeLoadDepth(Core::File& file) {
        if (++Depth() > kMaxDepth) file.SetFailed();
    }
    ~NodeLoadDepth() { --Depth(); }
    NodeLoadDepth(const NodeLoadDepth&) = delete;
    NodeLoadDepth& operator=(const NodeLoadDepth&) = delete;

private:
    // Main thread only, like every scene-graph operation.
    static int& Depth() {
        static int depth = 0;
        return depth;
    }
};

}  // namespace Engine
