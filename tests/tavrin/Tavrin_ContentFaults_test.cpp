// Content the game cannot use says so: every missing or damaged file is named on the standard
// error stream (once, however often it is asked for), a picture that cannot be read is drawn as
// the renderer's placeholder pattern, a level without its ground fails to load, and a file that
// asks for absurd amounts is refused at once.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TavrinTestSupport.h"
#include "Tavrin_LevelTestSupport.h"
#include "core/Core_ContentFault.h"
#include "core/Core_File.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_ScriptEngine.h"
#include "renderer/Renderer_ITexture.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ParticleSystem.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_SpriteAnimation.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Tavrin::testing {
namespace {

constexpr const char* kFolder = "ContentFaults";

// Resources/ContentFaults beside the test program, where the damaged files are written.
std::string FolderPath() {
    const std::string resources = std::string(PAL::GetExecutableDirectory()) + "/Resources";
    mkdir(resources.c_str(), 0755);
    const std::string folder = resources + "/" + kFolder;
    mkdir(folder.c_str(), 0755);
    return folder;
}

// The content path a script would write for `name` in that folder.
Core::String ContentPath(const std::string& name) { return Core::String(("Resources\\" + std::string(kFolder) + "\\" + name).c_str()); }

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(FolderPath() + "/" + name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string Garbage(const std::string& start) {
    std::string bytes = start;
    for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i * 37 + 11);
    return bytes;
}

class ContentFaults : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        FolderPath();
        Core::ForgetReportedContentFaults();
        previous_ = Core::SetContentFaultListener([this](const std::string& path, const std::string&) { heard_.push_back(path); });
    }
    void TearDown() override {
        Core::SetContentFaultListener(std::move(previous_));
        GameFixture::TearDown();
    }
    // Runs `load` with the standard error stream captured, and answers what was written.
    static std::string ErrorsOf(const std::function<void()>& load) {
        ::testing::internal::CaptureStderr();
        load();
        return ::testing::internal::GetCapturedStderr();
    }
    bool Heard(const std::string& name) const {
        for (const std::string& path : heard_)
            if (path.find(name) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> heard_;
    Core::ContentFaultListener previous_;
};

bool IsPlaceholder(const Core::RefPtr<Renderer::ITexture>& texture) {
    return texture && texture->GetWidth() == 256 && texture->GetHeight() == 256;
}

// A map of 4 x 3 tiles of 32 pixels, each showing sheet tile (8, 0), over the sheet `sheet`:
// where the pattern stands in, that tile's texels are greys 128 to 143.
constexpr int kMapColumns = 4, kMapRows = 3, kMapTileSize = 32;

Core::RefPtr<TileMap> MapOverSheet(const std::string& sheet) {
    std::string text = "Col4\nRow3\nTsize32\nDefinitions:0\n\nCells count:12\n";
    for (int column = 0; column < kMapColumns; ++column)
        for (int row = 0; row < kMapRows; ++row) text += "(" + std::to_string(column) + "," + std::to_string(row) + ",8,0)\n";
    WriteFile("over_" + sheet + ".tmap", text);
    Core::RefPtr<TileBank> bank(TAV_NEW TileBank(ContentPath(sheet)));
    Core::RefPtr<TileMap> map(TAV_NEW TileMap());
    EXPECT_TRUE(map->Initialize(kMapColumns, kMapRows, bank.Get(), ContentPath("over_" + sheet + ".tmap")));
    return map;
}

// One row per kind of content: the file (written damaged, or left missing), how the game loads
// it, and what the game does instead. Each names the file on the error stream.
TEST_F(ContentFaults, EveryMissingOrDamagedFileIsNamedAndTheGameGoesOn) {
    struct Row {
        const char* file;
        std::string bytes;   // empty: the file is missing
        std::function<void(const std::string& file)> load;
    };
    const auto picture = [](const std::string& file) {
        SpriteAnimation animation(ContentPath(file), 1, 1, 1, 0.1f);
        ASSERT_TRUE(animation.GetEngineAnimation()) << file;
        EXPECT_TRUE(IsPlaceholder(animation.GetEngineAnimation()->GetTexture())) << file;
    };
    const auto sound = [this](const std::string& file) {
        const std::string path = FolderPath() + "/" + file;
        Core::RefPtr<Sound> made(TAV_NEW Sound(Core::String(path.c_str()), 0, 10.0f, false, 0.0f, false));
        EXPECT_EQ(made->GetSoundData(), nullptr) << file;
        EXPECT_FALSE(made->PlayValue(false)) << file;
        layer_->AddGameObjectValue(made.Get());
    };
    const auto tiles = [](const std::string& file) {
        TileBank bank(ContentPath(file));
        ASSERT_TRUE(bank.GetEngineBank()) << file;
        EXPECT_TRUE(IsPlaceholder(bank.GetEngineBank()->GetTexture())) << file;
    };
    // The tile size comes from the map file, not from a sixteenth of the pattern's width.
    const auto mapSheet = [](const std::string& file) {
        Core::RefPtr<TileMap> map = MapOverSheet(file);
        ASSERT_TRUE(map->GetMapNode()) << file;
        EXPECT_TRUE(IsPlaceholder(map->GetMapNode()->GetTileBank()->GetTexture())) << file;
        EXPECT_EQ(map->GetMapNode()->GetTileSize(), kMapTileSize) << file;
        const Math::Box& box = map->GetMapNode()->GetMapBox();
        float least = box.corners[0].x, most = box.corners[0].x;
        for (const Math::Vector3& corner : box.corners) {
            least = std::min(least, corner.x);
            most = std::max(most, corner.x);
        }
        EXPECT_EQ(most - least, kMapColumns * kMapTileSize) << file;
        EXPECT_TRUE(map->IsTileVisibleValue(kMapColumns - 1, kMapRows - 1)) << file;
    };
    const auto ground = [this](const std::string& file) {
        EXPECT_FALSE(layer_->ReadStaticCollisionFile(ContentPath(file))) << file;
    };
    const std::vector<Row> rows = {
        {"gone.png", "", picture},
        {"torn.png", Garbage("\x89PNG\r\n\x1a\n"), picture},
        {"torn.bmp", Garbage("BM"), picture},
        {"gone.ogg", "", sound},
        {"torn.ogg", Garbage("OggS"), sound},
        {"torn.wav", Garbage("RIFF\x10\0\0\0WAVEfmt "), sound},
        {"gone_tiles.png", "", tiles},
        {"torn_tiles.png", Garbage("\x89PNG\r\n\x1a\n"), tiles},
        {"gone_map_sheet.png", "", mapSheet},
        {"torn_map_sheet.png", Garbage("\x89PNG\r\n\x1a\n"), mapSheet},
        {"gone_static.txt", "", ground},
        {"torn_static.txt", "Segments count:99999999\n(1,2)-(x", ground},
    };
    for (const Row& row : rows) {
        if (row.bytes.empty()) std::remove((FolderPath() + "/" + row.file).c_str());
        else WriteFile(row.file, row.bytes);
        heard_.clear();
        const std::string errors = ErrorsOf([&] { row.load(row.file); });
        EXPECT_NE(errors.find(row.file), std::string::npos) << row.file << ": " << errors;
        EXPECT_TRUE(Heard(row.file)) << row.file;
    }
    // Asked for again (a level restarted, an object cloned): the report is heard, the stream
    // is not written again.
    heard_.clear();
    const std::string again = ErrorsOf([&] { rows.front().load(rows.front().file); });
    EXPECT_TRUE(Heard(rows.front().file));
    EXPECT_EQ(again.find(rows.front().file), std::string::npos) << again;
    runner_->RunFrames(2);
}

// A particle system saved in a game whose file asks for 10^8 particles: the saved game is refused
// at once, naming the file, and the level goes on.
TEST_F(ContentFaults, ASavedParticleSystemAskingForAHundredMillionParticlesIsRefused) {
    Core::RefPtr<ParticleSystem> sparks(
        TAV_NEW ParticleSystem("Resources\\ParticleSystems\\Spark.png", 3, 10.0f, Math::Vector2D(0.0f, -1.0f)));
    ASSERT_TRUE(layer_->AddGameObjectValue(sparks.Get()));
    runner_->RunFrame();
    ASSERT_TRUE(GetGame().RequestSave("many_particles"));
    runner_->RunFrame();
    const std::string path = GetGame().GetSavesFolder() + "/many_particles";
    std::string bytes = ReadFile(path);
    // The node record follows the texture's name: its length, "Spark.png", then the count.
    const std::size_t name = bytes.find("Spark.png");
    ASSERT_NE(name, std::string::npos);
    const std::size_t count = name + std::strlen("Spark.png");
    std::int32_t written = 0;
    std::memcpy(&written, &bytes[count], sizeof written);
    ASSERT_EQ(written, 3);
    const std::int32_t asked = 100000000;
    std::memcpy(&bytes[count], &asked, sizeof asked);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    ASSERT_TRUE(GetGame().RequestLoad("many_particles"));
    const std::string errors = ErrorsOf([&] { runner_->RunFrame(); });
    EXPECT_EQ(GetGame().GetLastLoadResult(), Game::kLoadRefused);
    EXPECT_NE(errors.find("many_particles"), std::string::npos) << errors;
    runner_->RunFrame();
    ASSERT_NE(runner_->GetLevel(), nullptr);
    std::vector<GameObject*> objects;
    layer_->GetObjectsValue(objects);
    EXPECT_EQ(objects.size(), 1u);
}

// The node record's reader, which the particle classes keep to themselves.
struct NodeReader : ParticleSystemBase {
    using ParticleSystemBase::NodeRecord;
    using ParticleSystemBase::ReadNodeRecord;
};

// Whatever else it holds, a record may not ask for more particles than a script may make.
TEST_F(ContentFaults, AParticleRecordAboveTheCapIsRefusedEvenWhenItsBytesAreThere) {
    for (const std::int32_t count : {ParticleSystemBase::kMaxParticleCount, ParticleSystemBase::kMaxParticleCount + 1}) {
        Core::MemoryFile file;
        file.WriteI32(0);   // no texture name
        file.WriteI32(count);
        const std::vector<float> records(static_cast<std::size_t>(count) * 10, 0.5f);
        file.Write(records.data(), records.size() * sizeof(float));
        file.WriteF32(10.0f);
        file.WriteI32(6);
        file.WriteI32(7);
        file.WriteU8(0);
        file.WriteU8(1);
        NodeReader::NodeRecord record;
        EXPECT_EQ(NodeReader::ReadNodeRecord(file, record), count <= ParticleSystemBase::kMaxParticleCount) << count;
    }
}

// A picture that cannot be read is drawn: the 256 x 256 pattern whose pixel at row i, column j
// is grey (i XOR j), one texel to one pixel here.
TEST_F(ContentFaults, AMissingPictureIsDrawnAsThePlaceholderPattern) {
    std::remove((FolderPath() + "/nowhere.png").c_str());
    Core::RefPtr<Sprite> sprite(TAV_NEW Sprite());
    sprite->SetAnimations({Core::RefPtr<SpriteAnimation>(TAV_NEW SpriteAnimation(ContentPath("nowhere.png"), 1, 1, 1, 0.1f))});
    ASSERT_TRUE(layer_->AddGameObjectValue(sprite.Get()));
    runner_->RunFrames(2);
    EXPECT_FALSE(runner_->Screenshot("content_fault_placeholder").empty());
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_FALSE(picture.empty());
    const auto grey = [&](int x, int y) -> int {
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * GameRunner::kWidth + static_cast<std::size_t>(x)) * 3];
        return p[0] == p[1] && p[1] == p[2] ? p[0] : -1;
    };
    // A window of 32 x 32 pixels at the centre must be the pattern at some offset: with the rows
    // of the picture running one way or the other, its value at (x, y) is (i0 -+ y) XOR (j0 + x).
    const int left = GameRunner::kWidth / 2 - 16, top = GameRunner::kHeight / 2 - 16;
    bool found = false;
    for (int rowStep : {1, -1}) {
        for (int i0 = 0; i0 < 256 && !found; ++i0) {
            for (int j0 = 0; j0 < 256 && !found; ++j0) {
                bool all = true;
                for (int y = 0; y < 32 && all; ++y)
                    for (int x = 0; x < 32 && all; ++x)
                        all = grey(left + x, top + y) == (((i0 + rowStep * y) & 255) ^ ((j0 + x) & 255));
                found = all;
            }
        }
    }
    EXPECT_TRUE(found) << "centre pixel " << grey(GameRunner::kWidth / 2, GameRunner::kHeight / 2);
}

// A tile map whose sheet is missing draws the pattern over exactly its cells: 4 x 3 tiles of the
// map file's 32 pixels, not of the pattern's 16.
TEST_F(ContentFaults, AMissingTileSheetDrawsThePlaceholderAtTheMapsTileSize) {
    std::remove((FolderPath() + "/no_sheet.png").c_str());
    Core::RefPtr<TileMap> map;
    const std::string errors = ErrorsOf([&] { map = MapOverSheet("no_sheet.png"); });
    EXPECT_NE(errors.find("no_sheet.png"), std::string::npos) << errors;
    ASSERT_TRUE(layer_->AddGameObjectValue(map.Get()));
    runner_->RunFrames(2);
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    ASSERT_FALSE(picture.empty());
    int left = GameRunner::kWidth, right = -1, top = GameRunner::kHeight, bottom = -1, count = 0;
    for (int y = 0; y < GameRunner::kHeight; ++y) {
        for (int x = 0; x < GameRunner::kWidth; ++x) {
            const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * GameRunner::kWidth + static_cast<std::size_t>(x)) * 3];
            if (p[0] != p[1] || p[1] != p[2] || p[0] < 128 || p[0] > 143) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            ++count;
        }
    }
    EXPECT_EQ(right - left + 1, kMapColumns * kMapTileSize);
    EXPECT_EQ(bottom - top + 1, kMapRows * kMapTileSize);
    // The whole rectangle is the pattern, not a frame of it.
    EXPECT_EQ(count, kMapColumns * kMapTileSize * kMapRows * kMapTileSize);
}

// A level whose script reads a static-collision file that is not there fails to load by result,
// and the file is named: its players would fall through the floor.
TEST_F(ContentFaults, ALevelWhoseGroundIsMissingFailsToLoadAndNamesTheFile) {
    std::remove((FolderPath() + "/no_ground.txt").c_str());
    lua_State* L = GetMainLuaState();
    LuaBinding<Layer>::Register(L);
    LuaBinding<Level>::Register(L);
    WriteScript("ContentFaults_NoGround.lua",
                "function Constructor()\n"
                "  local layer = Layer(0)\n"
                "  self:AddLayer(layer)\n"
                "  layer:SetCollisionProperties({X = -100, Y = -100}, 200, 200)\n"
                "  layer:ReadInformation_StaticCollision('Resources\\\\ContentFaults\\\\no_ground.txt')\n"
                "  built = true\n"
                "end\n");
    Core::RefPtr<Level> level(TAV_NEW Level());
    level->SetScriptNameValue("ContentFaults_NoGround.lua");
    bool loaded = true;
    const std::string errors = ErrorsOf([&] { loaded = level->RunScriptValue(); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(errors.find("no_ground.txt"), std::string::npos) << errors;

    // A level script that is not there fails the same way, and is named.
    Core::RefPtr<Level> nothing(TAV_NEW Level());
    nothing->SetScriptNameValue("ContentFaults_Deleted.lua");
    std::remove((ScriptsFolder() + "/ContentFaults_Deleted.lua").c_str());
    const std::string missing = ErrorsOf([&] { loaded = nothing->RunScriptValue(); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(missing.find("ContentFaults_Deleted.lua"), std::string::npos) << missing;
}

}  // namespace
}  // namespace Tavrin::testing
