// The display-mode index, the nearest-mode rule and the order of the pixel-format attempts; no
// display is needed.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/Renderer_AdapterInformation.h"

namespace Renderer {
namespace {

// Checks how a requested display mode is matched to an offered one, and which pixel formats are
// tried in which order. Each parameterized case carries its own mode list, so one test body builds
// a DisplayModes from it, asks for the nearest mode and compares all four values. Two further
// tests look at the index that the search relies on and at an empty list. The last group calls
// BuildPixelFormatAttempts with variations of one shared request and checks the returned list
// position by position, since its order is the order of fallback.
struct NearestCase {
    const char* what;
    std::vector<DisplayMode> modes;
    DisplayMode request;
    DisplayMode expected;
};

class FindNearestMode : public ::testing::TestWithParam<NearestCase> {};

TEST_P(FindNearestMode, FollowsDepthThenResolutionThenRefreshRate) {
    const NearestCase& c = GetParam();
    const DisplayModes modes(c.modes);
    const DisplayMode nearest = modes.FindNearestMode(c.request);
    // The four fields are compared separately and without stopping, so a failing case shows every
    // value that differs, along with its description.
    EXPECT_EQ(nearest.width, c.expected.width) << c.what;
    EXPECT_EQ(nearest.height, c.expected.height) << c.what;
    EXPECT_EQ(nearest.colorBits, c.expected.colorBits) << c.what;
    EXPECT_EQ(nearest.refreshRate, c.expected.refreshRate) << c.what;
}

// Values are width, height, colour bits and refresh rate. 1024 x 768 exists only at 16 bits and
// 1280 x 768 only at 32, so a case reveals which depth was chosen; changing an entry can alter the
// expected result of several cases.
const std::vector<DisplayMode> kMixed = {
    {1280, 768, 32, 60}, {1280, 768, 32, 75}, {1280, 960, 32, 60}, {1360, 768, 32, 60}, {1600, 1200, 32, 60},
    {800, 600, 16, 60},  {1024, 768, 16, 60}, {1024, 768, 16, 85}, {1600, 900, 32, 60},
};

// At each level the smallest value not below the request wins, or the largest if there is none.
// Resolutions compare by width, then height: 1280 x 1024 passes over 1280 x 960 and lands on 1360
// x 768, although that is less high. Depth is settled first, so 1024 x 768 at 24 bits moves to 32
// bits and from there to 1280 x 768, even though 1024 x 768 is listed at 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNearestMode,
    ::testing::Values(
        NearestCase{"85 Hz is not offered: the highest below it", {{1280, 768, 32, 60}, {1280, 768, 32, 75}},
                    {1280, 768, 32, 85}, {1280, 768, 32, 75}},
        NearestCase{"the width alone decides once it is larger",
                    {{1280, 960, 32, 60}, {1360, 768, 32, 60}, {1600, 1200, 32, 60}}, {1280, 1024, 32, 60},
                    {1360, 768, 32, 60}},
        NearestCase{"24 bits takes the next depth up", kMixed, {1024, 768, 24, 60}, {1280, 768, 32, 60}},
        NearestCase{"64 bits takes the largest depth", kMixed, {1024, 768, 64, 60}, {1280, 768, 32, 60}},
        NearestCase{"8 bits takes the smallest depth", kMixed, {1024, 768, 8, 60}, {1024, 768, 16, 60}},
        NearestCase{"an oversize request takes the largest resolution of the depth", kMixed, {2560, 1600, 32, 60},
                    {1600, 1200, 32, 60}},
        NearestCase{"an exact request finds itself", kMixed, {1280, 768, 32, 75}, {1280, 768, 32, 75}},
        NearestCase{"a lower rate takes the smallest one at or above it", kMixed, {1280, 768, 32, 50},
                    {1280, 768, 32, 60}},
        NearestCase{"a higher rate on a 16-bit mode finds 85 Hz", kMixed, {1024, 768, 16, 70}, {1024, 768, 16, 85}},
        NearestCase{"equal width, height at least the requested", kMixed, {1600, 1000, 32, 60},
                    {1600, 1200, 32, 60}},
        NearestCase{"equal width, height below every one of that width", kMixed, {1600, 800, 32, 60},
                    {1600, 900, 32, 60}},
        NearestCase{"a small request finds the smallest resolution", kMixed, {320, 200, 32, 60},
                    {1280, 768, 32, 60}}));

// The plain list keeps all four entries, repeats included, while the index nests depth, resolution
// and refresh rates.
TEST(DisplayModes, KeepsTheListedOrderAndCollapsesDuplicatesInTheIndex) {
    DisplayModes modes({{800, 600, 32, 60}, {640, 480, 32, 60}, {800, 600, 32, 60}, {800, 600, 32, 75}});
    ASSERT_EQ(modes.GetModes().size(), 4u);
    EXPECT_EQ(modes.GetModes()[0], DisplayMode(800, 600, 32, 60));
    EXPECT_EQ(modes.GetModes()[1], DisplayMode(640, 480, 32, 60));
    const DisplayModes::Index& index = modes.GetIndex();
    ASSERT_EQ(index.size(), 1u);
    const DisplayModes::Resolutions& resolutions = index.at(32);
    ASSERT_EQ(resolutions.size(), 2u);
    // 640 x 480 was listed second but comes first here, because the index is sorted by resolution.
    EXPECT_EQ(resolutions.begin()->first, DisplayModes::Resolution(640, 480));
    // Three listed entries of 800 x 600 leave two rates, as 60 Hz was given twice.
    EXPECT_EQ(resolutions.at({800, 600}), (DisplayModes::RefreshRates{60, 75}));
}

// An empty index has no largest entry to fall back on, so the caller gets its own request back.
TEST(DisplayModes, WithoutModesTheRequestComesBackUnchanged) {
    const DisplayModes none;
    const DisplayMode request(1280, 768, 32, 85);
    EXPECT_EQ(none.FindNearestMode(request), request);
}

// Swap method and samples stay at their defaults, for each test to set what it needs.
PixelFormatRequest GameRequest() {
    PixelFormatRequest request;
    request.colorBits = 32;
    request.depthBits = 24;
    request.stencilBits = 8;
    return request;
}

TEST(PixelFormatAttempts, RetryTheSwapMethodsInOrderThenFallBackToTheClassicMatch) {
    PixelFormatRequest request = GameRequest();
    request.swapMethod = kSwapCopy;
    const std::vector<PixelFormatAttempt> attempts = BuildPixelFormatAttempts(request, true);
    ASSERT_EQ(attempts.size(), 5u);
    // The requested copy method leads and turns up again after exchange, so repeats are not
    // removed from the sequence.
    const int expectedSwaps[] = {kSwapCopy, kSwapExchange, kSwapCopy, kSwapUndefined};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(attempts[i].extended);
        EXPECT_EQ(attempts[i].format.swapMethod, expectedSwaps[i]) << "attempt " << i;
        EXPECT_EQ(attempts[i].format.depthBits, 24);
        EXPECT_EQ(attempts[i].format.stencilBits, 8);
    }
    // The classic attempt comes last and still carries the requested colour, depth and stencil
    // bits.
    EXPECT_FALSE(attempts[4].extended);
    EXPECT_EQ(attempts[4].format.colorBits, 32);
    EXPECT_EQ(attempts[4].format.depthBits, 24);
    EXPECT_EQ(attempts[4].format.stencilBits, 8);
}

TEST(PixelFormatAttempts, AMultisampledRequestIsRetriedWithoutSamplesBeforeTheClassicMatch) {
    PixelFormatRequest request = GameRequest();
    request.samples = 4;
    request.sampleBuffers = true;
    const std::vector<PixelFormatAttempt> attempts = BuildPixelFormatAttempts(request, true);
    // Four swap-method attempts with samples, one extended attempt without them and the classic
    // one make six.
    ASSERT_EQ(attempts.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(attempts[i].format.samples, 4);
        EXPECT_TRUE(attempts[i].format.sampleBuffers);
    }
    EXPECT_TRUE(attempts[4].extended);
    EXPECT_EQ(attempts[4].format.samples, 0);
    EXPECT_FALSE(attempts[4].format.sampleBuffers);
    EXPECT_FALSE(attempts[5].extended);
    EXPECT_EQ(attempts[5].format.samples, 0);
}

TEST(PixelFormatAttempts, WithoutTheExtendedPathASampleCountHasNoEffect) {
    PixelFormatRequest request = GameRequest();
    request.samples = 4;
    request.sampleBuffers = true;
    const std::vector<PixelFormatAttempt> attempts = BuildPixelFormatAttempts(request, false);
    // With no extended attempts only the classic one remains, and its sample fields are cleared
    // despite the request for 4.
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_FALSE(attempts[0].extended);
    EXPECT_EQ(attempts[0].format.samples, 0);
    EXPECT_FALSE(attempts[0].format.sampleBuffers);
}

}  // namespace
}  // namespace Renderer
