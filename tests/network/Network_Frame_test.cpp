/*
 * Checks how a message is framed in bytes and how frames are recovered from a datagram or a
 * stream. A frame is an 8-byte header, holding the type and then the total length with the header
 * counted in, followed by the payload. The helpers build byte vectors, whole or deliberately
 * wrong; the stream tests feed these to a StreamReceiveBuffer through Append and take out what is
 * complete through CutAll. A buffer that meets an impossible length stays broken until it is
 * cleared, so each scenario starts with a buffer of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "network/Network_Frame.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Network::kMaxFrameLength;
using Network::StreamReceiveBuffer;

// Copies the built frame into a vector and frees the array, which the caller of BuildFrame owns.
// The 8 added to the payload size is the header. A refused build comes back as an empty vector,
// which no real frame can equal, since even an empty payload gives 8 bytes.
Bytes Frame(std::int32_t type, const Bytes& payload) {
    std::uint8_t* frame = Network::BuildFrame(type, payload.data(), static_cast<std::int32_t>(payload.size()));
    if (!frame) return Bytes();
    Bytes bytes(frame, frame + payload.size() + 8);
    delete[] frame;
    return bytes;
}

// Writes whatever total it is given, so tests can announce lengths that BuildFrame would refuse,
// such as -1 or 3.
Bytes Header(std::int32_t type, std::int32_t total) {
    Bytes bytes(8);
    Network::WriteFrameHeader(bytes.data(), type, total);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Takes the cut frames, so that every test owns and frees them.
struct Cut {
    // False once the stream is broken; `frames` may still hold those cut ahead of the bad header.
    bool ok = false;
    std::vector<Bytes> frames;
};

// Goes through the raw frames whatever Cut returned, because a failing cut can still hand over
// good frames that have to be freed.
Cut CutAll(StreamReceiveBuffer& buffer) {
    std::vector<std::uint8_t*> raw;
    Cut cut;
    cut.ok = buffer.Cut(raw);
    for (std::uint8_t* frame : raw) {
        // The raw pointer carries no size, so the extent comes from the frame's own header, whose
        // length already includes the 8 header bytes.
        cut.frames.emplace_back(frame, frame + Network::ReadFrameLength(frame));
        delete[] frame;
    }
    return cut;
}

// ---------------------------------------------------------------------------------------------
// The frame on the wire

TEST(Frame, HeaderIsTypeThenTotalLengthLittleEndian) {
    struct Case {
        const char* name;
        std::int32_t type;
        Bytes payload;
        Bytes expected;
    };
    // The length field counts the header: three payload bytes give 3 + 8 = 11, written as 0x0B in
    // the lowest byte first. Type 0x01020304 shows the byte order, coming out as 4, 3, 2, 1.
    const Case cases[] = {
        {"three bytes of type 7", 7, {0xAA, 0xBB, 0xCC}, {7, 0, 0, 0, 0x0B, 0, 0, 0, 0xAA, 0xBB, 0xCC}},
        {"empty payload", 0x01020304, {}, {4, 3, 2, 1, 8, 0, 0, 0}},
        {"negative type", -1, {0x55}, {0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 0x55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Frame(c.type, c.payload), c.expected);
    }
}

TEST(Frame, BuildingRefusesLengthsAFrameCannotCarry) {
    const std::uint8_t byte = 0;
    EXPECT_EQ(Network::BuildFrame(1, &byte, -1), nullptr);
    EXPECT_EQ(Network::BuildFrame(1, nullptr, 4), nullptr);
    // With the header this is kMaxFrameLength + 1, one past the cap. Only one byte stands behind
    // the pointer, so the refusal has to come before the payload is read.
    EXPECT_EQ(Network::BuildFrame(1, &byte, kMaxFrameLength - 7), nullptr);
    EXPECT_EQ(Network::BuildFrame(1, &byte, 0x7FFFFFFF), nullptr);   // the total would overflow
    // A null payload is accepted when its length is zero; the result is a bare header.
    std::uint8_t* empty = Network::BuildFrame(1, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Network::ReadFrameLength(empty), 8);
    delete[] empty;
    // The other side of the boundary: this payload plus 8 is exactly the cap and must be built.
    const Bytes largest(static_cast<std::size_t>(kMaxFrameLength - 8), 0x5A);
    std::uint8_t* frame = Network::BuildFrame(2, largest.data(), kMaxFrameLength - 8);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Network::ReadFrameLength(frame), kMaxFrameLength);
    delete[] frame;
}

TEST(Frame, ADatagramGivesTheFrameItAnnouncesOrNothing) {
    struct Case {
        const char* name;
        Bytes datagram;
        Bytes expected;   // empty: dropped
    };
    const Bytes three = Frame(7, {1, 2, 3});
    const Case cases[] = {
        {"exact", three, three},
        {"bytes after the frame are ignored", Join({three, {9, 9, 9}}), three},
        {"bare header", Header(4, 8), Header(4, 8)},
        {"empty", {}, {}},
        {"shorter than a header", {7, 0, 0, 0, 8, 0, 0}, {}},
        {"announces more than it holds", Join({Header(7, 100), Bytes(12, 1)}), {}},
        {"announces less than a header", Join({Header(7, 4), Bytes(4, 1)}), {}},
        {"announces a negative length", Join({Header(7, -1), Bytes(4, 1)}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CopyDatagramFrame returns an array the caller owns, so the array form of unique_ptr
        // frees it on each way out of the loop body, a failed assertion included.
        std::unique_ptr<std::uint8_t[]> frame(Network::CopyDatagramFrame(c.datagram.data(), c.datagram.size()));
        // Empty can stand for "dropped" because a delivered frame has at least its 8 header bytes.
        if (c.expected.empty()) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Bytes(frame.get(), frame.get() + c.expected.size()), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Cutting frames from a stream

TEST(StreamReceiveBuffer, AFrameDribbledOneByteAtATimeIsCutOnceItsLastByteArrives) {
    const Bytes frame = Frame(3, Bytes(40, 0x11));
    StreamReceiveBuffer buffer;
    // Stops one byte short: of the 48 bytes (8 + 40), 47 go in here, and none of them may yield a
    // frame or break the stream.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        ASSERT_TRUE(buffer.Append(&frame[i], 1));
        const Cut cut = CutAll(buffer);
        ASSERT_TRUE(cut.ok);
        ASSERT_TRUE(cut.frames.empty()) << "after byte " << i;
    }
    ASSERT_TRUE(buffer.Append(&frame.back(), 1));
    const Cut cut = CutAll(buffer);
    ASSERT_EQ(cut.frames.size(), 1u);
    EXPECT_EQ(cut.frames[0], frame);
    EXPECT_EQ(buffer.GetBuffered(), 0u);
}

TEST(StreamReceiveBuffer, APartialHeaderAndAPartialPayloadWaitForTheRest) {
    const Bytes frame = Frame(9, Bytes(20, 0x22));
    StreamReceiveBuffer buffer;
    ASSERT_TRUE(buffer.Append(frame.data(), 5));
    EXPECT_TRUE(CutAll(buffer).frames.empty());
    // Three bytes complete the header begun with five, and ten start the payload: 18 of 28 bytes
    // are in, so the length is known but the frame is not whole.
    ASSERT_TRUE(buffer.Append(frame.data() + 5, 3 + 10));
    EXPECT_TRUE(CutAll(buffer).frames.empty());
    ASSERT_TRUE(buffer.Append(frame.data() + 18, frame.size() - 18));
    const Cut cut = CutAll(buffer);
    ASSERT_EQ(cut.frames.size(), 1u);
    EXPECT_EQ(cut.frames[0], frame);
}

TEST(StreamReceiveBuffer, TwoFramesAndFourHeaderBytesInOneReadGiveTwoFramesAndKeepTheFour) {
    const Bytes first = Frame(1, {1, 2, 3});
    const Bytes second = Frame(2, {});
    const Bytes third = Frame(3, Bytes(100, 0x33));
    // 11 + 8 + 4 = 23 bytes. The cut takes the first 19 and has to leave the 4 of the third header
    // in place for the next Append to continue.
    const Bytes stream = Join({first, second, Bytes(third.begin(), third.begin() + 4)});
    StreamReceiveBuffer buffer;
    ASSERT_TRUE(buffer.Append(stream.data(), stream.size()));
    Cut cut = CutAll(buffer);
    ASSERT_TRUE(cut.ok);
    ASSERT_EQ(cut.frames.size(), 2u);
    EXPECT_EQ(cut.frames[0], first);
    EXPECT_EQ(cut.frames[1], second);
    EXPECT_EQ(buffer.GetBuffered(), 4u);
    ASSERT_TRUE(buffer.Append(third.data() + 4, third.size() - 4));
    cut = CutAll(buffer);
    ASSERT_EQ(cut.frames.size(), 1u);
    EXPECT_EQ(cut.frames[0], third);
}

TEST(StreamReceiveBuffer, ALengthOutsideEightToTheCapBreaksTheStreamAfterTheFramesBeforeIt) {
    // Just below the header size, just above the cap, and the extremes; -1 and 0x80000000 are
    // negative as signed values, so a check against the cap alone would let them through.
    const std::int32_t lengths[] = {0, 7, -1, kMaxFrameLength + 1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)};
    const Bytes good = Frame(5, {4, 5});
    for (const std::int32_t length : lengths) {
        SCOPED_TRACE(length);
        StreamReceiveBuffer buffer;
        const Bytes stream = Join({good, Header(6, length), Bytes(32, 0x44)});
        ASSERT_TRUE(buffer.Append(stream.data(), stream.size()));
        Cut cut = CutAll(buffer);
        EXPECT_FALSE(cut.ok);
        ASSERT_EQ(cut.frames.size(), 1u);
        EXPECT_EQ(cut.frames[0], good);
        EXPECT_TRUE(buffer.IsBroken());
        // Nothing after a bad header is ever framed again.
        const Bytes later = Frame(1, {});
        // The result is left unchecked: whether a broken buffer accepts bytes is not fixed here,
        // just that it cuts nothing from them.
        buffer.Append(later.data(), later.size());
        cut = CutAll(buffer);
        EXPECT_FALSE(cut.ok);
        EXPECT_TRUE(cut.frames.empty());
    }
}

TEST(StreamReceiveBuffer, ABadHeaderIsRefusedAsSoonAsItIsCompleteWithoutWaitingForItsPayload) {
    StreamReceiveBuffer buffer;
    const Bytes header = Header(1, 0x7FFFFFFF);
    ASSERT_TRUE(buffer.Append(header.data(), header.size()));
    EXPECT_FALSE(CutAll(buffer).ok);
    // The header announced nearly 2 GiB; the small capacity shows that no room was made for that
    // length before it was judged.
    EXPECT_LE(buffer.GetCapacity(), 64u);
}

TEST(StreamReceiveBuffer, WhatItKeepsStaysBelowOneFramePlusOneRead) {
    // A frame of the largest length arriving in reads of 64 KiB, and a smaller cap for the same.
    struct Case {
        std::int32_t cap;
        std::size_t read;
    };
    // The second case sends 2000 bytes in reads of 300. The fourth read brings 1200, so one frame
    // is cut and 200 bytes of the next stay behind, which tests frames that do not end on a read
    // boundary.
    const Case cases[] = {{kMaxFrameLength, 64 * 1024}, {1000, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        StreamReceiveBuffer buffer(c.cap);
        Bytes frame(static_cast<std::size_t>(c.cap), 0x66);
        Network::WriteFrameHeader(frame.data(), 1, c.cap);
        // Two of them back to back.
        const Bytes stream = Join({frame, frame});
        std::size_t cut = 0;
        for (std::size_t at = 0; at < stream.size(); at += c.read) {
            const std::size_t count = std::min(c.read, stream.size() - at);
            ASSERT_TRUE(buffer.Append(stream.data() + at, count));
            // Measured before the cut, while the buffer still holds the newest read; for the small
            // case the limit is 1000 + 300.
            EXPECT_LE(buffer.GetCapacity(), static_cast<std::size_t>(c.cap) + c.read);
            const Cut result = CutAll(buffer);
            ASSERT_TRUE(result.ok);
            for (const Bytes& got : result.frames) EXPECT_EQ(got, frame);
            cut += result.frames.size();
        }
        EXPECT_EQ(cut, 2u);
        // Uncut bytes beyond a whole frame are not added to.
        StreamReceiveBuffer uncut(c.cap);
        // One whole frame and one byte more, with no cut in between. Reserve then returns null, so
        // a caller has to cut before it can read on.
        ASSERT_TRUE(uncut.Append(stream.data(), static_cast<std::size_t>(c.cap) + 1));
        EXPECT_EQ(uncut.Reserve(1), nullptr);
    }
}

TEST(StreamReceiveBuffer, BytesStillToComeCompleteAFrameOnlyWithTheBufferedOnesBeforeThem) {
    // A frame of 28 bytes: some of it buffered, `more` still to come, of which `next` are shown.
    const Bytes frame = Frame(4, Bytes(20, 0x55));
    struct Case {
        const char* name;
        std::size_t buffered;
        // Counts the `next` bytes too: with 5 buffered and 23 more, 5 + 23 = 28 makes the frame
        // whole, and the 3 shown complete the header that tells its length.
        std::size_t more;
        std::size_t next;
        bool whole;
    };
    const Case cases[] = {
        {"all to come", 0, 28, 8, true},
        {"one byte short", 0, 27, 8, false},
        {"the header not all shown", 0, 28, 5, false},
        {"nothing at all", 0, 0, 0, false},
        {"part of the header buffered", 5, 23, 3, true},
        {"part of the header buffered, one byte short", 5, 22, 3, false},
        {"the header and part of the payload buffered", 18, 10, 0, true},
        {"the header and part of the payload buffered, one byte short", 18, 9, 0, false},
        {"more to come than the frame", 0, 40, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamReceiveBuffer buffer;
        if (c.buffered > 0) {
            ASSERT_TRUE(buffer.Append(frame.data(), c.buffered));
        }
        // Cutting first must neither yield a frame nor disturb the partial bytes, as
        // CompletesFrame joins them with the ones shown.
        ASSERT_TRUE(CutAll(buffer).frames.empty());
        EXPECT_EQ(buffer.CompletesFrame(frame.data() + c.buffered, c.next, c.more), c.whole);
    }
    // A header that announces a length no frame has completes none, however much comes.
    for (const std::int32_t length : {7, kMaxFrameLength + 1}) {
        SCOPED_TRACE(length);
        const Bytes header = Header(4, length);
        StreamReceiveBuffer buffer;
        EXPECT_FALSE(buffer.CompletesFrame(header.data(), header.size(), 1u << 24));
    }
    // Nor does a broken stream.
    StreamReceiveBuffer broken;
    // A length of 3 is less than the header itself, so the cut breaks the stream. The frame
    // offered afterwards is the same as in the first case above, which was accepted, so the broken
    // state alone makes the difference.
    const Bytes bad = Header(4, 3);
    ASSERT_TRUE(broken.Append(bad.data(), bad.size()));
    ASSERT_FALSE(CutAll(broken).ok);
    EXPECT_FALSE(broken.CompletesFrame(frame.data(), 8, frame.size()));
}

TEST(StreamReceiveBuffer, ClearForgetsPartialBytesAndABrokenStream) {
    StreamReceiveBuffer buffer;
    const Bytes bad = Header(1, 3);
    ASSERT_TRUE(buffer.Append(bad.data(), bad.size()));
    EXPECT_FALSE(CutAll(buffer).ok);
    buffer.Clear();
    EXPECT_FALSE(buffer.IsBroken());
    // The bad header must be gone along with the broken state; left in front, it would be read as
    // the header of the next frame and break the stream again.
    EXPECT_EQ(buffer.GetBuffered(), 0u);
    const Bytes frame = Frame(2, {7});
    ASSERT_TRUE(buffer.Append(frame.data(), frame.size()));
    const Cut cut = CutAll(buffer);
    ASSERT_EQ(cut.frames.size(), 1u);
    EXPECT_EQ(cut.frames[0], frame);
}

}  // namespace
