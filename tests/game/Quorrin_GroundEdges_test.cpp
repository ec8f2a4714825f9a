// Pictures of the shipped levels at their drops: where a floor or ledge ends, the drawn ground
// ends within a pixel of where its collision does. The man stands a little way back on the ground
// until the level's camera is still; one frame is drawn with the ground's tile maps and one without,
// and along a row just inside the ground the first pixel the two agree on, walking from the ground
// towards the drop, is the drawn edge, mapped to the world through the camera (perspective, 45
// degrees, 927 units in front of the world layer).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuorrinLevelFixture.h"
#include "game/Quorrin_PlayerCommon.h"
#include "Tavrin_GameRunner.h"
#include "renderer/Renderer_IRenderer.h"
#include "tavrin/Tavrin_FindObject.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Quorrin {
namespace {

constexpr float kFeetBelowCentre = 61.0f;
constexpr float kCameraDistance = 927.0f;
constexpr float kHalfFieldOfView = 22.5f * 3.14159265358979f / 180.0f;

struct Drop {
    std::uint32_t level;
    float edge;     // where the collision ends
    float floor;    // the floor the man stands on beside it
    float row;      // a row just inside the ground (or the rock) beside the edge
    bool groundLeft;   // the ground lies left of the edge (else the rock rises right of it)
    float stand;    // where the man stands, on that floor a little way back from the edge
};

std::string DropName(const ::testing::TestParamInfo<Drop>& info) {
    const long edge = std::lround(info.param.edge);
    return "level" + std::to_string(info.param.level) + "_at_" + (edge < 0 ? "minus" : "") + std::to_string(std::labs(edge));
}

class GroundEdge : public ::testing::TestWithParam<Drop> {
protected:
    GroundEdge() : runner_([](const Engine::ApplicationSettings&) { return testing::MakeShippedGame(); }) {}
    void SetUp() override {
        runner_.SetDrawing(false);
        testing::StartShippedLevel(runner_, GetParam().level);
        ASSERT_EQ(runner_.GetGame().GetCurrentLevelIndexValue(), GetParam().level);
    }
    Tavrin::testing::GameRunner runner_;
};

TEST_P(GroundEdge, TheDrawnGroundEndsWhereTheCollisionDoes) {
    const Drop drop = GetParam();
    auto* player = Tavrin::FindObject<Tavrin::GameObject>("player");
    auto* camera = Tavrin::FindObject<Tavrin::GameObject>("camera0");
    ASSERT_TRUE(player && camera);
    ASSERT_NO_FATAL_FAILURE(testing::LandTheOpeningFall(runner_));
    Teleport(player, drop.stand, drop.floor + kFeetBelowCentre + 2.0f);
    StopBody(*player);
    // The camera pans to him: wait until it has not moved for half a second (at most a minute).
    int still = 0;
    for (int frame = 0; frame < 3600 && still < 30; ++frame) {
        const Math::Vector2D before = camera->GetPositionValue();
        runner_.RunFrame();
        still = camera->GetPositionValue() == before ? still + 1 : 0;
    }
    ASSERT_EQ(still, 30) << "the camera still moves";
    const float cx = camera->GetPositionValue().x, cy = camera->GetPositionValue().y;
    runner_.SetDrawing(true);
    runner_.RunFrame();
    ASSERT_EQ(camera->GetPositionValue().x, cx);
    const std::vector<std::uint8_t> picture = runner_.ReadPicture();
    const Renderer::DisplaySettings display = runner_.GetGame().GetRenderer()->GetDisplaySettings();
    const int width = display.width, height = display.height;
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(width * height * 3));
    const float scale = static_cast<float>(height) / (2.0f * kCameraDistance * std::tan(kHalfFieldOfView));
    const float px = static_cast<float>(width) / 2.0f + (drop.edge - cx) * scale;
    const int py = static_cast<int>(std::lround(static_cast<float>(height) / 2.0f - (drop.row - cy) * scale));
    if (const char* dir = std::getenv("TAVRIN_SCREENSHOT_DIR"); dir && *dir) runner_.Screenshot(DropName({drop, 0}));
    ASSERT_TRUE(py >= 0 && py < height && px > 30.0f && px < static_cast<float>(width) - 30.0f)
        << "the drop is off the picture: (" << px << ", " << py << ")";
    // The same frame again with the ground's tile maps hidden: what changed is the drawn ground.
    std::vector<Tavrin::GameObject*> ground;
    for (int n = 0; n < 100; ++n)
        for (const std::string& name : {"terrain" + std::to_string(n), "terrain" + std::to_string(n) + "end"})
            if (auto* map = Tavrin::FindObject<Tavrin::GameObject>(name.c_str())) ground.push_back(map);
    if (auto* rock = Tavrin::FindObject<Tavrin::GameObject>("terrainrock")) ground.push_back(rock);
    ASSERT_FALSE(ground.empty());
    for (Tavrin::GameObject* map : ground) map->SetVisibleValue(false);
    runner_.RunFrame(0.0);
    const std::vector<std::uint8_t> bare = runner_.ReadPicture();
    for (Tavrin::GameObject* map : ground) map->SetVisibleValue(true);
    ASSERT_EQ(bare.size(), picture.size());
    const auto drawn = [&](int x) {
        const std::size_t at = static_cast<std::size_t>((py * width + x) * 3);
        return picture[at] != bare[at] || picture[at + 1] != bare[at + 1] || picture[at + 2] != bare[at + 2];
    };
    // From 24 pixels inside the ground towards the drop, the first pixel the ground leaves bare.
    const int step = drop.groundLeft ? 1 : -1;
    int x = static_cast<int>(std::lround(px)) - 24 * step;
    ASSERT_TRUE(drawn(x)) << "no ground drawn at pixel " << x;
    while (std::abs(x - static_cast<int>(px)) <= 24 && drawn(x)) x += step;
    // The edge lies between the last drawn pixel and the first bare one.
    const float edgePixel = drop.groundLeft ? static_cast<float>(x) : static_cast<float>(x + 1);
    const float world = cx + (edgePixel - static_cast<float>(width) / 2.0f) / scale;
    EXPECT_NEAR(edgePixel, px, 1.0f) << "drawn edge at x " << world << ", collision at " << drop.edge << " (camera " << cx
                                     << ", " << cy << ")";
}

// The drops, each with the floor beside it and a row a few units inside the ground. The third
// level's floor at -300 meets the rock rising to the high ledge at 4800: that edge is the rock's
// face, seen from the floor on its left. The shelf in the second level ending at 1710 is seen from
// the path under it (on the shelf the guard kills the man). The fourth level's gap at 1500 is seen
// after the opening fall, from 400 units back: once the man is right of 1120 the rock drops into
// the gap over the edge, and right of 1200 the camera shakes.
INSTANTIATE_TEST_SUITE_P(Levels, GroundEdge,
                         ::testing::Values(Drop{3, 2300.0f, -303.0f, -310.0f, true, 2190.0f}, Drop{3, 2640.0f, -303.0f, -310.0f, true, 2530.0f},
                                           Drop{3, 1760.0f, -39.0f, -45.0f, true, 1650.0f}, Drop{5, 900.0f, -490.0f, -500.0f, true, 790.0f},
                                           Drop{5, 560.0f, -300.0f, -306.0f, true, 450.0f}, Drop{5, 1710.0f, -500.0f, -356.0f, true, 1800.0f},
                                           Drop{5, 3664.0f, -510.0f, -516.0f, true, 3554.0f}, Drop{7, -373.0f, -400.0f, -406.0f, true, -483.0f},
                                           Drop{7, 900.0f, -442.0f, -448.0f, true, 790.0f}, Drop{7, 650.0f, -121.0f, -127.0f, true, 540.0f},
                                           Drop{7, 4800.0f, -300.0f, -290.0f, false, 4690.0f}, Drop{9, 1500.0f, 198.0f, 192.0f, true, 1100.0f}),
                         DropName);

}  // namespace
}  // namespace Quorrin
