// What changes how the world looks: story panels and in-level quotes that fade by region, the
// quote screen's Enter, fog, hidden objects and backgrounds by the active character, and the
// enemies' waking, turning and pacing; and that the cameras, markers, hit zones and checkpoints of
// the levels each look for the character of their own class.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Quorrin_WorldTestSupport.h"
#include "engine/Engine_BitmapFont.h"
#include "game/Quorrin_Backgrounds.h"
#include "game/Quorrin_CharacterMarker.h"
#include "game/Quorrin_Checkpoint.h"
#include "game/Quorrin_Cameras.h"
#include "game/Quorrin_HiddenObject.h"
#include "game/Quorrin_HitZone.h"
#include "game/Quorrin_InLevelQuote.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_QuoteClass.h"
#include "game/Quorrin_StoryPanel.h"
#include "game/Quorrin_Enemies.h"
#include "game/Quorrin_LevelProps.h"
#include "input/Input_Keyboard.h"
#include "tavrin/Tavrin_Text.h"

namespace Quorrin::testing {
namespace {

using Maker = std::function<Tavrin::GameObject*(WorldFixture&)>;

// A story or control panel of the design class `className`.
Maker MakePanel(const char* className) {
    // The lambda keeps only the pointer className, so callers must pass a string that outlives the
    // Maker. The string literals in the tables below do.
    return [className](WorldFixture& fixture) -> Tavrin::GameObject* {
        return fixture.PlaceNamed<StoryPanel>(className, "panel", 0.0f, 0.0f, false);
    };
}
// A quote of the design class `className`, with a node that shows text in the shipped default font.
Maker MakeQuote(const char* className) {
    // The quote is looked at before it is initialised, because PlaceNamed may give null; the null
    // is handed on and the caller decides. The starting text "set by the level" matches none of
    // the lines expected further down, so a quote that shows its own line must have written it
    // itself.
    return [className](WorldFixture& fixture) -> Tavrin::GameObject* {
        InLevelQuote* quote = fixture.PlaceNamed<InLevelQuote>(className, "quote", 0.0f, 0.0f, false);
        if (quote) quote->Initialize("set by the level", Engine::BitmapFont::GetDefaultFontPath());
        return quote;
    };
}

// ---- regions ----

struct RegionCase {
    // Used as the suffix of the generated test's name, so it must be unique in the table and made
    // of letters, digits or underscores only.
    const char* label;
    Maker make;
    // Inside and outside need not lie at the same bound. Story goes from 255 to 254 and probes its
    // left bound alone, while Story2 is entered at 1376 and left at 1900, which covers both ends.
    // The rows with y -261 and -262 hold x still and probe a vertical bound.
    float insideX, insideY;
    float outsideX, outsideY;   // just outside: on a bound, which counts as outside
};

// Building this table creates only the makers, no game objects: a panel or quote comes into being
// when a test calls make with its own running fixture.
const RegionCase kRegionCases[] = {
    {"Story", MakePanel("Story_Class"), 255.0f, 0.0f, 254.0f, 0.0f},
    {"copy1Story", MakePanel("copy1Story_Class"), 758.0f, 0.0f, 759.0f, 0.0f},
    {"Story2", MakePanel("Story2_Class"), 1376.0f, 0.0f, 1900.0f, 0.0f},
    {"Story3", MakePanel("Story3_Class"), 3075.0f, 0.0f, 3074.0f, 0.0f},
    {"Story4", MakePanel("Story4_Class"), 4946.0f, 0.0f, 4947.0f, 0.0f},
    {"Story5", MakePanel("Story5_Class"), -799.0f, 0.0f, -340.0f, 0.0f},
    {"Story6", MakePanel("Story6_Class"), 1807.0f, 0.0f, 2300.0f, 0.0f},
    {"Story7", MakePanel("Story7_Class"), 3700.0f, -261.0f, 3700.0f, -262.0f},
    {"Story8", MakePanel("Story8_Class"), -201.0f, 0.0f, -800.0f, 0.0f},
    {"Story9", MakePanel("Story9_Class"), 1401.0f, 0.0f, 1850.0f, 0.0f},
    // No right bound.
    {"Story10", MakePanel("Story10_Class"), 100000.0f, -147.0f, 100000.0f, -148.0f},
    {"Story12", MakePanel("Story12_Class"), 551.0f, 0.0f, 800.0f, 0.0f},
    {"Story13", MakePanel("Story13_Class"), 1599.0f, 0.0f, 1350.0f, 0.0f},
    {"Control1", MakePanel("Control1_Class"), -499.0f, 0.0f, -250.0f, 0.0f},
    {"Control2", MakePanel("Control2_Class"), 249.0f, 0.0f, -200.0f, 0.0f},
    {"Control3", MakePanel("Control3_Class"), 1251.0f, 0.0f, 1600.0f, 0.0f},
    {"inquote", MakeQuote("inquoteClass"), 255.0f, 0.0f, 759.0f, 0.0f},
    {"inquote1", MakeQuote("inquote1Class"), 1899.0f, 0.0f, 1375.0f, 0.0f},
    {"inquote2", MakeQuote("inquote2Class"), 3753.0f, 0.0f, 3754.0f, 0.0f},
    {"inquote3", MakeQuote("inquote3Class"), -341.0f, 0.0f, -800.0f, 0.0f},
    {"inquote4", MakeQuote("inquote4Class"), 2299.0f, 0.0f, 1806.0f, 0.0f},
    {"inquote5", MakeQuote("inquote5Class"), 4299.0f, -261.0f, 4299.0f, -262.0f},
    {"inquote6", MakeQuote("inquote6Class"), -799.0f, 0.0f, -200.0f, 0.0f},
    {"inquote7", MakeQuote("inquote7Class"), 1502.0f, 0.0f, 1503.0f, 0.0f},
    {"inquote8", MakeQuote("inquote8Class"), 2981.0f, -147.0f, 2980.0f, 100.0f},
};

class Regions : public WorldFixture, public ::testing::WithParamInterface<RegionCase> {};

// 0.01 added in double to a float: 0.0 reaches 1.0 or more after 101 steps (about 1.01); from
// there 102 steps down, the last clamped, reach 0.0.
TEST_P(Regions, FadesInOverOneHundredOneUpdatesAndOutOverOneHundredTwo) {
    // The player is moved between two points of the row while the same panel lives on, so the fade
    // out starts from the exact value that the fade in left behind.
    const RegionCase& c = GetParam();
    Tavrin::Sprite* player = Place<Tavrin::Sprite>("player", c.insideX, c.insideY, false);
    Tavrin::GameObject* panel = c.make(*this);
    ASSERT_NE(panel, nullptr);
    // This value has to be thrown away by the panel's first frame. If the fade went on from 0.7,
    // about 30 steps would reach 1.0 and the count of 101 below would fail.
    panel->SetOpacityValue(0.7f);
    int updates = 0;
    // The first frame starts the panel at 0.0 and takes one step.
    do {
        // The limit of 500 only ends the loop when a panel never gets there; the count then
        // differs from the expected one and the test fails instead of hanging.
        Frame();
        ++updates;
    } while (panel->GetOpacityValue() < 1.0f && updates < 500);
    EXPECT_EQ(updates, 101);
    // The last step is not cut off at 1.0. After 100 steps the rounded sum is still just below it,
    // so one more is added and the panel rests near 1.01, which also costs the way down its extra
    // step.
    EXPECT_NEAR(panel->GetOpacityValue(), 1.01f, 1e-4f);
    Frame();   // no further step at 1.0 or more
    EXPECT_NEAR(panel->GetOpacityValue(), 1.01f, 1e-4f);

    // The point lies on the bound itself. A comparison that took the bound as inside would keep
    // the panel lit, and the loop below would run to its limit.
    player->SetPositionXYValue(c.outsideX, c.outsideY);
    updates = 0;
    do {
        Frame();
        ++updates;
    } while (panel->GetOpacityValue() > 0.0f && updates < 500);
    EXPECT_EQ(updates, 102);
    // Compared exactly, since the last step down is clamped to 0.0 and leaves no rounding rest.
    EXPECT_EQ(panel->GetOpacityValue(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryPanelAndQuote, Regions, ::testing::ValuesIn(kRegionCases),
                         [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.label); });

class Panels : public WorldFixture {};

// Opacities are written between frames, as a script would, to show where the fade clamps and where
// it does not: downwards it stops at 0.0, while on the way up neither a value below 0.0 nor one
// above 1.0 is brought into range.
TEST_F(Panels, ScriptOpacitiesAreStartingPointsAndAPanelWithoutPlayerKeepsIts) {
    StoryPanel* panel = PlaceNamed<StoryPanel>("Story_Class", "panel", 0.0f, 0.0f, false);
    // The first frame is spent here because a panel's start resets its opacity; values written
    // after it are taken as they stand.
    Frame();
    // No sprite "player": nothing changes.
    panel->SetOpacityValue(0.5f);
    Frame();
    EXPECT_EQ(panel->GetOpacityValue(), 0.5f);
    Tavrin::Sprite* player = Place<Tavrin::Sprite>("player", 0.0f, 0.0f, false);
    // The player at x 0 is outside the region of Story_Class, so the step down is clamped and
    // lifts -3.0 to 0.0 in a single frame.
    panel->SetOpacityValue(-3.0f);
    Frame();
    EXPECT_EQ(panel->GetOpacityValue(), 0.0f);
    // At 300 the player is inside. The fade in merely adds its step, -3.0 + 0.01 = -2.99, without
    // first raising the value to 0.0.
    player->SetPositionXYValue(300.0f, 0.0f);
    panel->SetOpacityValue(-3.0f);
    Frame();
    EXPECT_FLOAT_EQ(panel->GetOpacityValue(), -2.99f);
    // At 1.0 or more no step is taken and nothing is cut back, so 4.0 stays 4.0.
    panel->SetOpacityValue(4.0f);
    Frame();
    EXPECT_EQ(panel->GetOpacityValue(), 4.0f);
}

// Panels and quotes of several design classes share one behaviour: a copy is of its source's
// design class, answers its name and fades (and shows a line) by its source's row.
TEST_F(Panels, ACopyKeepsItsSourcesDesignClass) {
    // Inside the regions of Story7_Class and inquote5Class, outside those of Story_Class and
    // inquoteClass.
    Place<Tavrin::Sprite>("player", 3700.0f, -261.0f, false);
    struct Case {
        Maker make;
        const char* className;
        float opacity;   // after one frame
    };
    // Both C++ classes appear twice, once with the player inside the region and once outside. A
    // copy that fell back to a fixed design class would fail one row of the pair. The order
    // matters: the text checks at the end index rows 2 and 3 as quotes.
    const Case cases[] = {
        {MakePanel("Story7_Class"), "Story7_Class", 0.01f},
        {MakePanel("Story_Class"), "Story_Class", 0.0f},
        {MakeQuote("inquote5Class"), "inquote5Class", 0.01f},
        {MakeQuote("inquoteClass"), "inquoteClass", 0.0f},
    };
    std::vector<Tavrin::GameObject*> copies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        Tavrin::GameObject* source = c.make(*this);
        ASSERT_NE(source, nullptr);
        // This reference ends with the loop's pass, while the raw pointer in copies is used after
        // the next frame. The copy therefore has to be held by the scene it is placed in.
        Core::RefPtr<Tavrin::GameObject> copy(dynamic_cast<Tavrin::GameObject*>(source->Clone()));
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->GetClassName(), c.className);
        copies.push_back(Place(copy, "copy", 0.0f, 0.0f, false));
    }
    Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].className);
        EXPECT_FLOAT_EQ(copies[i]->GetOpacityValue(), cases[i].opacity);
    }
    // The cast to Text is valid only because entries 2 and 3 come from MakeQuote; entries 0 and 1
    // are panels.
    EXPECT_EQ(std::string(static_cast<Tavrin::Text*>(copies[2])->GetTextValue().c_str()), "\"But in the end, she fell for you.\"");
    EXPECT_EQ(std::string(static_cast<Tavrin::Text*>(copies[3])->GetTextValue().c_str()),
              "\"He could always see the bigger picture ...\" \n\t\t\t\t\t\t Press  C  to Swap");
}

// ---- quote lines ----

TEST_F(Panels, QuotesShowTheirOwnLineWhateverAScriptWrote) {
    struct Case {
        Maker make;
        const char* line;
    };
    const Case cases[] = {
        {MakeQuote("inquoteClass"),
         "\"He could always see the bigger picture ...\" \n\t\t\t\t\t\t Press  C  to Swap"},
        {MakeQuote("inquote1Class"), "\"But I was always stronger ...\"\n\t\t\t Press  C  to Swap"},
        {MakeQuote("inquote2Class"), "\"We knew how to put our strengths together to trick enemies.\""},
        {MakeQuote("inquote3Class"), "\"We both had our eyes on her and protected her from danger.\""},
        {MakeQuote("inquote4Class"), "\"The rivalry was intense.\""},
        {MakeQuote("inquote5Class"), "\"But in the end, she fell for you.\""},
        {MakeQuote("inquote6Class"), "\"My jealousy caused a mess...\""},
        {MakeQuote("inquote7Class"), "\"There was plenty of gunfire at that time.\""},
        {MakeQuote("inquote8Class"), "\"We then took the leap of faith.\""},
    };
    Place<Tavrin::Sprite>("player", 0.0f, 0.0f, false);
    std::vector<Tavrin::Text*> quotes;
    // The makers return a GameObject, and the cast down is unchecked, so only MakeQuote may fill
    // this table.
    for (const Case& c : cases) quotes.push_back(static_cast<Tavrin::Text*>(c.make(*this)));
    Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(std::string(quotes[i]->GetTextValue().c_str()), cases[i].line);
        // Overwriting the text after the first frame makes the second round of checks meaningful:
        // a quote that wrote its line only once, at its start, would still read "changed".
        quotes[i]->SetTextValue("changed");
    }
    // 70 and 53 characters, both double quotes counted.
    EXPECT_EQ(std::string(cases[0].line).size(), 70u);
    // An escape such as a tab counts as one character. The second line has 31 for the quoted part,
    // 4 for the newline and three tabs and 18 for the rest, 53 together; the first has 44, then 8
    // for the space, newline and six tabs, then 18, which makes 70.
    EXPECT_EQ(std::string(cases[1].line).size(), 53u);
    Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(std::string(quotes[i]->GetTextValue().c_str()), cases[i].line);
}

// ---- the quote screen ----

class QuoteScreen : public WorldFixture {
public:
    // The quote is given no pointers to the other three objects, yet the tests expect it to react
    // to the logo and to change the quote level and the click text. They are therefore placed,
    // under their names, before the first frame runs. That frame passes with Enter up, so a test
    // begins with an unconfirmed quote and the quote level at 1.0.
    void SetUp() override {
        WorldFixture::SetUp();
        logo_ = Place<LogoStandIn>("logo", 0.0f, 0.0f, false);
        quoteLevel_ = Place<Tavrin::Sprite>("quotelevel", 0.0f, 0.0f, false);
        click_ = Place<Tavrin::Text>("click", 0.0f, 0.0f, false);
        click_->Initialize("Press Enter", Engine::BitmapFont::GetDefaultFontPath());
        quote_ = Place<QuoteClass>("quote", 0.0f, 0.0f, false);
        quoteLevel_->SetOpacityValue(1.0f);
        Frame();
    }
    // Frames with Enter in the given state: pressed this frame, held from before, or up.
    enum Enter { kUp, kPressed, kHeld };
    // Declaring this overload hides the inherited Frames that takes a count, so in this fixture a
    // braced list of states is the only form. One input record is prepared per state and then
    // exactly as many frames are run, which leaves no record over for a later call.
    void Frames(const std::vector<Enter>& enter) {
        std::vector<Tavrin::ReplayFrame> records;
        for (Enter state : enter) {
            Tavrin::ReplayFrame frame = runner_->InputFrame(state == kUp ? std::vector<int>{} : std::vector<int>{Input::kKeyReturn});
            // A held key keeps its entry in the frame but loses the two marks of a fresh press.
            // Index 0 is valid because a state other than kUp passes one key to InputFrame.
            if (state == kHeld) {
                frame.keyRecords[0].triggered = false;
                frame.keyRecords[0].down = false;
            }
            records.push_back(frame);
        }
        runner_->PlayInput(std::move(records));
        for (std::size_t i = 0; i < enter.size(); ++i) Frame();
    }

    LogoStandIn* logo_ = nullptr;
    Tavrin::Sprite* quoteLevel_ = nullptr;
    Tavrin::Text* click_ = nullptr;
    QuoteClass* quote_ = nullptr;
};

// The same press is tried before and after the logo has faded. The early one must not be
// remembered: the frames after faded is set contain only a held Enter, and the quote must still be
// unconfirmed after them.
TEST_F(QuoteScreen, EnterCountsOnlyOnceTheLogoHasFaded) {
    Frames({kPressed});
    EXPECT_FALSE(quote_->confirmed);
    logo_->faded = 1;
    // Held down from before does not count; a new press does.
    Frames({kHeld, kHeld});
    EXPECT_FALSE(quote_->confirmed);
    EXPECT_EQ(quoteLevel_->GetOpacityValue(), 1.0f);
    // The frame with Enter up separates the held key from the new press.
    Frames({kUp, kPressed});
    EXPECT_TRUE(quote_->confirmed);
    // The confirming update takes the first step: 1.0, then 0.5, 0.0, -0.5, and no further.
    EXPECT_EQ(quoteLevel_->GetOpacityValue(), 0.5f);
    EXPECT_EQ(std::string(click_->GetTextValue().c_str()), "");
    // Four frames pass but only two change anything. A step of 0.5 is taken while the opacity is
    // 0.0 or more, so 0.5 goes to 0.0 and then to -0.5, where it stops.
    Frames({kUp, kUp, kUp, kUp});
    EXPECT_EQ(quoteLevel_->GetOpacityValue(), -0.5f);
    // The fade is over by now, so this shows that a confirmed quote goes on clearing the click
    // text in later updates and not only in the confirming one.
    click_->SetTextValue("again");
    Frames({kUp});
    EXPECT_EQ(std::string(click_->GetTextValue().c_str()), "");
}

// Pins the edge of the step condition: 0.0 still counts as not finished and goes to -0.5, while
// -0.25 is finished and is neither stepped nor rounded to another value.
TEST_F(QuoteScreen, AQuoteLevelAtZeroStillStepsAndANegativeOneStays) {
    logo_->faded = 1;
    quoteLevel_->SetOpacityValue(0.0f);
    Frames({kPressed});
    EXPECT_EQ(quoteLevel_->GetOpacityValue(), -0.5f);
    quoteLevel_->SetOpacityValue(-0.25f);
    Frames({kUp});
    EXPECT_EQ(quoteLevel_->GetOpacityValue(), -0.25f);
}

// ---- fog ----

TEST_F(Panels, FogTakesFourHundredTwoUpdatesACycleAndDriftsBack) {
    fogClass* fog = Place<fogClass>("fog", 100.0f, 0.0f, false);
    fog->rising = true;
    fog->SetOpacityValue(1.0f);
    Frame();
    // The first update finds 1.0 and turns to falling.
    EXPECT_FALSE(fog->rising);
    // Starts at 1 because the turning frame above belongs to the cycle. The loop asks for both
    // conditions: full opacity alone could already hold near the start, while the fog is falling,
    // and rising alone holds during the whole climb.
    int updates = 1;
    while (!(fog->rising && fog->GetOpacityValue() >= 1.0f) && updates < 1000) {
        Frame();
        ++updates;
    }
    EXPECT_EQ(updates, 402);
    EXPECT_EQ(fog->GetOpacityValue(), 1.0f);
    // The position is back where it began after one full cycle, so the drift while falling and the
    // drift while rising cancel out. The tolerance covers the rounding of some four hundred small
    // moves.
    EXPECT_NEAR(fog->GetPositionValue().x, 100.0f, 0.01f);
}

// ---- hidden objects and backgrounds ----

TEST_F(Panels, HiddenObjectsShowOnlyToTheSecondCharacterOfTheirPlayerClass) {
    // Both hidden objects share the name "platform" and see the same "player". They differ only in
    // design class, so the untouched one shows that the player's class is checked as well as its
    // name.
    PlayerStandIn* player = Place<PlayerStandIn>("player", 0.0f, 0.0f, false);
    HiddenObject* hidden = PlaceNamed<HiddenObject>("HiddenClass", "platform", 0.0f, 0.0f, false);
    HiddenObject* other = PlaceNamed<HiddenObject>("Hidden2Class", "platform", 0.0f, 0.0f, false);
    Animate(*hidden);
    Animate(*other);
    Frame();
    EXPECT_FALSE(hidden->GetVisibleValue());
    EXPECT_EQ(hidden->GetOpacityValue(), 1.0f);
    // Its player is of another class: nothing changes.
    EXPECT_TRUE(other->GetVisibleValue());
    player->firstActive = false;
    Frame();
    EXPECT_TRUE(hidden->GetVisibleValue());
    // The opacity follows visibility: 1.0 while the object is hidden, 0.8 once the second
    // character can see it.
    EXPECT_EQ(hidden->GetOpacityValue(), 0.8f);
}

// One step of a background check: the state given to the player, then the picture index and tint
// expected one frame later. fallActive has an effect only for Player4Class.
struct BackgroundCase {
    bool firstActive;
    bool fallActive;
    int picture;
    bool tinted;
};

// Runs the rows in order on one background, so a row also checks that the effect of the row before
// it is undone. The assertion on null leaves only this function; the calling test would go on with
// its next class.
template <class BackgroundClass, class Player>
void CheckBackground(WorldFixture& fixture, const char* className, const std::vector<BackgroundCase>& cases) {
    auto* player = fixture.Place<StandIn<Player>>("player", 0.0f, 0.0f, false);
    auto* background = fixture.PlaceNamed<BackgroundClass>(className, "bg", 0.0f, 0.0f, false);
    ASSERT_NE(background, nullptr);
    WorldFixture::Animate(*background);
    background->SetOpacityValue(0.3f);
    background->SetColorValue(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    fixture.Frame();
    EXPECT_EQ(background->GetOpacityValue(), 1.0f);
    for (const BackgroundCase& c : cases) {
        player->firstActive = c.firstActive;
        // For other player classes this assignment is dropped at compile time, so they need no
        // fallActive member.
        if constexpr (std::is_same_v<Player, Player4Class>) player->fallActive = c.fallActive;
        // A colour that fits neither outcome is set before the frame. Without it, a background
        // that kept its colour from the row before could pass two rows of equal tint. The exact
        // comparisons below hold because the colour is assigned outright and not blended.
        background->SetColorValue(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
        fixture.Frame();
        EXPECT_EQ(background->GetCurrentAnimationIndexValue(), c.picture);
        const Math::Color& color = background->GetColorValue();
        EXPECT_EQ(color.r, c.tinted ? 0.5f : 1.0f);
        EXPECT_EQ(color.g, c.tinted ? 0.4f : 1.0f);
        EXPECT_EQ(color.b, c.tinted ? 0.7f : 1.0f);
        EXPECT_EQ(color.a, 1.0f);
    }
}

TEST_F(Panels, BackgroundsFollowTheActiveCharacter) {
    // The third row goes back to the first character, so both the picture and the tint have to be
    // taken back.
    const std::vector<BackgroundCase> plain = {{true, true, 0, false}, {false, true, 1, true}, {true, true, 0, false}};
    CheckBackground<Background, PlayerClass>(*this, "bgClass", plain);
    // A fresh game is needed between classes, or the earlier "player" and "bg" would still be
    // there under the same names. GoogleTest calls the first SetUp and the last TearDown itself,
    // so the calls in between must stay in this order.
    TearDown();
    SetUp();
    CheckBackground<Background, Player2Class>(*this, "bg2Class", plain);
    TearDown();
    SetUp();
    CheckBackground<Background, Player3Class>(*this, "bg3Class", plain);
    TearDown();
    SetUp();
    // Picture 0 only for the first character during the fall; after the fall picture 1 untinted.
    CheckBackground<bg4Class, Player4Class>(*this, "bg4Class", {{true, true, 0, false},
                                                                {false, true, 1, true},
                                                                {false, false, 1, false},
                                                                {true, false, 1, false}});
}

// ---- one behaviour, a design class for each player class ----

// The cameras, markers, hit zones and checkpoints of the levels share one C++ class each; every
// design class looks only for the character of its own class. A stand-in of each player class.
struct Character {
    // Plain function pointers are enough here, since the lambdas that fill them capture nothing.
    const char* className;
    Tavrin::Sprite* (*place)(WorldFixture& fixture, const char* name, float x, float y, bool shaped);
    std::int32_t (*checkpointX)(const Tavrin::Sprite& player);
    std::int32_t (*checkpointY)(const Tavrin::Sprite& player);
};

template <class P>
Character CharacterOf(const char* className) {
    // The two checkpoint readers cast to a reference, which throws std::bad_cast for a sprite of
    // another class. Pass them only a player of this entry's own class.
    return {className,
            [](WorldFixture& fixture, const char* name, float x, float y, bool shaped) -> Tavrin::Sprite* {
                return fixture.Place<StandIn<P>>(name, x, y, shaped);
            },
            [](const Tavrin::Sprite& player) { return dynamic_cast<const P&>(player).checkpointX; },
            [](const Tavrin::Sprite& player) { return dynamic_cast<const P&>(player).checkpointY; }};
}

class OwnPlayerClass : public WorldFixture {
public:
    const std::vector<Character> characters = {CharacterOf<PlayerClass>("PlayerClass"), CharacterOf<Player2Class>("Player2Class"),
                                               CharacterOf<Player3Class>("Player3Class"), CharacterOf<Player4Class>("Player4Class")};

    // A new game; the collision actors so far stay until the test's end.
    void Restart() {
        // The old game is destroyed before SetUp builds the next. Pointers to objects placed
        // earlier must not be used after this call, which is why the tests restart at the top of a
        // case and place everything anew.
        runner_.reset();
        SetUp();
    }
    const Character& Of(const std::string& className) const {
        // The result of the search is dereferenced without a check, so className must be one of
        // the four names in characters. The comparison is by text, as className is a std::string.
        return *std::find_if(characters.begin(), characters.end(),
                             [&](const Character& c) { return className == c.className; });
    }
    // Every player class but `own` as "player" at (x, y).
    std::vector<Tavrin::Sprite*> PlaceOthers(const std::string& own, float x, float y, bool shaped) {
        // The result keeps the order of characters: for "Player2Class" it holds PlayerClass,
        // Player3Class and Player4Class. All of them are named "player", so a lookup by name alone
        // would find a wrong one.
        std::vector<Tavrin::Sprite*> placed;
        for (const Character& c : characters)
            if (own != c.className) placed.push_back(c.place(*this, "player", x, y, shaped));
        return placed;
    }
};

// The camera begins 2 units inside a bound with the player far beyond it. Following can then only
// end on the bound, and standing still leaves it 2 short. For CameraClass that is 4648 with no
// player of its class and 4650 with one.
TEST_F(OwnPlayerClass, EachCameraFollowsThePlayerOfItsClassWithinItsRange) {
    struct Case {
        const char* camera;
        const char* player;
        float minX, maxX;
    };
    const Case cases[] = {{"CameraClass", "PlayerClass", 0.0f, 4650.0f},
                          {"Camera2Class", "Player2Class", 50.0f, 3240.0f},
                          {"Camera3Class", "Player3Class", 52.0f, 4850.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        Restart();
        PlaceOthers(c.player, 100000.0f, 0.0f, false);
        FollowCamera* camera = PlaceNamed<FollowCamera>(c.camera, "camera", c.maxX - 2.0f, 0.0f, false);
        ASSERT_NE(camera, nullptr);
        Frames(2);
        EXPECT_EQ(camera->GetPositionValue().x, c.maxX - 2.0f) << "no player of its class: it stays";
        Tavrin::Sprite* player = Of(c.player).place(*this, "player", 100000.0f, 0.0f, false);
        Frames(2);
        EXPECT_EQ(camera->GetPositionValue().x, c.maxX);
        player->SetPositionXValue(-100000.0f);
        // The camera is set down near the other bound instead of travelling there, so two frames
        // are again enough: from 2 to 0 for CameraClass.
        camera->SetPositionXValue(c.minX + 2.0f);
        Frames(2);
        EXPECT_EQ(camera->GetPositionValue().x, c.minX);
    }
}

// The marker starts at x 7, which belongs to neither character, so staying and following cannot be
// confused. With the first character active it takes x -40 from "first" but keeps its own y of
// 320, not the 300 of the character.
TEST_F(OwnPlayerClass, EachMarkerFollowsTheCharactersOfItsPlayerClass) {
    const std::pair<const char*, const char*> cases[] = {
        {"HUDclass", "PlayerClass"}, {"HUD2class", "Player2Class"}, {"HUD3class", "Player3Class"}};
    for (const auto& [className, player] : cases) {
        SCOPED_TRACE(className);
        Restart();
        Place<Tavrin::Sprite>("first", -40.0f, 300.0f, false);
        Place<Tavrin::Sprite>("second", 40.0f, 300.0f, false);
        PlaceOthers(player, 0.0f, 0.0f, false);
        CharacterMarker* marker = PlaceNamed<CharacterMarker>(className, "marker", 7.0f, 320.0f, false);
        ASSERT_NE(marker, nullptr);
        Frames(2);
        EXPECT_EQ(marker->GetPositionValue().x, 7.0f) << "no player of its class: it stays";
        Of(player).place(*this, "player", 0.0f, 0.0f, false);
        Frames(2);
        EXPECT_EQ(marker->GetPositionValue().x, -40.0f);
        EXPECT_EQ(marker->GetPositionValue().y, 320.0f);
    }
}

TEST_F(OwnPlayerClass, EachHitZoneShadowsItsOwnCharacter) {
    using Maker = Tavrin::Sprite* (*)(WorldFixture& fixture, float x, float y);
    // Maker here is the function pointer type declared just above, which hides the std::function
    // alias of the same name for the length of this test.
    struct Case {
        const char* zone;
        Maker own;
        Maker other;   // of the same name, another class
    };
    const Case cases[] = {
        {"hitClass", [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<PlayerStandIn>("player", x, y, false); },
         [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<Player3StandIn>("player", x, y, false); }},
        {"hit2Class",
         [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<StandIn<LoverClass>>("lover", x, y, false); },
         [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<PlayerStandIn>("lover", x, y, false); }},
        {"hit3Class", [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<Player3StandIn>("player", x, y, false); },
         [](WorldFixture& f, float x, float y) -> Tavrin::Sprite* { return f.Place<PlayerStandIn>("player", x, y, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Restart();
        // The wrong character stands away from the zone, at (50, 60), so a zone that matched by
        // name alone would leave (0, 0) and be noticed. For hit2Class the shared name is "lover"
        // instead of "player".
        c.other(*this, 50.0f, 60.0f);
        HitZone* zone = PlaceNamed<HitZone>(c.zone, "hitbox", 0.0f, 0.0f, false);
        ASSERT_NE(zone, nullptr);
        Frames(2);
        EXPECT_EQ(zone->GetPositionValue().x, 0.0f) << "nothing of its class: it stays";
        EXPECT_EQ(zone->GetPositionValue().y, 0.0f);
        c.own(*this, -581.0f, -332.0f);
        Frames(2);
        EXPECT_EQ(zone->GetPositionValue().x, -581.0f);
        EXPECT_EQ(zone->GetPositionValue().y, -332.0f);
    }
}

// The players stand at (500, 500), far from the checkpoint at (-12, 40), so a contact happens only
// where Touch makes one. The stored numbers must be the checkpoint's own position, not the place
// of the player who touched it.
TEST_F(OwnPlayerClass, EachCheckpointStoresTheRespawnPointOfItsPlayerClass) {
    const std::pair<const char*, const char*> cases[] = {{"CheckClass", "PlayerClass"},
                                                         {"Check2Class", "Player2Class"},
                                                         {"Check3Class", "Player3Class"},
                                                         {"Check4Class", "Player4Class"}};
    for (const auto& [className, playerClass] : cases) {
        SCOPED_TRACE(className);
        Restart();
        const std::vector<Tavrin::Sprite*> others = PlaceOthers(playerClass, 500.0f, 500.0f, true);
        Checkpoint* checkpoint = PlaceNamed<Checkpoint>(className, "checkpoint", -12.0f, 40.0f);
        ASSERT_NE(checkpoint, nullptr);
        Animate(*checkpoint);
        Frame();
        // Touched by a "player" of another class: nothing.
        Touch(*checkpoint, *others[0]);
        Frame();
        EXPECT_EQ(checkpoint->GetCurrentAnimationIndexValue(), 0);
        const Character& own = Of(playerClass);
        Tavrin::Sprite* player = own.place(*this, "player", 500.0f, 500.0f, true);
        Frame();
        Touch(*checkpoint, *player);
        Frame();
        EXPECT_EQ(checkpoint->GetCurrentAnimationIndexValue(), 1);
        EXPECT_EQ(own.checkpointX(*player), -12);
        EXPECT_EQ(own.checkpointY(*player), 40);
        for (std::size_t i = 0; i < others.size(); ++i) {
            const Character& other = Of(others[i]->GetClassName());
            EXPECT_NE(other.checkpointX(*others[i]), -12) << other.className;
        }
    }
}

// ---- enemies ----

class Enemies : public WorldFixture {};

// The line itself does not wake the enemy: at 2938 it stays hidden, at 2938.5 it appears. While
// asleep its opacity is forced to 0.0, yet its velocity of 3 is left alone. The player's y of 3000
// keeps the two bodies apart.
TEST_F(Enemies, Enemy1StaysHiddenUntilThePlayerIsPastTheWakeLine) {
    PlayerStandIn* player = Place<PlayerStandIn>("player", 2938.0f, 3000.0f);
    enemy1Class* enemy = Place<enemy1Class>("enemy", 3300.0f, 0.0f);
    enemy->SetOpacityValue(0.6f);
    enemy->SetVelocityValue(Math::Vector2D(3.0f, 0.0f));
    Frames(3);
    EXPECT_EQ(enemy->GetOpacityValue(), 0.0f);
    EXPECT_NEAR(VelocityOf(*enemy).x, 3.0f, 1e-3f);
    player->SetPositionXYValue(2938.5f, 3000.0f);
    Frame();
    EXPECT_EQ(enemy->GetOpacityValue(), 1.0f);
}

// The enemy is put back at 3800 on purpose, as that lies past the first character's line at 3742
// but short of the second's at 3934. The same place must therefore turn it in one case and let it
// run on in the other.
TEST_F(Enemies, Enemy1TurnsAtTheLineOfTheActiveCharacter) {
    PlayerStandIn* player = Place<PlayerStandIn>("player", 3000.0f, 3000.0f);
    enemy1Class* enemy = Place<enemy1Class>("enemy", 3800.0f, 0.0f);
    Frame();
    // Switched on first, so that finding it off after the turn is the enemy's own doing.
    enemy->GetCollisionObjectValue()->SetCanCollideFlag(1, 1);
    // Landed on the upper floor (y 0 > -131), running right past 3742 with the first character.
    enemy->notLanded = false;
    TouchStaticSegment(*enemy, 0);
    Frame();
    EXPECT_EQ(enemy->turnX, 3742);
    EXPECT_FALSE(CollidesWith(*enemy, 1));
    EXPECT_TRUE(enemy->returning);
    EXPECT_LT(VelocityOf(*enemy).x, 0.0f);

    // The second character moves the line to 3934: an enemy at 3800 runs right again.
    player->firstActive = false;
    // The earlier turn has to be undone by hand, and the floor contact is made again before the
    // frame, as it is before the other frames that check a turn.
    enemy->returning = false;
    enemy->SetPositionXYValue(3800.0f, 0.0f);
    TouchStaticSegment(*enemy, 0);
    Frame();   // turns once more with the old line, then takes the new one
    EXPECT_EQ(enemy->turnX, 3934);
    EXPECT_TRUE(CollidesWith(*enemy, 1));
    // An update compares with the line it already has before it takes over the new one, so a swap
    // of characters counts one frame late. The frame above therefore turned the enemy once more,
    // and its state and place are reset before the new line is tried.
    enemy->returning = false;
    enemy->SetPositionXYValue(3800.0f, 0.0f);
    TouchStaticSegment(*enemy, 0);
    Frame();
    EXPECT_FALSE(enemy->returning);
    EXPECT_GT(VelocityOf(*enemy).x, 0.0f);
    // Past 3934 on its floor it turns.
    enemy->SetPositionXYValue(3935.0f, 0.0f);
    TouchStaticSegment(*enemy, 0);
    Frame();
    EXPECT_TRUE(enemy->returning);
}

// The "patrol" machine: its first update enters the right-running state; 4.0 s of frame time is
// first reached by the 241st addition of 1/60 s, in update 242, which turns it left. So each
// direction lasts 241 updates.
TEST_F(Enemies, PatrolRunsRightFourSecondsThenLeftFourSeconds) {
    enemyPatrol* enemy = Place<enemyPatrol>("enemy", 0.0f, 0.0f);
    Animate(*enemy);
    std::vector<int> directions;   // +1 or -1 per update
    // The count is 484: 241 updates to the right, 241 to the left and 2 more. The last two run
    // right again and close the left run, so its length is measured to its real end and not to the
    // end of the test.
    for (int update = 0; update < 2 + 2 * 241; ++update) {
        Frame();
        // A velocity of exactly 0 would count as left, so a pause in the first run would split it
        // and show up in the lengths.
        directions.push_back(VelocityOf(*enemy).x > 0.0f ? 1 : -1);
        EXPECT_EQ(enemy->GetFlipHorizontalValue(), directions.back() > 0);
    }
    // Runs of equal direction.
    std::vector<int> runs;
    int length = 0;
    for (std::size_t i = 0; i < directions.size(); ++i) {
        ++length;
        // The test for the last element comes first and keeps directions[i + 1] from reading past
        // the end. A finished run is stored as its length with the sign of its direction, so 241
        // updates to the left become -241.
        if (i + 1 == directions.size() || directions[i + 1] != directions[i]) {
            runs.push_back(directions[i] * length);
            length = 0;
        }
    }
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], 241);
    EXPECT_EQ(runs[1], -241);
    EXPECT_NEAR(VelocityOf(*enemy).y, 0.0f, 1e-3f);
}

// The target has no shape and stands at y 3000, so only its x matters to the enemy. It starts
// level with the enemy, which runs right all the same once it has landed.
TEST_F(Enemies, Copy1EnemyFollowsSprite1BackAndForth) {
    Tavrin::Sprite* target = Place<Tavrin::Sprite>("sprite1", 100.0f, 3000.0f, false);
    copy1enemy1Class* enemy = Place<copy1enemy1Class>("enemy", 100.0f, 0.0f);
    Frame();
    TouchStaticSegment(*enemy, 1);
    Frame();   // lands and runs right at once
    EXPECT_FALSE(enemy->notLanded);
    EXPECT_NEAR(VelocityOf(*enemy).x, 10.0f, 1e-3f);
    // Exactly 65 to its left changes nothing; more turns it back.
    target->SetPositionXYValue(enemy->GetPositionValue().x - 65.0f, 3000.0f);
    Frame();
    EXPECT_FALSE(enemy->returning);
    // The enemy moves between frames, so the distance is measured from its present position again;
    // a target left at its old place would no longer be 66 away.
    target->SetPositionXYValue(enemy->GetPositionValue().x - 66.0f, 3000.0f);
    Frame();
    EXPECT_TRUE(enemy->returning);
    EXPECT_NEAR(VelocityOf(*enemy).x, -10.0f, 1e-3f);
    // Now the enemy is returning, and a target 61 to its right sends it forward again. The two
    // directions are tested with different distances, so they should not be merged into one.
    target->SetPositionXYValue(enemy->GetPositionValue().x + 61.0f, 3000.0f);
    Frame();
    EXPECT_FALSE(enemy->returning);
}

}  // namespace
}  // namespace Quorrin::testing

namespace Quorrin::testing {
namespace {

// The mean of each colour channel of the last frame's picture.
std::array<double, 3> MeanColour(const std::vector<std::uint8_t>& picture) {
    // The picture is read as three bytes a pixel, and the loop bound skips an incomplete pixel at
    // the end. An empty picture gives 0.0 / 0.0, which is not a number; the caller's check for a
    // mean above 8 is then false and fails the test.
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i + 2 < picture.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) sum[c] += picture[i + c];
    }
    const double pixels = static_cast<double>(picture.size() / 3);
    for (double& channel : sum) channel /= pixels;
    return sum;
}

TEST_F(Panels, TheSecondCharacterSeesTheBackgroundTinted) {
    PlayerStandIn* player = Place<PlayerStandIn>("player", 300.0f, 0.0f, false);
    Background* background = PlaceNamed<Background>("bgClass", "bg", 0.0f, 0.0f, false);
    ASSERT_NE(background, nullptr);
    std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> pictures;
    for (int i = 0; i < 2; ++i) {
        // Both entries are built from the same image. Switching from picture 0 to picture 1 thus
        // changes nothing by itself, and a difference between the two means can come only from the
        // tint.
        pictures.emplace_back(TAV_NEW Tavrin::SpriteAnimation("Resources\\Animations\\bg_level1.png", 1, 2, 1, 1.0f));
    }
    background->SetAnimations(pictures);
    Frame();
    const std::array<double, 3> first = MeanColour(runner_->ReadPicture());
    runner_->Screenshot("world_background_first");
    player->firstActive = false;
    Frame();
    const std::array<double, 3> second = MeanColour(runner_->ReadPicture());
    runner_->Screenshot("world_background_second");
    // A nearly black first picture would make the comparisons below meaningless, and a red mean of
    // 0 would be a divisor. The limit of 0.8 for the second red leaves room above the expected
    // half for parts of the picture that are not tinted.
    ASSERT_GT(first[0], 8.0);
    // Red is drawn at half, green at 0.4 and blue at 0.7.
    EXPECT_LT(second[0], first[0] * 0.8);
    // The ratio of blue to red does not depend on overall brightness. The tint multiplies it by
    // 0.7 / 0.5 = 1.4, whereas an evenly darkened picture would leave it as it was.
    EXPECT_GT(second[2] / second[0], first[2] / first[0]);
}

}  // namespace
}  // namespace Quorrin::testing
