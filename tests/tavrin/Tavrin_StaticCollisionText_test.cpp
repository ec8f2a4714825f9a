// The static-collision text of a layer: a header line, N segments, the rest of the line, M
// circles. The reader is all or nothing: a text that breaks off anywhere gives no shape at all.
#include <gtest/gtest.h>

#include <string>

#include "tavrin/Tavrin_Layer.h"

namespace {

using Tavrin::ParseStaticCollisionText;
using Tavrin::StaticCollisionText;

bool Parse(const std::string& text, StaticCollisionText& out) {
    return ParseStaticCollisionText(text.data(), text.size(), out);
}

const char kSample[] =
    "Static collision of the first hall\n"
    "2\n"
    "0,0,100,0,1,7\n"
    "100,0,100,50,1,8\n"
    "1\n"
    "50,25,10,0,3\n";

TEST(StaticCollisionText, TheSampleGivesTwoSegmentsAndOneCircle) {
    StaticCollisionText shapes;
    ASSERT_TRUE(Parse(kSample, shapes));
    ASSERT_EQ(shapes.segments.size(), 2u);
    EXPECT_EQ(shapes.segments[0].a.x, 0.0f);
    EXPECT_EQ(shapes.segments[0].b.x, 100.0f);
    EXPECT_EQ(shapes.segments[0].id, 7);
    EXPECT_EQ(shapes.segments[0].z, 1);
    EXPECT_EQ(shapes.segments[1].a.x, 100.0f);
    EXPECT_EQ(shapes.segments[1].b.y, 50.0f);
    EXPECT_EQ(shapes.segments[1].id, 8);
    EXPECT_EQ(shapes.segments[1].z, 1);
    ASSERT_EQ(shapes.circles.size(), 1u);
    EXPECT_EQ(shapes.circles[0].center.x, 50.0f);
    EXPECT_EQ(shapes.circles[0].center.y, 25.0f);
    EXPECT_EQ(shapes.circles[0].radius, 10.0f);
    EXPECT_EQ(shapes.circles[0].z, 0);
    EXPECT_EQ(shapes.circles[0].id, 3);
}

TEST(StaticCollisionText, ZRoundsHalfToEvenAndKeepsItsLowByte) {
    struct Case {
        const char* z;
        int expected;
    };
    const Case cases[] = {{"2.5", 2}, {"3.5", 4}, {"257", 1}, {"0.4", 0}, {"-1", 255}, {"255.6", 0}, {"1e3", 232}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        StaticCollisionText shapes;
        ASSERT_TRUE(Parse(std::string("h\n1\n0,0,1,1,") + c.z + ",5\n0\n", shapes));
        ASSERT_EQ(shapes.segments.size(), 1u);
        EXPECT_EQ(shapes.segments[0].z, c.expected);
    }
}

TEST(StaticCollisionText, LayoutVariantsReadTheSame) {
    const char* const texts[] = {
        "h\n1\n0;0;100;0;1;7\n1\n50;25;10;0;3\n",           // any one character separates
        "h\n1\n0 , 0 ,100\t,0,1,7\n1\n50,25,10,0,3",         // blanks around separators, no last newline
        "h\r\n1\r\n0,0,100,0,1,7\r\n1\r\n50,25,10,0,3\r\n",  // written on Windows
        "h\n1\n0,0,\n100,0,\n1,7\n1\n50,25,10,0,3\n",        // a record over several lines
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StaticCollisionText shapes;
        ASSERT_TRUE(Parse(text, shapes));
        ASSERT_EQ(shapes.segments.size(), 1u);
        EXPECT_EQ(shapes.segments[0].b.x, 100.0f);
        EXPECT_EQ(shapes.segments[0].id, 7);
        ASSERT_EQ(shapes.circles.size(), 1u);
        EXPECT_EQ(shapes.circles[0].id, 3);
    }
}

TEST(StaticCollisionText, WithNoSegmentsTheCircleCountFollowsOnTheNextLine) {
    StaticCollisionText shapes;
    ASSERT_TRUE(Parse("h\n0 this rest of the line is skipped\n1\n5,5,2,0,9\n", shapes));
    EXPECT_TRUE(shapes.segments.empty());
    ASSERT_EQ(shapes.circles.size(), 1u);
    EXPECT_EQ(shapes.circles[0].id, 9);
}

TEST(StaticCollisionText, BrokenTextsGiveNoShapeAtAll) {
    const char* const texts[] = {
        "",                                      // no count
        "h\n",                                   // no count
        "h\n2\n0,0,100,0,1,7\n",                 // the second segment is missing
        "h\n1\n0 0 100 0 1 7\n0\n",              // a blank alone is no separator
        "h\n1\n0,0,100,0,1,7\n",                 // no circle count
        "h\n1\n0,0,100,0,1,7\n2\n1,1,1,1,1\n",   // the second circle is missing
        "h\n-1\n0\n",                            // negative count
        "h\n3000\n",                             // more than a collision layer holds
        "h\n1\n0,0,1e39,0,1,7\n0\n",             // not a finite number
        "h\n1\n0,0,1,0,3e9,7\n0\n",              // z beyond any 32-bit integer
        "h\n1\n0,0,1,0,1,x\n0\n",                // the id is no number
        "h\n1\n0,0,1,0,1,99999999999\n0\n",      // the id does not fit 32 bits
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        StaticCollisionText shapes;
        shapes.segments.resize(1);
        EXPECT_FALSE(Parse(text, shapes));
        EXPECT_TRUE(shapes.segments.empty());
        EXPECT_TRUE(shapes.circles.empty());
    }
    // Every truncation of the sample before its last record completes fails too.
    const std::string sample = kSample;
    const std::size_t lastRecord = sample.rfind("50,25,10,0,3") + std::string("50,25,10,0,").size();
    for (std::size_t length = 0; length < lastRecord; ++length) {
        StaticCollisionText shapes;
        EXPECT_FALSE(Parse(sample.substr(0, length), shapes)) << length;
    }
}

}  // namespace
