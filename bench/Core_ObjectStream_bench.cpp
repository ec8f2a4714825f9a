// Writing and reading N objects through the object stream, each object referring back to two
// earlier ones: every object is one new record and two back-references, so the time per object
// stays flat while the reference lookups are constant-time.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"

namespace {

class StreamNode : public Core::Object {
    TAV_DECLARE_CLASS(StreamNode)
public:
    void Save(Core::File& file) override {
        file.WriteI32(value);
        file.WriteObject(left);
        file.WriteObject(right);
    }
    void Load(Core::File& file) override {
        file.ReadI32(value);
        left = Core::ReadObjectAs<StreamNode>(file);
        right = Core::ReadObjectAs<StreamNode>(file);
    }

    std::int32_t value = 0;
    // Not counted: the benchmark's vector owns the nodes.
    StreamNode* left = nullptr;
    StreamNode* right = nullptr;
};
TAV_IMPLEMENT_CLASS(StreamNode, "Bench::StreamNode")

// Node i refers to nodes i / 2 and i - 1, both written before it.
std::vector<Core::RefPtr<StreamNode>> MakeNodes(int count) {
    std::vector<Core::RefPtr<StreamNode>> nodes;
    for (int i = 0; i < count; ++i) {
        Core::RefPtr<StreamNode> node(new StreamNode);
        node->value = i;
        if (i > 0) {
            node->left = nodes[static_cast<std::size_t>(i / 2)].Get();
            node->right = nodes[static_cast<std::size_t>(i - 1)].Get();
        }
        nodes.push_back(node);
    }
    return nodes;
}

void WriteAll(Core::File& file, const std::vector<Core::RefPtr<StreamNode>>& nodes) {
    file.WriteI32(static_cast<std::int32_t>(nodes.size()));
    for (const auto& node : nodes) file.WriteObject(node.Get());
}

void WriteObjects(benchmark::State& state) {
    const auto nodes = MakeNodes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Core::MemoryFile file;
        WriteAll(file, nodes);
        benchmark::DoNotOptimize(file.GetSize());
    }
    state.SetComplexityN(state.range(0));
}

void ReadObjects(benchmark::State& state) {
    const auto nodes = MakeNodes(static_cast<int>(state.range(0)));
    Core::MemoryFile written;
    WriteAll(written, nodes);
    for (auto _ : state) {
        Core::MemoryFile file(written.GetData(), written.GetSize());
        std::int32_t count = 0;
        file.ReadI32(count);
        std::vector<Core::RefPtr<StreamNode>> read;
        read.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) read.emplace_back(Core::ReadObjectAs<StreamNode>(file));
        if (file.Fail() || read.back()->value != count - 1) state.SkipWithError("the stream did not read back");
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(WriteObjects)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ReadObjects)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
