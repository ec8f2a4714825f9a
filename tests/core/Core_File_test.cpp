#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/FileSizeLimit.h"

namespace {

// A node of an object graph: a value and two counted references.
class Node : public Core::Object {
    TAV_DECLARE_CLASS(Node)
public:
    Node() { ++alive; }
    Node(const Node& other) : Core::Object(other), value(other.value) { ++alive; }
    ~Node() override { --alive; }

    void Save(Core::File& file) override {
        file.WriteI32(value);
        file.WriteObject(left.Get());
        file.WriteObject(right.Get());
    }
    void Load(Core::File& file) override {
        ++loads;
        file.ReadI32(value);
        left = Core::ReadObjectAs<Node>(file);
        right = Core::ReadObjectAs<Node>(file);
    }

    std::int32_t value = 0;
    Core::RefPtr<Node> left, right;
    static int loads;
    static int alive;
};
int Node::loads = 0;
int Node::alive = 0;
TAV_IMPLEMENT_CLASS(Node, "Test::Node")

// Another class, to forge back-references of the wrong class.
class Leaf : public Core::Object {
    TAV_DECLARE_CLASS(Leaf)
};
TAV_IMPLEMENT_CLASS(Leaf, "Test::Leaf")

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void AppendName(std::vector<std::uint8_t>& out, const std::string& name) {
    AppendU32(out, static_cast<std::uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Node::loads = 0;
        path_ = "core_file_test_" + std::to_string(getpid()) + ".bin";
    }
    void TearDown() override {
        std::remove(path_.c_str());
        EXPECT_EQ(Node::alive, 0) << "objects leaked or lost";
    }
    std::string path_;
};

TEST_F(FileTest, RecordLayoutIsMarkerLengthNameIdState) {
    Core::RefPtr<Node> node(TAV_NEW Node());
    node->value = 0x01020304;
    Core::MemoryFile file;
    file.WriteObject(node.Get());

    std::vector<std::uint8_t> expected = {1};
    AppendName(expected, "Test::Node");
    AppendU32(expected, 1);            // id
    AppendU32(expected, 0x01020304);   // state: value, then two null references
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(Bytes(file), expected);
}

TEST_F(FileTest, RepeatedReferenceCostsNinePlusNameLength) {
    Core::RefPtr<Node> node(TAV_NEW Node());
    Core::MemoryFile file;
    file.WriteObject(node.Get());
    const std::size_t first = file.GetSize();
    file.WriteObject(node.Get());
    EXPECT_EQ(file.GetSize() - first, 9 + std::strlen("Test::Node"));
}

TEST_F(FileTest, NullReferenceIsOneByteBothWays) {
    Core::MemoryFile file;
    file.WriteObject(nullptr);
    ASSERT_EQ(file.GetSize(), 1u);
    EXPECT_EQ(file.GetData()[0], 0);
    EXPECT_EQ(file.ReadObject(), nullptr);
    EXPECT_FALSE(file.Fail());
    EXPECT_EQ(file.GetPosition(), 1u);
}

TEST_F(FileTest, IdsRestartInEveryFile) {
    Core::RefPtr<Node> a(TAV_NEW Node()), b(TAV_NEW Node());
    Core::MemoryFile one, two;
    one.WriteObject(a.Get());
    two.WriteObject(b.Get());
    EXPECT_EQ(Bytes(one), Bytes(two));
}

// Writes a two-node cycle with a shared child into `writer`, then reads it back from `reopen()`.
void RoundTripGraph(Core::File& writer, const std::function<std::unique_ptr<Core::File>()>& reopen) {
    {
        Core::RefPtr<Node> a(TAV_NEW Node()), b(TAV_NEW Node()), shared(TAV_NEW Node());
        a->value = 1;
        b->value = 2;
        shared->value = 3;
        a->left = b;
        b->left = a;   // cycle
        a->right = shared;
        b->right = shared;
        writer.WriteObject(a.Get());
        EXPECT_FALSE(writer.Fail());
        b->left.Release();   // break the cycle so the originals go
    }
    auto reader = reopen();
    Core::RefPtr<Node> a = Core::ReadObjectAs<Node>(*reader);
    ASSERT_FALSE(reader->Fail());
    ASSERT_TRUE(a);
    EXPECT_EQ(Node::loads, 3);   // each object's Load ran once
    ASSERT_TRUE(a->left);
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(a->left->value, 2);
    EXPECT_EQ(a->left->left.Get(), a.Get());
    EXPECT_EQ(a->right.Get(), a->left->right.Get());
    EXPECT_EQ(a->right->value, 3);
    EXPECT_EQ(reader->Remaining(), 0u);
    a->left->left.Release();
}

TEST_F(FileTest, CycleAndSharedChildRoundTripThroughMemory) {
    Core::MemoryFile writer;
    RoundTripGraph(writer, [&] { return std::make_unique<Core::MemoryFile>(writer.GetData(), writer.GetSize()); });
}

TEST_F(FileTest, CycleAndSharedChildRoundTripThroughDisk) {
    Core::DiskFile writer(path_.c_str(), Core::DiskFile::kWrite);
    ASSERT_FALSE(writer.Fail());
    RoundTripGraph(writer, [&] {
        EXPECT_TRUE(writer.Close());
        return std::make_unique<Core::DiskFile>(path_.c_str(), Core::DiskFile::kRead);
    });
}

// Thousands of objects, each referring back to two written before it: every reference must name
// the right object however many the stream holds, and writing what was read gives the same bytes.
TEST_F(FileTest, ManyObjectsWithBackReferencesRoundTripToTheSameBytes) {
    constexpr int kCount = 5000;
    auto writeAll = [](const std::vector<Core::RefPtr<Node>>& nodes) {
        Core::MemoryFile file;
        for (const auto& node : nodes) file.WriteObject(node.Get());
        EXPECT_FALSE(file.Fail());
        return Bytes(file);
    };
    std::vector<Core::RefPtr<Node>> nodes;
    for (int i = 0; i < kCount; ++i) {
        nodes.emplace_back(TAV_NEW Node());
        nodes.back()->value = i;
        if (i > 0) {
            nodes.back()->left = nodes[static_cast<std::size_t>(i / 2)];
            nodes.back()->right = nodes[static_cast<std::size_t>(i - 1)];
        }
    }
    const std::vector<std::uint8_t> bytes = writeAll(nodes);
    nodes.clear();

    Core::MemoryFile reader(bytes.data(), bytes.size());
    std::vector<Core::RefPtr<Node>> read;
    for (int i = 0; i < kCount; ++i) read.emplace_back(Core::ReadObjectAs<Node>(reader));
    ASSERT_FALSE(reader.Fail());
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(Node::loads, kCount);
    for (int i = 1; i < kCount; ++i) {
        ASSERT_EQ(read[static_cast<std::size_t>(i)]->value, i);
        ASSERT_EQ(read[static_cast<std::size_t>(i)]->left.Get(), read[static_cast<std::size_t>(i / 2)].Get()) << i;
        ASSERT_EQ(read[static_cast<std::size_t>(i)]->right.Get(), read[static_cast<std::size_t>(i - 1)].Get()) << i;
    }
    EXPECT_EQ(writeAll(read), bytes);
}

// A valid stream of a three-node chain whose last node is shared (a back-reference). Damaged
// reads of cyclic graphs cannot be cleaned up by counting, so the fixture has no cycle.
std::vector<std::uint8_t> ChainStream() {
    Core::RefPtr<Node> a(TAV_NEW Node()), b(TAV_NEW Node()), c(TAV_NEW Node());
    a->left = b;
    b->left = c;
    a->right = c;
    Core::MemoryFile file;
    file.WriteObject(a.Get());
    return Bytes(file);
}

TEST_F(FileTest, EveryTruncationFailsAndLosesNothing) {
    const std::vector<std::uint8_t> stream = ChainStream();
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Core::MemoryFile file(stream.data(), cut);
        EXPECT_EQ(file.ReadObject(), nullptr);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(Node::alive, 0);
    }
    Core::MemoryFile whole(stream.data(), stream.size());
    Core::RefPtr<Core::Object> root = whole.ReadObject();
    ASSERT_TRUE(root);
    EXPECT_FALSE(whole.Fail());
    auto* a = static_cast<Node*>(root.Get());
    EXPECT_EQ(a->right.Get(), a->left->left.Get());
}

TEST_F(FileTest, DamagedRecordsFailTheRead) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        std::vector<std::uint8_t> b = {1};
        AppendU32(b, 0xFFFFFFF0u);   // a name length far beyond the data
        cases.push_back({"oversized name length", b});
    }
    {
        std::vector<std::uint8_t> b = {1};
        AppendName(b, "NoSuchClass");
        AppendU32(b, 1);
        cases.push_back({"unknown class", b});
    }
    {
        std::vector<std::uint8_t> b = {1};
        AppendName(b, "Test::Node");
        AppendU32(b, 1);
        AppendU32(b, 5);
        b.push_back(1);
        AppendName(b, "Test::Leaf");   // a back-reference to id 1 that names another class
        AppendU32(b, 1);
        b.push_back(0);
        cases.push_back({"back-reference of the wrong class", b});
    }
    {
        std::vector<std::uint8_t> b = {1};
        AppendName(b, "Test::Node");
        AppendU32(b, 7);   // ids must start at 1
        AppendU32(b, 5);
        b.push_back(0);
        b.push_back(0);
        cases.push_back({"id out of order", b});
    }
    {
        std::vector<std::uint8_t> b = {1};
        AppendName(b, "Test::Node");
        AppendU32(b, 1);
        AppendU32(b, 5);
        b.push_back(1);
        AppendName(b, "Test::Leaf");   // a new object of a class the node does not accept
        AppendU32(b, 2);
        b.push_back(0);
        cases.push_back({"child of the wrong class", b});
    }
    cases.push_back({"marker other than 0 or 1", {2}});
    cases.push_back({"empty stream", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Core::MemoryFile file(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(file.ReadObject(), nullptr);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(Node::alive, 0);
        EXPECT_EQ(file.ReadObject(), nullptr);   // the failure sticks
    }
}

// Counts what it reads for a moment and lets it go, then keeps a second reference to the same child.
class Dropper : public Core::Object {
    TAV_DECLARE_CLASS(Dropper)
public:
    void Save(Core::File& file) override {
        file.WriteObject(kept.Get());
        file.WriteObject(kept.Get());
    }
    void Load(Core::File& file) override {
        Core::RefPtr<Node> glance = Core::ReadObjectAs<Node>(file);
        glance.Release();
        kept = Core::ReadObjectAs<Node>(file);
    }
    Core::RefPtr<Node> kept;
};
TAV_IMPLEMENT_CLASS(Dropper, "Test::Dropper")

TEST_F(FileTest, ObjectsStayAliveWhileTheReadThatMadeThemLasts) {
    Core::MemoryFile written;
    {
        Core::RefPtr<Dropper> source(TAV_NEW Dropper());
        source->kept = TAV_NEW Node();
        source->kept->value = 42;
        written.WriteObject(source.Get());
    }
    Core::MemoryFile file(written.GetData(), written.GetSize());
    Core::RefPtr<Dropper> loaded = Core::ReadObjectAs<Dropper>(file);
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(file.Fail());
    ASSERT_TRUE(loaded->kept);
    EXPECT_EQ(loaded->kept->value, 42);
    EXPECT_EQ(loaded->kept->GetRefCount(), 1);
    EXPECT_EQ(loaded->GetRefCount(), 1);   // the read's own hold is gone
}

TEST_F(FileTest, StringsAreCountedBytes) {
    Core::MemoryFile file;
    Core::WriteString(file, Core::String());
    EXPECT_EQ(Bytes(file), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    Core::WriteString(file, Core::String("abc"));
    Core::String text("previous");
    Core::ReadString(file, text);
    EXPECT_EQ(text, "");   // an empty string read back is empty, not the old text
    Core::ReadString(file, text);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(file.Fail());
}

TEST_F(FileTest, StringReadCutsAtZeroAndRefusesImpossibleCounts) {
    std::vector<std::uint8_t> b;
    AppendU32(b, 5);
    b.insert(b.end(), {'a', 'b', 0, 'c', 'd'});
    Core::MemoryFile cut(b.data(), b.size());
    Core::String text;
    Core::ReadString(cut, text);
    EXPECT_EQ(text, "ab");

    for (std::uint32_t count : {6u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> bad;
        AppendU32(bad, count);
        bad.insert(bad.end(), {'x', 'y', 'z', 'w', 'v'});
        Core::MemoryFile file(bad.data(), bad.size());
        Core::String kept("kept");
        Core::ReadString(file, kept);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(kept, "kept");
    }
}

TEST_F(FileTest, ValuesAreLittleEndianFieldByField) {
    Core::MemoryFile file;
    file.WriteU32(0x11223344u);
    file.WriteF32(1.0f);
    file.WriteBool(true);
    EXPECT_EQ(Bytes(file), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x80, 0x3F, 0x01}));
    std::uint32_t u = 0;
    float f = 0;
    bool flag = false;
    EXPECT_TRUE(file.ReadU32(u) && file.ReadF32(f) && file.ReadBool(flag));
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(flag);
    std::uint32_t untouched = 9;
    EXPECT_FALSE(file.ReadU32(untouched));   // past the end: bounds-checked, value kept
    EXPECT_EQ(untouched, 9u);
    EXPECT_TRUE(file.Fail());
}

TEST_F(FileTest, MissingDiskFileFailsAndBadModesOpenNothing) {
    Core::DiskFile missing("no_such_dir\\no_such_file.bin", Core::DiskFile::kRead);
    EXPECT_TRUE(missing.Fail());
    std::uint8_t byte = 0;
    EXPECT_FALSE(missing.Read(&byte, 1));
    Core::DiskFile odd(path_.c_str(), 7);
    EXPECT_TRUE(odd.Fail());
    EXPECT_FALSE(odd.IsOpen());
}

using CoreTest::FileSizeLimit;

std::string ReadWhole(const std::string& path) {
    std::string text;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
        std::fclose(in);
    }
    return text;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The hidden files beside `path` whose names begin with its own: whatever a write of it left.
std::vector<std::string> LeftBeside(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string head = "." + file.filename().string();
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, head.size(), head) == 0) left.push_back(name);
    }
    return left;
}

void WriteWhole(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr) << path;
    std::fputs(text.c_str(), out);
    std::fclose(out);
}

TEST(ReplacingWriteNames, EveryWriteHasAHiddenTemporaryOfItsOwnBesideTheFile) {
    const std::string first = Core::DiskFile::PartialWritePath("Saves/slot");
    const std::string second = Core::DiskFile::PartialWritePath("Saves/slot");
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(path.compare(0, 11, "Saves/.slot"), 0);
        const std::string name = path.substr(6);
        EXPECT_TRUE(Core::DiskFile::IsPartialWriteName(name));
        EXPECT_TRUE(Core::DiskFile::IsPartialWriteNameOf(name, "slot"));
        for (const char* other : {"slo", "slot2", "lot", "", "Slot"})
            EXPECT_FALSE(Core::DiskFile::IsPartialWriteNameOf(name, other)) << other;
    }
    // The one temporary every write of a file went through before is still known as the file's.
    EXPECT_TRUE(Core::DiskFile::IsPartialWriteName(".slot.partial"));
    EXPECT_TRUE(Core::DiskFile::IsPartialWriteNameOf(".slot.partial", "slot"));
    for (const char* name : {"slot", "slot.partial", ".slot", ".partial", "..partial"}) {
        EXPECT_FALSE(Core::DiskFile::IsPartialWriteName(name)) << name;
    }
    // A temporary of another file that only begins alike is not the file's.
    for (const char* name : {".slot", ".slot.x.partial", ".slot.2.partial", ".slot.old.partial", ".slot..partial",
                             ".slot2.partial", ".slot.0123456789abcdef.partial.x", "slot.0123456789abcdef.partial"}) {
        EXPECT_FALSE(Core::DiskFile::IsPartialWriteNameOf(name, "slot")) << name;
    }
}

TEST_F(FileTest, AReplacingWriteTakesThePlaceOfTheFileOnlyWhenWhole) {
    {
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kWrite);
        out.Write("old", 3);
    }
    {
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kReplace);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Write("new!", 4));
        // Until it closes, the file holds what it held and the bytes wait beside it.
        EXPECT_EQ(ReadWhole(path_), "old");
        const std::string partial = out.GetPartialPath();
        EXPECT_TRUE(Exists(partial));
        EXPECT_EQ(LeftBeside(path_), std::vector<std::string>{partial});
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(Exists(partial));
    }
    EXPECT_EQ(ReadWhole(path_), "new!");
    EXPECT_TRUE(LeftBeside(path_).empty());
    // A missing file is made; the destructor closes as Close does.
    std::remove(path_.c_str());
    { Core::DiskFile(path_.c_str(), Core::DiskFile::kReplace).Write("made", 4); }
    EXPECT_EQ(ReadWhole(path_), "made");
    EXPECT_TRUE(LeftBeside(path_).empty());
}

TEST_F(FileTest, AReplacingWriteThatFailsHalfWayKeepsThePreviousFile) {
    const std::string previous(1000, 'a');
    {
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kWrite);
        out.Write(previous.data(), previous.size());
    }
    const std::string longer(100000, 'b');
    // The system refuses the bytes beyond 500: whether a write or the final flush sees it first,
    // the file stays as it was.
    {
        FileSizeLimit limit(500);
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kReplace);
        ASSERT_TRUE(out.IsOpen());
        out.Write(longer.data(), longer.size());
        EXPECT_FALSE(out.Close());
        EXPECT_TRUE(out.Fail());
    }
    EXPECT_EQ(ReadWhole(path_), previous);
    EXPECT_TRUE(LeftBeside(path_).empty());
    {
        FileSizeLimit limit(500);
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kReplace);
        out.Write(longer.data(), 400);   // buffered: only the flush at the close meets the limit
        out.Write(longer.data(), 400);
        EXPECT_FALSE(out.Close());
    }
    EXPECT_EQ(ReadWhole(path_), previous);
    EXPECT_TRUE(LeftBeside(path_).empty());
    // A writer that gives up half-way (the sticky failure) keeps it too, closed or destroyed.
    {
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kReplace);
        out.Write("half", 4);
        out.SetFailed();
    }
    EXPECT_EQ(ReadWhole(path_), previous);
    EXPECT_TRUE(LeftBeside(path_).empty());
    // A write whose rename is refused (a folder stands where the file would go) leaves nothing.
    const std::string folder = path_ + ".folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        Core::DiskFile out(folder.c_str(), Core::DiskFile::kReplace);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_TRUE(out.Write("file", 4));
        EXPECT_FALSE(out.Close());
    }
    EXPECT_TRUE(LeftBeside(folder).empty());
    EXPECT_EQ(rmdir(folder.c_str()), 0);
}

// A write killed half-way: a child process that opens a replacing write, writes, and ends without
// closing it.
void KillWriteHalfWay(const std::string& path) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* out = new Core::DiskFile(path.c_str(), Core::DiskFile::kReplace);
        out->Write("stray bytes of a killed write", 29);
        _exit(out->IsOpen() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// What killed writes leave, in the one name older writes shared or in names of their own, goes
// with the next write of the file; the temporary of a write still running stays its own.
TEST_F(FileTest, TheNextReplacingWriteRemovesTheTemporariesOfKilledWritesOnly) {
    WriteWhole(path_, "previous");
    KillWriteHalfWay(path_);
    WriteWhole("." + path_ + ".partial", "stray bytes of an older killed write");
    EXPECT_EQ(LeftBeside(path_).size(), 2u);
    EXPECT_EQ(ReadWhole(path_), "previous");
    // Another file's stray is not this file's.
    const std::string other = "other_" + path_;
    KillWriteHalfWay(other);
    ASSERT_EQ(LeftBeside(other).size(), 1u);

    Core::DiskFile running(path_.c_str(), Core::DiskFile::kReplace);
    ASSERT_TRUE(running.IsOpen());
    EXPECT_EQ(LeftBeside(path_), std::vector<std::string>{running.GetPartialPath()});
    {
        Core::DiskFile next(path_.c_str(), Core::DiskFile::kReplace);
        next.Write("next", 4);
        EXPECT_TRUE(next.Close());
    }
    EXPECT_EQ(ReadWhole(path_), "next");
    EXPECT_EQ(LeftBeside(path_), std::vector<std::string>{running.GetPartialPath()});
    running.Write("running", 7);
    EXPECT_TRUE(running.Close());
    EXPECT_EQ(ReadWhole(path_), "running");
    EXPECT_TRUE(LeftBeside(path_).empty());
    EXPECT_EQ(LeftBeside(other).size(), 1u);
    for (const std::string& name : LeftBeside(other)) std::remove(name.c_str());
}

// Two processes replace one file over and over, each with files of its own lengths; a third reads
// it meanwhile. Every read finds one writer's whole file: its mark, its length and every byte.
TEST_F(FileTest, TwoProcessesReplacingOneFileAtOnceLeaveOneWriterWholeFile) {
    constexpr int kWrites = 150;
    const auto contents = [](char mark, int write) {
        const std::size_t length = 3000 + static_cast<std::size_t>(write % 17) * 1500 + (mark == 'A' ? 0 : 700);
        std::string text(1, mark);
        text += std::to_string(length) + ":";
        text.append(length, mark);
        return text;
    };
    const auto isWhole = [](const std::string& text) {
        if (text.size() < 3 || (text[0] != 'A' && text[0] != 'B')) return false;
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) return false;
        const std::string length = text.substr(1, colon - 1);
        if (length.empty() || length.size() > 6 || length.find_first_not_of("0123456789") != std::string::npos)
            return false;
        if (text.size() != colon + 1 + std::stoul(length)) return false;
        return text.find_first_not_of(text[0], colon + 1) == std::string::npos;
    };
    WriteWhole(path_, contents('A', 0));
    pid_t writers[2] = {};
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            const char mark = w == 0 ? 'A' : 'B';
            bool allClosed = true;
            for (int write = 0; write < kWrites; ++write) {
                const std::string text = contents(mark, write);
                Core::DiskFile out(path_.c_str(), Core::DiskFile::kReplace);
                // In pieces, so that what the system is handed comes in many writes.
                for (std::size_t at = 0; at < text.size(); at += 1000)
                    out.Write(text.data() + at, std::min<std::size_t>(1000, text.size() - at));
                allClosed = out.Close() && allClosed;
            }
            _exit(allClosed ? 0 : 1);
        }
    }
    int reads = 0, broken = 0, running = 2;
    std::string example;
    while (running > 0) {
        const std::string text = ReadWhole(path_);
        ++reads;
        if (!isWhole(text)) {
            if (broken++ == 0) example = text.substr(0, 40);
        }
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write of one writer failed";
                writer = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(broken, 0) << "of " << reads << " reads, for example: " << example;
    const std::string last = ReadWhole(path_);
    EXPECT_TRUE(isWhole(last)) << last.substr(0, 40);
    EXPECT_TRUE(last == contents('A', kWrites - 1) || last == contents('B', kWrites - 1));
    EXPECT_TRUE(LeftBeside(path_).empty());
}

TEST_F(FileTest, ShortDiskReadFailsAndKeepsTheRest) {
    {
        Core::DiskFile out(path_.c_str(), Core::DiskFile::kWrite);
        out.WriteU8(0xAB);
    }
    Core::DiskFile in(path_.c_str(), Core::DiskFile::kRead);
    ASSERT_FALSE(in.Fail());
    EXPECT_EQ(in.Remaining(), 1u);
    std::uint32_t value = 5;
    EXPECT_FALSE(in.ReadU32(value));
    EXPECT_EQ(value, 5u);
    EXPECT_TRUE(in.Fail());
}

// A length written ahead of what it measures: the four bytes are written again in place, later
// writes go on at the end, and a place that was never written fails the file. A saved game is
// written replacing the old one, so both ways of writing a disk file rewrite.
TEST_F(FileTest, RewrittenValuesLandInPlaceOnDiskAndInMemory) {
    for (const Core::DiskFile::Mode mode : {Core::DiskFile::kWrite, Core::DiskFile::kReplace}) {
        SCOPED_TRACE(mode == Core::DiskFile::kWrite ? "write" : "replace");
        const std::vector<std::uint8_t> expected = {0x01, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB};
        Core::MemoryFile memory;
        {
            Core::DiskFile disk(path_.c_str(), mode);
            for (Core::File* file : {static_cast<Core::File*>(&memory), static_cast<Core::File*>(&disk)}) {
                file->WriteU8(0x01);
                const std::uint64_t at = file->WritePosition();
                EXPECT_EQ(at, 1u);
                file->WriteU32(0);
                file->WriteU8(0xAA);
                EXPECT_TRUE(file->RewriteU32(at, 0x12345678));
                file->WriteU8(0xBB);
                EXPECT_EQ(file->WritePosition(), expected.size());
                EXPECT_FALSE(file->Fail());
            }
            EXPECT_TRUE(disk.Close());
        }
        EXPECT_EQ(std::vector<std::uint8_t>(memory.GetData(), memory.GetData() + memory.GetSize()), expected);
        Core::DiskFile in(path_.c_str(), Core::DiskFile::kRead);
        std::vector<std::uint8_t> read(expected.size());
        ASSERT_TRUE(in.Read(read.data(), read.size()));
        EXPECT_EQ(read, expected);

        Core::MemoryFile beyond;
        beyond.WriteU8(1);
        EXPECT_FALSE(beyond.RewriteU32(0, 7));
        EXPECT_TRUE(beyond.Fail());
        Core::DiskFile reading(path_.c_str(), Core::DiskFile::kRead);
        EXPECT_FALSE(reading.RewriteU32(0, 7));
        EXPECT_TRUE(reading.Fail());
    }
}

}  // namespace
