#include "math/Math_Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace {

std::vector<int> Draw(unsigned seed, int count) {
    Math::SeedRandom(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(Math::NextRandomValue());
    return values;
}

// A seed whose first raw value is `wanted`.
unsigned SeedGiving(int wanted) {
    for (unsigned seed = 0;; ++seed) {
        Math::SeedRandom(seed);
        if (Math::NextRandomValue() == wanted) return seed;
    }
}

// The scaled draw x of RandomInt(n) for the raw value v, rounded to float at every step.
float ScaledDraw(int value, int magnitude) {
    const float fraction = static_cast<float>(static_cast<double>(value) / 32767.0);
    return fraction * static_cast<float>(magnitude);
}

}  // namespace

TEST(Random, SeedOneGivesTheClassicFifteenBitSequence) {
    EXPECT_EQ(Draw(1, 10), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}));
    EXPECT_EQ(Draw(12345, 5), (std::vector<int>{7584, 19164, 25795, 22125, 5828}));
}

TEST(Random, SameSeedRepeatsTheSequence) {
    EXPECT_EQ(Draw(987654321u, 64), Draw(987654321u, 64));
    EXPECT_NE(Draw(2, 8), Draw(3, 8));
}

TEST(Random, RawValuesStayWithinFifteenBitsAndReachBothEnds) {
    Math::SeedRandom(7);
    int least = Math::kRandomMax;
    int most = 0;
    for (int i = 0; i < (1 << 20); ++i) {
        const int value = Math::NextRandomValue();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, Math::kRandomMax);
        if (value < least) least = value;
        if (value > most) most = value;
    }
    EXPECT_EQ(least, 0);
    EXPECT_EQ(most, 32767);
}

TEST(Random, IntegersCoverTheirRangeInEitherOrderAndCarryTheSign) {
    struct Case {
        int a;
        int b;
        bool between;
        int low;
        int high;
    };
    const Case cases[] = {
        {-5, 0, false, -5, 0},
        {5, 0, false, 0, 5},
        {0, 0, false, 0, 0},
        {7, 3, true, 3, 7},
        {3, 7, true, 3, 7},
        {-2, 2, true, -2, 2},
    };
    Math::SeedRandom(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << (c.between ? " between" : ""));
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int value = c.between ? Math::RandomIntBetween(c.a, c.b) : Math::RandomInt(c.a);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            ++seen[value];
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.high - c.low + 1));
    }
}

TEST(Random, EndValuesOfRandomIntAreHalfAsLikely) {
    Math::SeedRandom(2024);
    int counts[3] = {0, 0, 0};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[Math::RandomInt(2)];
    EXPECT_NEAR(counts[0], draws / 4, draws / 100);
    EXPECT_NEAR(counts[1], draws / 2, draws / 100);
    EXPECT_NEAR(counts[2], draws / 4, draws / 100);
}

TEST(Random, AnExactHalfRoundsDownAndMoreThanHalfRoundsUp) {
    // Scaled by 8,000,000 most draws land on a float with a fraction of exactly 0 or 0.5; by
    // 3,000,000 they also land on 0.25 and 0.75.
    bool sawHalf = false;
    bool sawThreeQuarters = false;
    for (unsigned seed = 1; seed < 2000 && !(sawHalf && sawThreeQuarters); ++seed) {
        for (const int magnitude : {8000000, 3000000}) {
            Math::SeedRandom(seed);
            const float x = ScaledDraw(Math::NextRandomValue(), magnitude);
            const float fraction = x - std::floor(x);
            if (fraction != 0.5f && fraction != 0.75f) continue;
            const int expected = static_cast<int>(std::floor(x)) + (fraction == 0.75f ? 1 : 0);
            SCOPED_TRACE(testing::Message() << "seed " << seed << " x " << x);
            Math::SeedRandom(seed);
            EXPECT_EQ(Math::RandomInt(magnitude), expected);
            Math::SeedRandom(seed);
            EXPECT_EQ(Math::RandomInt(-magnitude), -expected);
            (fraction == 0.5f ? sawHalf : sawThreeQuarters) = true;
        }
    }
    EXPECT_TRUE(sawHalf);
    EXPECT_TRUE(sawThreeQuarters);
}

TEST(Random, BothEndsOfTheFractionAreReachable) {
    const unsigned top = SeedGiving(32767);
    Math::SeedRandom(top);
    EXPECT_EQ(Math::RandomFloat(2.0f, 3.0f), 3.0f);
    Math::SeedRandom(top);
    EXPECT_EQ(Math::RandomInt(5), 5);
    Math::SeedRandom(top);
    EXPECT_EQ(Math::RandomIntBetween(7, 3), 3);

    const unsigned bottom = SeedGiving(0);
    Math::SeedRandom(bottom);
    EXPECT_EQ(Math::RandomFloat(2.0f, 3.0f), 2.0f);
    Math::SeedRandom(bottom);
    EXPECT_EQ(Math::RandomInt(-5), 0);
    Math::SeedRandom(bottom);
    EXPECT_EQ(Math::RandomIntBetween(7, 3), 7);
}

TEST(Random, InterpolationsWithEqualEndsReturnThatValue) {
    Math::SeedRandom(5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Math::RandomFloat(1.25f, 1.25f), 1.25f);
        EXPECT_EQ(Math::RandomPointBetween(Math::Vector2D(3.5f, -2.0f), Math::Vector2D(3.5f, -2.0f)),
                  Math::Vector2D(3.5f, -2.0f));
    }
    for (int i = 0; i < 100; ++i) {
        const float value = Math::RandomFloat(3.0f, 1.0f);
        EXPECT_GE(value, 1.0f);
        EXPECT_LE(value, 3.0f);
    }
}

TEST(Random, PointsAndColoursShareOneFractionAcrossComponents) {
    Math::SeedRandom(11);
    for (int i = 0; i < 200; ++i) {
        // Scaling by powers of two is exact, so a shared fraction shows as exact ratios.
        const Math::Vector2D point = Math::RandomPointBetween(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(2.0f, 4.0f));
        EXPECT_EQ(point.y, 2.0f * point.x);
        const Math::Color color = Math::RandomColorBetween(Math::Color(0.0f, 0.0f, 0.0f, 0.0f), Math::Color(1.0f, 2.0f, 4.0f, 8.0f));
        EXPECT_EQ(color.g, 2.0f * color.r);
        EXPECT_EQ(color.b, 4.0f * color.r);
        EXPECT_EQ(color.a, 8.0f * color.r);
    }
}

TEST(Random, EveryHelperDrawsExactlyOneValue) {
    const std::vector<int> sequence = Draw(1, 6);
    Math::SeedRandom(1);
    Math::RandomInt(10);
    Math::RandomIntBetween(-3, 3);
    Math::RandomFloat(0.0f, 1.0f);
    Math::RandomPointBetween(Math::Vector2D(), Math::Vector2D(1.0f, 1.0f));
    Math::RandomColorBetween(Math::Color(), Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(Math::NextRandomValue(), sequence[5]);
}

TEST(Random, TheWidestIntegerRangesStayInRange) {
    Math::SeedRandom(3);
    for (int i = 0; i < 2000; ++i) {
        const int low = Math::RandomInt(INT_MIN);
        EXPECT_LE(low, 0);
        const int high = Math::RandomInt(INT_MAX);
        EXPECT_GE(high, 0);
        Math::RandomIntBetween(INT_MIN, INT_MAX);
        Math::RandomIntBetween(INT_MAX, INT_MIN);
    }
    EXPECT_EQ(Math::RandomIntBetween(INT_MAX, INT_MAX), INT_MAX);
}
