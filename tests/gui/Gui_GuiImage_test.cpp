// Skin images: the descriptor reader's refusals, state selection, the dirty rule, drawing, the
// saved record, and the default skins under Resources with the state counts the controls select.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_Paths.h"

namespace GUI {
namespace {

using testing::DescriptorBytes;
using testing::Edges;
using testing::FakeTexture;
using testing::GuiTest;

// The eight values are the origin x and y in the texture, the width and height, then two inner x
// edges and two inner y edges counted from that origin. The three states lie side by side at x 0
// to 64, 64 to 96 and 96 to 128, so together they need exactly the 128 x 64 texture that MakeImage
// uses by default.
const SkinEdges kState0 = Edges({0, 0, 64, 64, 8, 56, 8, 56});
const SkinEdges kState1 = Edges({64, 0, 32, 32, 4, 28, 4, 28});
const SkinEdges kState2 = Edges({96, 0, 32, 64, 2, 30, 10, 54});

// The descriptor is read from bytes in memory and the texture is a fake of the given size, so a
// test sets both sides of the fit check itself.
Core::RefPtr<GuiImage> MakeImage(const std::vector<std::uint8_t>& bytes, float width = 200, float height = 100,
                                 int textureWidth = 128, int textureHeight = 64) {
    Core::MemoryFile descriptor(bytes.data(), bytes.size());
    return Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(Core::String("TestSkin")), descriptor,
                                                  FakeTexture("TestSkin.png", textureWidth, textureHeight),
                                                  Math::Vector2D(width, height)));
}

Core::RefPtr<GuiImage> ThreeStates() { return MakeImage(DescriptorBytes({kState0, kState1, kState2})); }

// The images' path as their record holds it: below the Resources folder, whatever folder the
// game lies in.
const std::string kSavedPath = "Skins\\TestSkin\\TestSkin";
// Four bytes stand before the text, and the text has 5 + 1 + 8 + 1 + 8 = 23 characters. The
// offsets into the saved record start from this sum, so another skin name must change it too.
constexpr std::size_t kSavedPathBytes = 4 + 23;

// ---------------------------------------------------------------------------------------------
// The reader

struct BadDescriptor {
    const char* name;
    std::vector<std::uint8_t> bytes;
};
std::ostream& operator<<(std::ostream& out, const BadDescriptor& c) { return out << c.name; }

// The count still says two states, but the last value of the second is a byte short. The complete
// first state must not be kept either.
std::vector<std::uint8_t> Truncated() {
    std::vector<std::uint8_t> bytes = DescriptorBytes({kState0, kState1});
    bytes.pop_back();
    return bytes;
}

// NaN compares false with every number, so a range check that merely looks for values below or
// above a limit would let it pass.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The second argument of DescriptorBytes replaces the count that is written, so the bytes can
// promise 2 states and hold 1. An inner edge of 65 is one past a state 64 high, and origin 100
// plus width 64 gives 164 in a texture 128 wide. Where a good state stands first, the one bad
// state must still refuse the whole list.
const BadDescriptor kBadDescriptors[] = {
    {"Empty", {}},
    {"ShortCount", {1, 0}},
    {"TruncatedState", Truncated()},
    {"CountBeyondTheFile", DescriptorBytes({kState0}, 2)},
    {"HugeCount", DescriptorBytes({kState0}, 0xFFFFFFFFll)},
    {"NaNEdge", DescriptorBytes({kState0, Edges({0, 0, 64, kNaN, 8, 56, 8, 56})})},
    {"InfiniteEdge", DescriptorBytes({Edges({kInf, 0, 64, 64, 8, 56, 8, 56})})},
    {"NegativeOrigin", DescriptorBytes({Edges({-1, 0, 64, 64, 8, 56, 8, 56})})},
    {"NegativeInnerEdge", DescriptorBytes({Edges({0, 0, 64, 64, -8, 56, 8, 56})})},
    {"InnerEdgesCrossed", DescriptorBytes({Edges({0, 0, 64, 64, 40, 20, 8, 56})})},
    {"InnerEdgePastTheState", DescriptorBytes({Edges({0, 0, 64, 64, 8, 56, 8, 65})})},
    {"StatePastTheTexture", DescriptorBytes({kState0, Edges({100, 0, 64, 64, 8, 56, 8, 56})})},
};

class BadDescriptors : public GuiTest, public ::testing::WithParamInterface<BadDescriptor> {};

// A bad file gives no states; such an image draws nothing and ignores every state.
TEST_P(BadDescriptors, GiveAnImageWithoutStatesThatDrawsNothing) {
    Core::RefPtr<GuiImage> image = MakeImage(GetParam().bytes);
    EXPECT_EQ(image->GetStateCount(), 0);
    // State 0 is tried as well: with no states even the first index does not exist, and GetState
    // stays at 0.
    for (int state : {-1, 0, 1, 5}) image->SetState(state);
    EXPECT_EQ(image->GetState(), 0);
    image->SetWidth(300);
    image->SetPosition(Math::Vector2D(5, 5));
    for (int piece = 0; piece < GuiImage::kPieces; ++piece) EXPECT_FALSE(image->GetPiece(piece).IsValid());
    image->Draw(NRectangle(0, 0, 1280, 768));
    EXPECT_EQ(queue_->GetScreenObjectCount(), 0u);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so the name of a
// new entry must keep to that.
INSTANTIATE_TEST_SUITE_P(Reader, BadDescriptors, ::testing::ValuesIn(kBadDescriptors),
                         [](const ::testing::TestParamInfo<BadDescriptor>& info) { return std::string(info.param.name); });

TEST(SkinDescriptor, ReadsEveryStateInOrderAndAnEmptyList) {
    const std::vector<std::uint8_t> bytes = DescriptorBytes({kState0, kState1, kState2});
    Core::MemoryFile file(bytes.data(), bytes.size());
    std::vector<SkinEdges> states;
    ASSERT_TRUE(ReadSkinDescriptor(file, states));
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[2].values[7], 54.0f);
    EXPECT_EQ(states[1].values[0], 64.0f);
    // A count of zero is a valid file, unlike a file of no bytes. The vector still holds three
    // states from the first read, so this also checks that the reader replaces old contents.
    const std::vector<std::uint8_t> none = DescriptorBytes({});
    Core::MemoryFile empty(none.data(), none.size());
    EXPECT_TRUE(ReadSkinDescriptor(empty, states));
    EXPECT_TRUE(states.empty());
    // An edge on the texture's border fits: state 2 ends at 96 + 32 = 128 and state 0 at 0 + 64 =
    // 64. One pixel less in either direction is refused.
    EXPECT_TRUE(SkinStatesFitTexture({kState0, kState1, kState2}, 128, 64));
    EXPECT_FALSE(SkinStatesFitTexture({kState2}, 127, 64));
    EXPECT_FALSE(SkinStatesFitTexture({kState0}, 128, 63));
}

// ---------------------------------------------------------------------------------------------
// States and the dirty rule

TEST_F(GuiTest, SetStateTakesOnlyAnExistingDifferentStateAndLaysItOut) {
    Core::RefPtr<GuiImage> image = ThreeStates();
    // Drawing clears the dirty mark, so the loop below can tell an ignored call from one that took
    // effect.
    image->Draw(NRectangle(0, 0, 1280, 768));
    ASSERT_FALSE(image->IsDirty());
    for (int ignored : {3, -1, 0, std::numeric_limits<int>::min()}) {
        image->SetState(ignored);
        EXPECT_EQ(image->GetState(), 0);
        EXPECT_FALSE(image->IsDirty()) << ignored;
    }
    image->SetState(2);
    EXPECT_EQ(image->GetState(), 2);
    EXPECT_TRUE(image->IsDirty());
    // State 2: borders 2 and 32 - 30 = 2 wide, 10 and 64 - 54 = 10 high; u from (96 + 2) / 128.
    EXPECT_EQ(image->GetLeftWidth(), 2.0f);
    EXPECT_EQ(image->GetRightWidth(), 2.0f);
    EXPECT_EQ(image->GetBottomHeight(), 10.0f);
    EXPECT_EQ(image->GetTopHeight(), 10.0f);
    EXPECT_FLOAT_EQ(image->GetPiece(GuiImage::kCentre).corners[0].x, 98.0f / 128.0f);
    EXPECT_FLOAT_EQ(image->GetPiece(GuiImage::kCentre).corners[0].y, 10.0f / 64.0f);
    // The borders keep their size and the centre takes what is left of the width: 200 - 2 - 2 =
    // 196.
    EXPECT_EQ(image->GetPiece(GuiImage::kCentre).width, 196.0f);
}

TEST_F(GuiTest, ContextsAreRefilledOnlyAfterAChangeOrANewClip) {
    Core::RefPtr<GuiImage> image = ThreeStates();
    const NRectangle screen(0, 0, 1280, 768);
    image->Draw(screen);
    EXPECT_EQ(queue_->GetScreenObjectCount(), 9u);
    const Math::Vector3 before = image->GetContext(GuiImage::kCentre)->GetVertices()[0];

    // An unchanged image queues the same quads again without refilling them.
    image->GetContext(GuiImage::kCentre)->SetDepth(-5.0f);
    image->Draw(screen);
    EXPECT_EQ(image->GetContext(GuiImage::kCentre)->GetDepth(), -5.0f);
    EXPECT_EQ(queue_->GetScreenObjectCount(), 18u);

    // Equal values change nothing; a new value marks the image.
    image->SetPosition(Math::Vector2D());
    image->SetOpacity(1.0f);
    image->SetModulationColor(Math::Color(1, 1, 1, 1));
    EXPECT_FALSE(image->IsDirty());
    image->SetDepth(4.0f);
    image->Draw(screen);
    EXPECT_EQ(image->GetContext(GuiImage::kCentre)->GetDepth(), 4.0f);

    // The image is not dirty here, so the new clip rectangle alone must cause the refill.
    // Unclipped, the centre is 200 - 8 - 8 = 184 wide and ends at before.x + 184; the clip cuts it
    // at 100.
    image->Draw(NRectangle(0, 0, 100, 50));
    EXPECT_EQ(image->GetClipRectangle(), NRectangle(0, 0, 100, 50));
    EXPECT_FALSE(image->IsDirty());
    EXPECT_EQ(image->GetContext(GuiImage::kCentre)->GetVertices()[2].x, 100.0f);
    EXPECT_NE(image->GetContext(GuiImage::kCentre)->GetVertices()[2].x, before.x + 184.0f);
}

TEST_F(GuiTest, DrawQueuesOnlyValidPiecesAndNothingWhileHidden) {
    // Two borders of 8 need 16 in each direction and the image has 10, so no room is left for the
    // centre and the four sides.
    Core::RefPtr<GuiImage> small = MakeImage(DescriptorBytes({kState0}), 10, 10);
    small->Draw(NRectangle(0, 0, 1280, 768));
    EXPECT_EQ(queue_->GetScreenObjectCount(), 4u) << "the four corners";
    Core::RefPtr<GuiImage> hidden = ThreeStates();
    hidden->SetVisible(false);
    hidden->Draw(NRectangle(0, 0, 1280, 768));
    EXPECT_EQ(queue_->GetScreenObjectCount(), 4u);
}

TEST_F(GuiTest, DrawUsesTheImagesColourOpacityAndDepth) {
    Core::RefPtr<GuiImage> image = ThreeStates();
    image->SetModulationColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    image->SetOpacity(0.5f);
    image->SetDepth(3.0f);
    image->Draw(NRectangle(0, 0, 1280, 768));
    const ImageRenderContext& c = *image->GetContext(GuiImage::kTopLeft);
    // The opacity ends up in the alpha of the drawn colour, 1.0 with opacity 0.5 giving 0.5, while
    // red, green and blue pass through unscaled.
    EXPECT_EQ(c.GetColor(), Math::Color(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_EQ(c.GetDepth(), 3.0f);
    EXPECT_EQ(c.GetTexture(), image->GetTexture());
}

TEST_F(GuiTest, RebuildKeepsTheLookAndTakesTheModelsStateOnlyWhenItExists) {
    Core::RefPtr<GuiImage> model = ThreeStates();
    model->SetState(2);
    model->SetOpacity(0.3f);
    model->SetDepth(2);
    model->SetModulationColor(Math::Color(0, 1, 0, 1));
    // The button skin has five states: state 2 exists there.
    Core::RefPtr<GuiImage> rebuilt = GuiImage::Rebuild(*model, GetSkinPathFromName(Core::String("DefaultButtonSkin")));
    EXPECT_EQ(rebuilt->GetStateCount(), 5);
    EXPECT_EQ(rebuilt->GetState(), 2);
    EXPECT_EQ(rebuilt->GetOpacity(), 0.3f);
    EXPECT_EQ(rebuilt->GetWidth(), 200.0f);
    EXPECT_EQ(rebuilt->GetHeight(), 100.0f);
    EXPECT_EQ(rebuilt->GetDepth(), 2.0f);
    EXPECT_EQ(rebuilt->GetModulationColor(), Math::Color(0, 1, 0, 1));
    // The label skin has one state: state 2 does not exist there.
    EXPECT_EQ(GuiImage::Rebuild(*model, GetSkinPathFromName(Core::String("DefaultLabelSkin")))->GetState(), 0);
}

// ---------------------------------------------------------------------------------------------
// The saved record

void ExpectSameImage(const GuiImage& a, const GuiImage& b) {
    EXPECT_EQ(a.GetPath(), b.GetPath());
    for (int piece = 0; piece < GuiImage::kPieces; ++piece) {
        EXPECT_EQ(static_cast<const NRectangle&>(a.GetPiece(piece)), static_cast<const NRectangle&>(b.GetPiece(piece)));
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(a.GetPiece(piece).corners[corner], b.GetPiece(piece).corners[corner]);
    }
    EXPECT_EQ(a.GetLeftWidth(), b.GetLeftWidth());
    EXPECT_EQ(a.GetRightWidth(), b.GetRightWidth());
    EXPECT_EQ(a.GetTopHeight(), b.GetTopHeight());
    EXPECT_EQ(a.GetBottomHeight(), b.GetBottomHeight());
    EXPECT_EQ(a.GetTextureWidth(), b.GetTextureWidth());
    EXPECT_EQ(a.GetTextureHeight(), b.GetTextureHeight());
    EXPECT_EQ(a.IsVisible(), b.IsVisible());
    EXPECT_EQ(a.GetModulationColor(), b.GetModulationColor());
    EXPECT_EQ(a.GetOpacity(), b.GetOpacity());
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.GetDepth(), b.GetDepth());
    EXPECT_EQ(a.GetPosition(), b.GetPosition());
    EXPECT_EQ(a.GetState(), b.GetState());
    // This one is an ASSERT because the loop below indexes both lists up to the count of a. It
    // leaves this helper, not the test that called it.
    ASSERT_EQ(a.GetStateCount(), b.GetStateCount());
    for (int s = 0; s < a.GetStateCount(); ++s)
        for (int v = 0; v < 8; ++v) EXPECT_EQ(a.GetStates()[s].values[v], b.GetStates()[s].values[v]);
    EXPECT_EQ(a.GetClipRectangle(), b.GetClipRectangle());
}

std::vector<std::uint8_t> Saved(GuiImage& image) {
    Core::MemoryFile file;
    image.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST_F(GuiTest, SaveThenLoadGivesTheSameFieldsAndDrawsAgain) {
    Core::RefPtr<GuiImage> image = ThreeStates();
    image->SetState(1);
    image->SetPosition(Math::Vector2D(30, 40));
    image->SetModulationColor(Math::Color(0.2f, 0.4f, 0.6f, 0.8f));
    image->SetOpacity(0.9f);
    image->SetDepth(6);
    image->Draw(NRectangle(10, 10, 500, 500));
    const std::vector<std::uint8_t> bytes = Saved(*image);
    // path, 9 x 48, 6 x 4, 1, 4 x 4, 4 x 4, 2 x 4, 4, 4 + 3 x 32, 16
    EXPECT_EQ(bytes.size(), kSavedPathBytes + 432 + 24 + 1 + 16 + 16 + 8 + 4 + 4 + 96 + 16);
    ASSERT_EQ(kSavedPathBytes, 4 + kSavedPath.size());
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + kSavedPathBytes), kSavedPath);

    Core::RefPtr<GuiImage> loaded(static_cast<GuiImage*>(Core::CreateObjectByName("GUI::GuiImage")));
    Core::MemoryFile file(bytes.data(), bytes.size());
    loaded->Load(file);
    ASSERT_FALSE(file.Fail());
    // Load must stop exactly where Save did, or whatever follows the image in a longer stream
    // would be read from the wrong place.
    EXPECT_EQ(file.Remaining(), 0u);
    ExpectSameImage(*image, *loaded);
    // New contexts, filled by the next draw.
    loaded->Draw(NRectangle(10, 10, 500, 500));
    EXPECT_EQ(queue_->GetScreenObjectCount(), 18u);
}

TEST_F(GuiTest, AnEmptyImageRoundTripsAndADamagedRecordChangesNothing) {
    Core::RefPtr<GuiImage> empty(TAV_NEW GuiImage());
    EXPECT_EQ(empty->GetWidth(), 32.0f);
    const std::vector<std::uint8_t> emptyBytes = Saved(*empty);
    Core::RefPtr<GuiImage> back(TAV_NEW GuiImage());
    Core::MemoryFile emptyFile(emptyBytes.data(), emptyBytes.size());
    back->Load(emptyFile);
    EXPECT_FALSE(emptyFile.Fail());

    Core::RefPtr<GuiImage> image = ThreeStates();
    image->SetState(2);
    const std::vector<std::uint8_t> bytes = Saved(*image);
    // Every shorter length of the record is tried, from no bytes to one short of the end. Each
    // must set the fail flag and leave the target empty, so Load may take its fields over only
    // once the whole record has been read.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::RefPtr<GuiImage> target(TAV_NEW GuiImage());
        Core::MemoryFile file(bytes.data(), length);
        target->Load(file);
        EXPECT_TRUE(file.Fail()) << length;
        EXPECT_EQ(target->GetStateCount(), 0) << length;
        // The path comes first in the record, so a Load that stored it at once would be caught
        // here at the lengths that reach past it.
        EXPECT_TRUE(target->GetPath().empty());
    }
}

// Offsets in the record of three states with the path of `image`.
struct Damage {
    const char* name;
    // 0 hits the state and 4 hits the state count, which follows it directly.
    std::size_t offsetFromState;   // from the state field
    std::int32_t value;
};

TEST_F(GuiTest, LoadRefusesAStateOutsideTheStatesACountBeyondTheFileAndAForeignPath) {
    Core::RefPtr<GuiImage> image = ThreeStates();
    const std::vector<std::uint8_t> bytes = Saved(*image);
    const std::size_t stateAt = kSavedPathBytes + 432 + 24 + 1 + 16 + 16 + 8;
    // Three states allow 0 to 2, so 3 is the first one refused. A count of 4 needs 4 x 32 = 128
    // bytes, but 96 + 16 = 112 follow. 0x7FFFFFFF x 32 does not fit in 32 bits, so a size computed
    // there would wrap around.
    const Damage damages[] = {{"StateEqualToTheCount", 0, 3}, {"NegativeState", 0, -1},
                              {"NegativeCount", 4, -1}, {"CountBeyondTheFile", 4, 4}, {"HugeCount", 4, 0x7FFFFFFF}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[stateAt + damage.offsetFromState + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(damage.value) >> (8 * i));
        Core::RefPtr<GuiImage> target(TAV_NEW GuiImage());
        Core::MemoryFile file(damaged.data(), damaged.size());
        target->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(target->GetStateCount(), 0);
    }
    // The rest of each record is good, so the path alone must cause the refusal: one is absolute,
    // one climbs from its start, and one begins like a real skin path and then climbs out.
    for (const char* path : {"/etc/passwd", "..\\..\\secret", "Skins\\..\\..\\x"}) {
        SCOPED_TRACE(path);
        Core::MemoryFile file;
        Core::WriteString(file, Core::String(path));
        file.Write(bytes.data() + kSavedPathBytes, bytes.size() - kSavedPathBytes);
        Core::RefPtr<GuiImage> target(TAV_NEW GuiImage());
        target->Load(file);
        EXPECT_TRUE(file.Fail());
        EXPECT_TRUE(target->GetPath().empty());
    }
    // This path begins with the real skins folder, so comparing the beginning is not enough; the
    // two steps up have to be taken into account as well.
    const Core::String escaping = GetSkinsPath() + "\\..\\..\\x";
    Core::MemoryFile file;
    Core::WriteString(file, escaping);
    file.Write(bytes.data() + kSavedPathBytes, bytes.size() - kSavedPathBytes);
    Core::RefPtr<GuiImage> target(TAV_NEW GuiImage());
    target->Load(file);
    EXPECT_TRUE(file.Fail());
}

// ---------------------------------------------------------------------------------------------
// The default skins (read from the Resources folder beside the test)

struct SkinCount {
    const char* name;
    int states;
};

// A control that selects state n needs a count of at least n + 1, because SetState ignores an
// index past the end and the old look would stay without any error.
TEST(DefaultSkins, EverySkinTheControlsSelectHasItsStates) {
    // GetSkinPathFromName builds the path from these names, so spellings such as Scroolbar have to
    // match the Resources folder and cannot be changed here alone.
    const SkinCount skins[] = {
        {"DefaultFormSkin", 7},           {"DefaultButtonSkin", 5},          {"DefaultTextBoxSkin", 1},
        {"DefaultTextEditSkin", 1},       {"DefaultListSkin", 26},           {"DefaultVerticalScroolbarSkin", 20},
        {"DefaultHorizontalScroolbarSkin", 20}, {"DefaultComboBoxSkin", 26}, {"DefaultProgressBarSkin", 2},
        {"DefaultCheckBoxSkin", 10},      {"DefaultRadioButtonSkin", 10},    {"DefaultPictureBoxSkin", 1},
        {"DefaultGroupBoxSkin", 2},       {"DefaultLabelSkin", 1},
    };
    for (const SkinCount& skin : skins) {
        SCOPED_TRACE(skin.name);
        Core::RefPtr<GuiImage> image(TAV_NEW GuiImage(GetSkinPathFromName(Core::String(skin.name)), Math::Vector2D(64, 32)));
        EXPECT_EQ(image->GetStateCount(), skin.states);
    }
}

}  // namespace
}  // namespace GUI
