#pragma once
// Checks of an image file's own claims against its length, made before a decoder is given it.
// The decoder (stb_image) sizes its buffers from what the file says: a PNG chunk that claims a
// gigabyte makes it allocate a gigabyte, and a JPEG cut short is decoded on from zero bits to
// whatever size its header gives. A file of a few bytes must fail in as little time.
#include <cstddef>
#include <cstdint>

namespace PAL {

// A PNG whose signature and header chunk come first, whose chunks each lie wholly inside the
// data up to IEND, and whose image as the header gives it (rows, filter bytes, pixel bits) could
// come out of the compressed data its IDAT chunks hold (deflate expands at most 1032 times).
bool PngHoldsItsImage(const std::uint8_t* data, std::size_t size);

// A JPEG of width x height could hold every 8 x 8 block it needs in `size` bytes: each block
// costs at least one bit of coded data, so an image of more than 512 pixels per byte of file is
// refused.
bool JpegHoldsItsImage(std::size_t size, int width, int height);

}  // namespace PAL
