// The README's "Your own level": its two scripts, taken out of the README itself so that what a
// newcomer copies is what runs here, loaded through the game's level factory in the running game,
// and played with the arrow keys: the man moves at the speed the README gives, the wall, the floor
// and the boulder stop him, nothing pulls him down, and the keys go down and are held as it says.
//
// The test runs beside a Resources folder of its own whose Scripts folder holds links to the
// shipped scripts: the README's factory is written under Scripts/OwnLevel (the shipped factory's
// link stays untouched) and its level script as Scripts/MyLevel.lua, the name the factory gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "Tavrin_GameRunner.h"
#include "core/Core_Report.h"
#include "game/Quorrin_MyGame.h"
#include "input/Input_Keyboard.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Paths.h"
#include "pal/PAL_Window.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Sprite.h"

namespace Quorrin {
namespace {

using Tavrin::testing::GameRunner;

constexpr const char* kSection = "## Your own level";
constexpr const char* kFactoryPath = "\\Resources\\Scripts\\OwnLevel\\LevelFactory.Lua";

// The example's figures, as its script sets them.
constexpr float kSpeed = 300.0f;           // units a second
constexpr float kWallX = 400.0f;
constexpr float kFloorY = -200.0f;
constexpr float kManHalfWidth = 20.0f;
constexpr float kManHalfHeight = 61.0f;
constexpr float kBoulderX = -300.0f;
constexpr float kBoulderHalf = 42.0f;
constexpr std::int32_t kWallId = 2;
constexpr std::int32_t kFloorId = 1;
// How far a contact may let a body into what it meets.
constexpr float kGive = 1.0f;
// How far the man moves in one frame at his speed.
constexpr float kFrameTravel = kSpeed / 60.0f;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a fresh file at `path`; a link there (a shipped script's) is replaced, not written through.
void WriteFresh(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The fenced Lua blocks of the README's section, by the path their first line names
// ("-- Resources/Scripts/<name>: ..."); what it adds to the end of a script ("-- Added to the end
// of Resources/Scripts/<name>: ...") under "+<name>".
std::map<std::string, std::string> ReadmeScripts() {
    const std::string readme = ReadText(std::string(TAVRIN_TEST_SOURCE_DIR) + "/README.md");
    std::map<std::string, std::string> scripts;
    const std::size_t start = readme.find(std::string("\n") + kSection + "\n");
    EXPECT_NE(start, std::string::npos) << "README.md has no section \"" << kSection << "\"";
    if (start == std::string::npos) return scripts;
    const std::size_t end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string open = "```lua\n", close = "\n```";
    for (std::size_t at = section.find(open); at != std::string::npos; at = section.find(open, at)) {
        at += open.size();
        const std::size_t stop = section.find(close, at);
        if (stop == std::string::npos) break;
        const std::string code = section.substr(at, stop - at) + "\n";
        at = stop + close.size();
        const std::string prefix = "-- Resources/Scripts/";
        const std::string addition = "-- Added to the end of Resources/Scripts/";
        if (code.compare(0, addition.size(), addition) == 0) {
            const std::size_t nameEnd = code.find_first_of(": \n", addition.size());
            scripts["+" + code.substr(addition.size(), nameEnd - addition.size())] += code;
            continue;
        }
        if (code.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t nameEnd = code.find_first_of(": \n", prefix.size());
        scripts[code.substr(prefix.size(), nameEnd - prefix.size())] = code;
    }
    return scripts;
}

class OwnLevel : public ::testing::Test {
protected:
    void SetUp() override {
        PAL::SetMessageBoxHook([this](const PAL::MessageBoxRequest& request) {
            boxes_.push_back(request.caption);
            return 0;
        });
        previous_ = Core::SetReportCapture(
            [this](Core::Severity severity, const std::string& source, const std::string& message) {
                reports_.push_back({severity, source, message});
            });
        scripts_ = ReadmeScripts();
        ASSERT_EQ(scripts_.size(), 3u) << "the section shows the factory, the level script and a step further";
        ASSERT_EQ(scripts_.count("+MyLevel.lua"), 1u);
        ASSERT_EQ(scripts_.count("LevelFactory.Lua"), 1u);
        ASSERT_EQ(scripts_.count("MyLevel.lua"), 1u);
        WriteFresh(Scripts() + "/OwnLevel/LevelFactory.Lua", scripts_["LevelFactory.Lua"]);
    }
    void TearDown() override {
        runner_.reset();
        Core::SetReportCapture(std::move(previous_));
        PAL::SetMessageBoxHook(nullptr);
    }

    static std::string Scripts() { return std::string(PAL::GetExecutableDirectory()) + "/Resources/Scripts"; }

    // The game as the program makes it, over the README's factory, through its first frame.
    void Start(const std::string& levelScript) {
        WriteFresh(Scripts() + "/MyLevel.lua", levelScript);
        runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) {
            return testing::MakeShippedGame(kFactoryPath);
        });
        runner_->SetDrawing(false);
        runner_->RunFrame();
    }

    // `frames` frames with `keys` held (none: nothing held), going down in the first of them unless
    // `fresh` is false (they were held in the frame before).
    void Hold(const std::vector<int>& keys, int frames, bool fresh = true) {
        keysHeld_ = keys;
        std::vector<Tavrin::ReplayFrame> input;
        for (int i = 0; i < frames; ++i) {
            Tavrin::ReplayFrame frame = runner_->InputFrame(keys);
            if (i > 0 || !fresh) {
                for (Input::KeyRecord& record : frame.keyRecords) record.triggered = record.down = false;
            }
            input.push_back(frame);
        }
        runner_->PlayInput(std::move(input));
        runner_->RunFrames(frames);
    }

    // With the key towards it held for 30 more frames, the man's edge (`edge`) stays at `face`: never
    // more than a contact's give into it, and never further from it than one frame's travel (he is
    // driven into it every frame and bounces back); `away` is the side he would bounce to (-1, +1).
    template <class Edge>
    void ExpectHeld(const char* what, Edge edge, float face, float away) {
        const std::vector<int> keys = keysHeld_;
        for (int i = 0; i < 30; ++i) {
            const float into = (face - edge()) * away;   // positive: inside what he meets
            EXPECT_LE(into, kGive) << what << ", frame " << i;
            EXPECT_LE(-into, kFrameTravel) << what << ", frame " << i;
            Hold(keys, 1, false);
        }
    }
    // Whether `touching` holds after one of the next two frames with `keys` held.
    template <class Condition>
    bool TouchedInTheNextFrames(const std::vector<int>& keys, Condition touching) {
        for (int i = 0; i < 2; ++i) {
            Hold(keys, 1, false);
            if (touching()) return true;
        }
        return false;
    }

    Tavrin::Sprite* Find(const char* name) const { return Tavrin::FindObject<Tavrin::Sprite>(name); }
    float X(const char* name) const { return Find(name)->GetPositionValue().x; }
    float Y(const char* name) const { return Find(name)->GetPositionValue().y; }

    struct Reported {
        Core::Severity severity;
        std::string source;
        std::string message;
    };
    // The messages of the reports of `severity`.
    std::vector<std::string> Messages(Core::Severity severity) const {
        std::vector<std::string> messages;
        for (const Reported& report : reports_)
            if (report.severity == severity) messages.push_back(report.message);
        return messages;
    }
    // The README's level script with `line` added as the first line of the function `function`.
    std::string WithLine(const std::string& function, const std::string& line) {
        std::string script = scripts_["MyLevel.lua"];
        const std::string head = "function " + function + "(";
        const std::size_t at = script.find(head);
        EXPECT_NE(at, std::string::npos) << head;
        if (at != std::string::npos) script.insert(script.find('\n', at) + 1, "    " + line + "\n");
        return script;
    }
    // The line of `script` that holds `text`, counted from 1.
    static int LineOf(const std::string& script, const std::string& text) {
        const std::size_t at = script.find(text);
        return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(script.begin(), script.begin() + at, '\n'));
    }
    std::map<std::string, std::string> scripts_;
    std::unique_ptr<GameRunner> runner_;
    std::vector<int> keysHeld_;
    std::vector<std::string> boxes_;
    std::vector<Reported> reports_;
    Core::ReportCapture previous_;
};

TEST_F(OwnLevel, TheReadmesLevelRunsAndItsManIsStoppedByTheWallTheBoulderAndTheFloor) {
    Start(scripts_["MyLevel.lua"]);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    EXPECT_EQ(runner_->GetLevel()->GetNameValue(), "mine");
    EXPECT_EQ(runner_->GetGame().GetCurrentLevelIndexValue(), 0u);
    ASSERT_NE(Find("man"), nullptr);
    ASSERT_NE(Find("boulder"), nullptr);
    EXPECT_TRUE(reports_.empty());
    const float startX = X("man"), startY = Y("man");
    EXPECT_EQ(startX, 0.0f);

    // Nothing held: he stays where he stands, on the floor; no gravity pulls him through it or
    // makes him sink.
    Hold({}, 30);
    EXPECT_NEAR(X("man"), startX, 0.01f);
    EXPECT_NEAR(Y("man"), startY, 0.5f);

    {
        SCOPED_TRACE("right, at the speed the README gives, then against the wall");
        Hold({Input::kKeyRight}, 30);
        // Half a second at 300 units a second; the frame that sets the velocity moves him too.
        EXPECT_NEAR(X("man") - startX, kSpeed * 0.5f, kFrameTravel);
        Hold({Input::kKeyRight}, 90);
        ExpectHeld("the wall", [&] { return X("man") + kManHalfWidth; }, kWallX, -1.0f);
        EXPECT_TRUE(TouchedInTheNextFrames({Input::kKeyRight}, [&] {
            return Find("man")->GetCollisionInfo().IsCollidedWithLineSegment(kWallId);
        }));
    }
    {
        SCOPED_TRACE("left, against the boulder, which reddens once he has touched it");
        EXPECT_EQ(Find("boulder")->GetColorValue().g, 1.0f);
        Hold({Input::kKeyLeft}, 200);
        ExpectHeld("the boulder", [&] { return X("man") - kManHalfWidth; }, kBoulderX + kBoulderHalf, 1.0f);
        EXPECT_TRUE(TouchedInTheNextFrames({Input::kKeyLeft}, [&] {
            return Find("man")->GetCollisionInfo().IsCollidedWithSprite("boulder", true);
        }));
        EXPECT_EQ(X("boulder"), kBoulderX);
        EXPECT_EQ(Find("boulder")->GetColorValue().g, 0.5f);
        const float atBoulder = X("man");
        Hold({Input::kKeyRight}, 20);
        EXPECT_GT(X("man"), atBoulder + 50.0f);
        EXPECT_EQ(Find("boulder")->GetColorValue().g, 0.5f);
    }
    {
        SCOPED_TRACE("up, and he stays up: the level has no gravity");
        Hold({Input::kKeyUp}, 12);
        const float up = Y("man");
        EXPECT_NEAR(up - startY, kSpeed * 0.2f, kFrameTravel);
        Hold({}, 60);
        EXPECT_NEAR(Y("man"), up, 0.01f);
    }
    {
        SCOPED_TRACE("down, onto the floor and no further");
        Hold({Input::kKeyDown}, 60);
        ExpectHeld("the floor", [&] { return Y("man") - kManHalfHeight; }, kFloorY, 1.0f);
        EXPECT_TRUE(TouchedInTheNextFrames({Input::kKeyDown}, [&] {
            return Find("man")->GetCollisionInfo().IsCollidedWithLineSegment(kFloorId);
        }));
    }
    {
        SCOPED_TRACE("Space turns him round once a press, however long it is held");
        EXPECT_FALSE(Find("man")->GetFlipHorizontalValue());
        Hold({Input::kKeySpace}, 10);
        EXPECT_TRUE(Find("man")->GetFlipHorizontalValue());
        Hold({}, 2);
        Hold({Input::kKeySpace}, 1);
        EXPECT_FALSE(Find("man")->GetFlipHorizontalValue());
    }
    // The floor and the wall are drawn as white lines: the wall's at (400, 0), one unit a pixel
    // from the centre of the 1280 x 768 picture.
    runner_->SetDrawing(true);
    runner_->RunFrame();
    const std::vector<std::uint8_t> picture = runner_->ReadPicture();
    const std::size_t wall = (384u * 1280u + 640u + 400u) * 3u;
    ASSERT_GT(picture.size(), wall + 2);
    EXPECT_GT(picture[wall] + picture[wall + 1] + picture[wall + 2], 3 * 100);
    runner_->Screenshot("own_level");
    EXPECT_TRUE(PAL::PumpMessages());
    Hold({Input::kKeyEscape}, 1);
    EXPECT_FALSE(PAL::PumpMessages()) << "Escape ends the program";
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(boxes_.empty());
}

// What the README says of a level script that fails: no level, the failure named, and with no main
// menu to fall back to, a "Script Error" box and status 1.
// The README's step further: gravity holds the man on the floor and brings him down from a jump,
// the caption shows, and falling off the floor makes the level again.
TEST_F(OwnLevel, TheStepFurtherFallsJumpsShowsItsCaptionAndRestarts) {
    Start(scripts_["MyLevel.lua"] + scripts_["+MyLevel.lua"]);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    ASSERT_NE(Find("man"), nullptr);
    EXPECT_NE(Tavrin::FindObject<Tavrin::GameObject>("caption"), nullptr);
    EXPECT_TRUE(reports_.empty());
    const float startY = Y("man");
    // Under gravity he stands on the floor: no sinking through it, no rising off it.
    Hold({}, 60);
    EXPECT_NEAR(Y("man") - kManHalfHeight, kFloorY, kGive);
    // A jump at 675 units a second under 1,500 units/s² rises 150 in 0.45 s and is back in 0.9 s.
    Hold({Input::kKeySpace}, 1);
    Hold({}, 26);
    EXPECT_GT(Y("man") - startY, 130.0f);
    Hold({}, 60);
    EXPECT_NEAR(Y("man") - kManHalfHeight, kFloorY, kGive);
    // Standing, he meets the floor at every step: presses one step apart after a landing both jump.
    for (const int later : {0, 1}) {
        Hold({}, later);
        Hold({Input::kKeySpace}, 1);
        Hold({}, 26);
        EXPECT_GT(Y("man") - startY, 130.0f) << "pressed " << later << " step(s) later after a landing";
        Hold({}, 60);
        EXPECT_NEAR(Y("man") - kManHalfHeight, kFloorY, kGive);
    }
    // Left to the boulder, over it with a jump, and off the floor's left end: he falls, and below
    // -600 the level is made again, the man at his start.
    Hold({Input::kKeyLeft}, 60);
    EXPECT_NEAR(X("man") - kManHalfWidth, kBoulderX + kBoulderHalf, kFrameTravel);
    // A run-up of 75, then the jump: 0.9 s in the air carry him 270 on, over the boulder's 84.
    Hold({Input::kKeyRight}, 15);
    Hold({Input::kKeyLeft, Input::kKeySpace}, 1);
    Hold({Input::kKeyLeft}, 60, false);
    EXPECT_LT(X("man"), kBoulderX - kBoulderHalf - kManHalfWidth);
    bool restarted = false;
    for (int frame = 0; frame < 120 && !restarted; ++frame) {
        Hold({Input::kKeyLeft}, 1, false);
        // Made again, he stands at 0 (and Left, held through the restart, walks him on).
        restarted = Find("man") && X("man") > -100.0f;
    }
    EXPECT_TRUE(restarted);
    ASSERT_NE(Find("man"), nullptr);
    EXPECT_NEAR(X("man"), 0.0f, kFrameTravel + kGive);
    Hold({}, 30);
    EXPECT_NEAR(Y("man") - kManHalfHeight, kFloorY, kGive);
    EXPECT_TRUE(reports_.empty());
    runner_->SetDrawing(true);
    runner_->RunFrame();
    runner_->Screenshot("own_level_step_further");
}

// The one box says why, naming the file as it lies in the clone, with "/" throughout.
TEST_F(OwnLevel, AConstructorThatRaisesAnErrorEndsTheProgramWithStatusOne) {
    const std::string broken = WithLine("Constructor", "error('no floor here')");
    Start(broken);
    runner_->RunFrames(3);
    EXPECT_EQ(runner_->GetLevel(), nullptr);
    ASSERT_FALSE(reports_.empty());
    EXPECT_EQ(reports_.front().severity, Core::Severity::kError);
    EXPECT_EQ(reports_.back().severity, Core::Severity::kFatal);
    EXPECT_EQ(reports_.back().source, "Script Error");
    EXPECT_EQ(PAL::GetQuitStatus(), 1);
    const std::vector<std::string> boxes = Messages(Core::Severity::kFatal);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The level factory made no level.\nMyLevel.lua: Constructor: Resources/Scripts/MyLevel.lua:" +
                            std::to_string(LineOf(broken, "error('no floor here')")) + ": no floor here");
}

// A level script that cannot be read: one box, saying both that there is no level and why.
TEST_F(OwnLevel, ADamagedOrMissingLevelScriptIsOneBoxThatSaysWhy) {
    struct Case {
        const char* what;
        bool missing;
        std::string expected;   // the box's reason
    };
    const std::string damaged = WithLine("Constructor", "local x = = 1");
    const Case cases[] = {
        {"damaged", false,
         "Resources/Scripts/MyLevel.lua is damaged: Resources/Scripts/MyLevel.lua:" +
             std::to_string(LineOf(damaged, "local x = = 1")) + ": unexpected symbol near '='"},
        {"missing", true, "Resources/Scripts/MyLevel.lua is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports_.clear();
        WriteFresh(Scripts() + "/MyLevel.lua", damaged);
        if (c.missing) std::filesystem::remove(Scripts() + "/MyLevel.lua");
        runner_ = std::make_unique<GameRunner>([](const Engine::ApplicationSettings&) {
            return testing::MakeShippedGame(kFactoryPath);
        });
        runner_->SetDrawing(false);
        runner_->RunFrames(3);
        EXPECT_EQ(runner_->GetLevel(), nullptr);
        EXPECT_EQ(PAL::GetQuitStatus(), 1);
        const std::vector<std::string> boxes = Messages(Core::Severity::kFatal);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The level factory made no level.\n" + c.expected);
        runner_.reset();
    }
}

// An error at every frame of Update: one line for the failing place over 100 frames, and one more
// with the count as the level ends.
TEST_F(OwnLevel, AnErrorInUpdateIsNamedOnceWithItsCount) {
    const std::string broken = WithLine("Update", "man:Jump()");
    Start(broken);
    ASSERT_NE(runner_->GetLevel(), nullptr);
    runner_->RunFrames(100);
    const std::string place = "MyLevel.lua: Update: Resources/Scripts/MyLevel.lua:" + std::to_string(LineOf(broken, "man:Jump()"));
    std::vector<std::string> lines = Messages(Core::Severity::kError);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(place + ": attempt to call method 'Jump'", 0), 0u) << lines[0];
    runner_->GetGame().RestartLevelValue();
    runner_->RunFrame();
    lines = Messages(Core::Severity::kError);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], place + ": the same error 100 times in all");
}

}  // namespace
}  // namespace Quorrin
