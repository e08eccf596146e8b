#pragma once
// Our own Windows BMP codec, enough for glyph strips and glyph files: reads 8-bit
// images as paint programs write them (uncompressed or RLE8, bottom-up or top-down,
// any of the usual info headers, short colour tables) and keeps the pixel values as
// palette indexes; reads other depths only far enough to tell their depth; writes
// 8-bit uncompressed files with a full 256-entry colour table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "readlimit.h"
#include "tbitmap.h"

namespace gsw {

// A BMP file's size field has 32 bits, and the writer writes no larger file.
inline constexpr uint64_t MaxBmpFileSize = 0xFFFFFFFF;
inline constexpr TReadLimit BmpFileLimit{MaxBmpFileSize, "a BMP file"};

// Decoding refuses RLE8 images of more pixels than this, so that a small file cannot ask
// for gigabytes (an RLE8 file of a few bytes may announce any size). Uncompressed images
// have no such limit: their pixels must all be in the file.
inline constexpr int64_t MaxBmpPixels = int64_t(1) << 28;

struct TBmpImage {
  int BitsPerPixel = 0;  // as the file's header says: 1, 4, 8, 16, 24 or 32
  // Only filled for 8 bits per pixel: the palette indexes, and the colour table as the
  // palette (entries the file does not list are black).
  TBitmap Bitmap;
};

// Decodes a BMP held in memory. Throws EGswError ("Cannot read BMP file", no file name)
// with the problem when the data is not a BMP, is truncated or inconsistent, or when
// there is not enough memory for its pixels. Never reads outside Data[0..Size).
TBmpImage DecodeBmp(const uint8_t* Data, size_t Size);
// Reads (with BmpFileLimit) and decodes a BMP file; throws EGswError naming the file on
// any failure, a failed allocation included.
TBmpImage LoadBmpFile(const std::string& FileName);

// An 8-bit uncompressed bottom-up BMP with a 40-byte info header and a 256-entry colour
// table taken from the bitmap's palette (a grey ramp when it has none). Throws
// EGswError ("Cannot save BMP file", no file name) when the image has no pixels or does
// not fit the format's sizes.
std::vector<uint8_t> EncodeBmp(const TBitmap& Bitmap);
// Empty when an 8-bit image of Width x Height pixels can be written as a BMP file, else
// what stands in the way: no pixels, or more bytes than a BMP file can hold.
std::string BmpWriteProblem(int64_t Width, int64_t Height);
// EncodeBmp written to FileName atomically: a failed save leaves the old file intact.
void SaveBmpFile(const TBitmap& Bitmap, const std::string& FileName);

}  // namespace gsw
