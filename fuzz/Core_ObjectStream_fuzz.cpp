// The object-stream reader over damaged input: saved games, replays and network snapshots all
// arrive through it. The first byte picks the file kind; the rest is the stream.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"

namespace {

// A graph node with non-owning links: every node the stream makes is tracked here and deleted
// after each input, whatever shape (cycles included) the input built.
class FuzzNode : public Core::Object {
    TAV_DECLARE_CLASS(FuzzNode)
public:
    FuzzNode() { Live().push_back(this); }
    FuzzNode(const FuzzNode& other) : Core::Object(other) { Live().push_back(this); }
    ~FuzzNode() override {
        auto& live = Live();
        for (auto it = live.begin(); it != live.end(); ++it)
            if (*it == this) {
                live.erase(it);
                break;
            }
    }
    void Save(Core::File& file) override {
        file.WriteI32(value);
        Core::WriteString(file, name);
        file.WriteObject(left);
        file.WriteObject(right);
    }
    void Load(Core::File& file) override {
        file.ReadI32(value);
        Core::ReadString(file, name);
        left = Core::ReadObjectAs<FuzzNode>(file);
        right = Core::ReadObjectAs<FuzzNode>(file);
    }
    static std::vector<FuzzNode*>& Live() {
        static std::vector<FuzzNode*> live;
        return live;
    }

    std::int32_t value = 0;
    Core::String name;
    FuzzNode* left = nullptr;
    Core::Object* right = nullptr;
};
TAV_IMPLEMENT_CLASS(FuzzNode, "FuzzNode")

void ReadAll(Core::File& file) {
    std::vector<Core::Object*> roots;
    for (int i = 0; i < 4 && !file.Fail(); ++i) {
        Core::Object* object = file.ReadObject();
        bool seen = false;
        for (Core::Object* root : roots) seen = seen || root == object;
        if (object && !seen) roots.push_back(object);
    }
    // Whatever is left: base objects that were roots, and every node.
    for (Core::Object* object : roots)
        if (std::string(object->GetClassName()) == "Object") delete object;
    while (!FuzzNode::Live().empty()) delete FuzzNode::Live().back();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t kind = data[0];
    ++data;
    --size;
    if ((kind & 1) == 0) {
        Core::MemoryFile file(data, size);
        ReadAll(file);
        return 0;
    }
    static const std::string path = "/tmp/tavrin_stream_fuzz_" + std::to_string(getpid()) + ".bin";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
        Core::DiskFile file(path.c_str(), Core::DiskFile::kRead);
        ReadAll(file);
        std::remove(path.c_str());
    }
    return 0;
}
