/*
 * Reads and writes BMP images as 8-bit palette bitmaps. DecodeBmp parses the file header and an
 * info header of any known size through ReadInfo, then checks the depth, the size and the pixel
 * offset. For 8 bits per pixel it builds a TBitmap from the colour table and the raw or RLE8
 * pixels; other accepted depths return only their depth, with an empty bitmap. EncodeBmp writes a
 * 40-byte header, a 256-entry table and bottom-up rows once BmpWriteProblem accepts the size. The
 * file functions add the file name to errors from the byte-level ones.
 */
#include "bmpcodec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "gswerror.h"
#include "savefile.h"

namespace gsw {

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;

// Decoders know no file name; LoadBmpFile and the file forms add it.
[[noreturn]] void Fail(const std::string& Problem) { throw EGswError("Cannot read BMP file", std::string(), Problem); }

// Little-endian readers; each caller has already checked that the bytes exist.
uint16_t U16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
uint32_t U32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}
int32_t I32(const uint8_t* P) { return static_cast<int32_t>(U32(P)); }

bool KnownInfoHeaderSize(uint32_t Size) {
  // 12: OS/2 1.x core header; 16 and 64: OS/2 2.x; 40, 52, 56, 108, 124: Windows.
  switch (Size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: return true;
    default: return false;
  }
}

struct TInfo {
  uint32_t HeaderSize = 0;
  int64_t Width = 0;
  // A 12-byte header stores 16-bit unsigned sizes, so its Height is never negative.
  int64_t Height = 0;  // negative: rows stored top-down
  int BitsPerPixel = 0;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
};

TInfo ReadInfo(const uint8_t* Data, size_t Size) {
  if (Size < 2 || Data[0] != 'B' || Data[1] != 'M') Fail("it does not start with \"BM\"; not a BMP file");
  // FileHeaderSize + 4 covers the info header's size field, which must be read before the header's
  // full length is known.
  if (Size < FileHeaderSize + 4) Fail("the file is truncated inside its header");
  TInfo Info;
  Info.HeaderSize = U32(Data + FileHeaderSize);
  if (!KnownInfoHeaderSize(Info.HeaderSize))
    Fail("unknown info header size " + std::to_string(Info.HeaderSize));
  if (Size < FileHeaderSize + Info.HeaderSize) Fail("the file is truncated inside its header");
  const uint8_t* H = Data + FileHeaderSize;
  // The 12-byte header has width at 4, height at 6 and bit count at 10, and has no compression or
  // colour count fields, so those stay 0.
  if (Info.HeaderSize == 12) {
    Info.Width = U16(H + 4);
    Info.Height = U16(H + 6);
    Info.BitsPerPixel = U16(H + 10);
    return Info;
  }
  Info.Width = I32(H + 4);
  Info.Height = I32(H + 8);
  Info.BitsPerPixel = U16(H + 14);
  // A 16-byte OS/2 header stops here; the fields it lacks are 0.
  if (Info.HeaderSize >= 20) Info.Compression = U32(H + 16);
  if (Info.HeaderSize >= 36) Info.ColorsUsed = U32(H + 32);
  return Info;
}

TPaletteRef ReadColourTable(const uint8_t* Data, size_t TableStart, size_t TableEnd, const TInfo& Info) {
  // Example: a 40-byte header with OffBits 1078 leaves (1078 - 54) / 4 = 256 entries, while
  // OffBits 118 leaves only 16.
  const size_t EntrySize = Info.HeaderSize == 12 ? 3 : 4;
  size_t Entries = 256;
  if (Info.HeaderSize != 12 && Info.ColorsUsed != 0) Entries = std::min<size_t>(Info.ColorsUsed, 256);
  // The table lies between the headers and the pixels; a file that announces more
  // entries than fit there has them cut at the pixel data.
  Entries = std::min(Entries, (TableEnd - TableStart) / EntrySize);
  auto Palette = std::make_shared<TPalette>();
  // Entries the file does not give stay black.
  Palette->fill(TPaletteEntry{0, 0, 0, 0});
  for (size_t I = 0; I < Entries; ++I) {
    const uint8_t* E = Data + TableStart + I * EntrySize;
    (*Palette)[I] = TPaletteEntry{E[2], E[1], E[0], 0};
  }
  return Palette;
}

// Pixels that runs put past the right edge are dropped: writers such as ImageMagick
// encode each row's padding bytes too. Rows past the last one are an error.
void DecodeRle8(const uint8_t* Data, size_t Start, size_t End, bool TopDown, TBitmap& Bitmap) {
  // X and Y follow the position in the data and may run past the bitmap; only the writes are
  // clipped, while a Y beyond the last row calls Outside.
  const int64_t W = Bitmap.Width();
  const int64_t H = Bitmap.Height();
  int64_t X = 0;
  int64_t Y = 0;  // row in file order
  size_t Pos = Start;
  // Bottom-up files store the last row first, so file row 0 of a 10-row image is ScanLine(9).
  auto Row = [&](int64_t FileRow) {
    return Bitmap.ScanLine(static_cast<int>(TopDown ? FileRow : H - 1 - FileRow));
  };
  auto Outside = [&]() {
    Fail("the RLE8 data runs outside the image (row " + std::to_string(Y) + ", column " + std::to_string(X) + ")");
  };
  for (;;) {
    // End - Pos is unsigned and cannot wrap: every step checks the bytes it takes, and the pad
    // byte is skipped only when Pos < End.
    if (End - Pos < 2) {
      // Some writers leave out the end-of-bitmap code after the last row.
      if (Y >= H) return;
      Fail("the RLE8 data ends before the image is complete");
    }
    const uint8_t Count = Data[Pos];
    const uint8_t Value = Data[Pos + 1];
    Pos += 2;
    if (Count > 0) {
      if (Y >= H) Outside();
      // Example: W 10, X 8, Count 5 writes columns 8 and 9, X becomes 13, and the other three
      // pixels are dropped.
      if (X < W) std::memset(Row(Y) + X, Value, static_cast<size_t>(std::min<int64_t>(Count, W - X)));
      X += Count;
      continue;
    }
    switch (Value) {
      case 0:  // end of line
        if (Y >= H) Outside();
        X = 0;
        ++Y;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta
        if (End - Pos < 2) Fail("the RLE8 data ends inside a delta code");
        X += Data[Pos];
        Y += Data[Pos + 1];
        Pos += 2;
        // A delta may land exactly at column 0 of row H, just past the last row, where only an end
        // code or the end of the data may follow; anything further is outside.
        if (Y > H || (Y == H && X > 0)) Outside();
        break;
      }
      default: {  // absolute run of Value bytes, padded to a 16-bit boundary
        const size_t N = Value;
        if (End - Pos < N) Fail("the RLE8 data ends inside an absolute run");
        if (Y >= H) Outside();
        if (X < W) std::memcpy(Row(Y) + X, Data + Pos, static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(N), W - X)));
        X += static_cast<int64_t>(N);
        Pos += N;
        // An odd-length run carries one pad byte, skipped only when present, so data that stops
        // right after the run is still accepted.
        if ((N & 1) != 0 && Pos < End) ++Pos;
        break;
      }
    }
  }
}

}  // namespace

TBmpImage DecodeBmp(const uint8_t* Data, size_t Size) {
  const TInfo Info = ReadInfo(Data, Size);
  TBmpImage Result;
  Result.BitsPerPixel = Info.BitsPerPixel;
  switch (Info.BitsPerPixel) {
    // Depth 0 carries an embedded JPEG or PNG.
    case 0: case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: Fail("unsupported bit depth " + std::to_string(Info.BitsPerPixel));
  }
  // The int32 minimum cannot be negated into a positive height.
  if (Info.Width <= 0 || Info.Height == 0 || Info.Height == std::numeric_limits<int32_t>::min())
    Fail("invalid image size " + std::to_string(Info.Width) + " x " + std::to_string(Info.Height));
  const bool TopDown = Info.Height < 0;
  const int64_t W = Info.Width;
  const int64_t H = TopDown ? -Info.Height : Info.Height;

  const uint32_t OffBits = U32(Data + 10);
  const size_t TableStart = FileHeaderSize + Info.HeaderSize;
  if (OffBits < TableStart) Fail("the pixel data offset " + std::to_string(OffBits) + " lies inside the headers");
  if (OffBits > Size)
    Fail("the pixel data offset " + std::to_string(OffBits) + " lies past the end of the file (" +
                   std::to_string(Size) + " bytes)");

  // Rows are padded to 4 bytes; the last row's padding is not needed, some writers
  // leave it out.
  const uint64_t RowBytes = (static_cast<uint64_t>(W) * static_cast<uint64_t>(Info.BitsPerPixel) + 7) / 8;
  const uint64_t Stride = (RowBytes + 3) & ~uint64_t(3);
  const bool Uncompressed = Info.Compression == BiRgb;
  // Only the last row needs RowBytes: W 5 at 8 bits gives RowBytes 5 and Stride 8, so with H 3, 8
  // * 2 + 5 = 21 bytes must follow OffBits. Size - OffBits cannot underflow, since OffBits <= Size
  // was checked.
  if (Uncompressed && Stride * static_cast<uint64_t>(H - 1) + RowBytes > Size - OffBits)
    Fail("the pixel data is truncated");
  // Other depths pass the checks above but get no bitmap; the caller sees only BitsPerPixel.
  if (Info.BitsPerPixel != 8) return Result;
  if (!Uncompressed && Info.Compression != BiRle8)
    Fail("compression type " + std::to_string(Info.Compression) + " is not supported for 8 bits per pixel");
  // Uncompressed pixels are all in the file, so the file's size bounds the image; RLE8
  // data is not bounded that way.
  if (!Uncompressed && W * H > MaxBmpPixels)
    Fail("the RLE8 image of " + std::to_string(W) + " x " + std::to_string(H) + " pixels is too large");

  TBitmap Bitmap;
  try {
    // A bad_alloc from either the bitmap or the palette becomes an EGswError that names the image
    // size.
    Bitmap = TBitmap(static_cast<int>(W), static_cast<int>(H), ReadColourTable(Data, TableStart, OffBits, Info));
  } catch (const std::bad_alloc&) {
    Fail("there is not enough memory for an image of " + std::to_string(W) + " x " + std::to_string(H) +
                   " pixels");
  }
  if (Info.Compression == BiRle8) {
    DecodeRle8(Data, OffBits, Size, TopDown, Bitmap);
  } else {
    // Each row copies W bytes and skips the padding; the truncation check above guarantees every
    // source row is whole.
    for (int64_t Y = 0; Y < H; ++Y) {
      const uint8_t* Src = Data + OffBits + Stride * static_cast<uint64_t>(Y);
      std::memcpy(Bitmap.ScanLine(static_cast<int>(TopDown ? Y : H - 1 - Y)), Src, static_cast<size_t>(W));
    }
  }
  Result.Bitmap = std::move(Bitmap);
  return Result;
}

TBmpImage LoadBmpFile(const std::string& FileName) {
  const std::string Content = ReadWholeFile(FileName, BmpFileLimit);
  try {
    return DecodeBmp(reinterpret_cast<const uint8_t*>(Content.data()), Content.size());
  } catch (const EGswError& E) {
    throw E.OfFile(FileName);
  }
}

namespace {

// Little-endian writers, matching U16 and U32.
void Put16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}
void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

}  // namespace

std::string BmpWriteProblem(int64_t Width, int64_t Height) {
  const std::string Size = "an image of " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
  if (Width <= 0 || Height <= 0) return Size + " has nothing to save";
  // The file size field has 32 bits.
  const uint64_t Stride = (static_cast<uint64_t>(Width) + 3) & ~uint64_t(3);
  if (Width > std::numeric_limits<int32_t>::max() || Height > std::numeric_limits<int32_t>::max() ||
      Stride * static_cast<uint64_t>(Height) + 1078 > std::numeric_limits<uint32_t>::max())
    return Size + " is too large for a BMP file";
  return {};
}

std::vector<uint8_t> EncodeBmp(const TBitmap& Bitmap) {
  // An empty Problem means the size can be written.
  if (const std::string Problem = BmpWriteProblem(Bitmap.Width(), Bitmap.Height()); !Problem.empty())
    throw EGswError("Cannot save BMP file", std::string(), Problem);
  const uint32_t W = static_cast<uint32_t>(Bitmap.Width());
  const uint32_t H = static_cast<uint32_t>(Bitmap.Height());
  const uint32_t Stride = (W + 3) & ~3u;
  // 14 + 40 + 1024 = 1078; the table always has 256 entries of 4 bytes.
  const uint32_t OffBits = FileHeaderSize + 40 + 256 * 4;
  const uint32_t ImageSize = Stride * H;
  std::vector<uint8_t> Out;
  Out.reserve(OffBits + ImageSize);
  Out.push_back('B');
  Out.push_back('M');
  Put32(Out, OffBits + ImageSize);
  Put32(Out, 0);
  Put32(Out, OffBits);
  Put32(Out, 40);
  Put32(Out, W);
  Put32(Out, H);  // positive: bottom-up, which every reader takes
  Put16(Out, 1);
  Put16(Out, 8);
  Put32(Out, BiRgb);
  Put32(Out, ImageSize);
  Put32(Out, 2835);  // 72 dpi
  Put32(Out, 2835);
  // Declares all 256 colours used; the following 0 as the important-colour count means all of
  // them.
  Put32(Out, 256);
  Put32(Out, 0);
  for (int I = 0; I < 256; ++I) {
    TPaletteEntry E{static_cast<uint8_t>(I), static_cast<uint8_t>(I), static_cast<uint8_t>(I), 0};
    if (Bitmap.Palette()) E = (*Bitmap.Palette())[static_cast<size_t>(I)];
    Out.push_back(E.Blue);
    Out.push_back(E.Green);
    Out.push_back(E.Red);
    Out.push_back(0);
  }
  // Y-- > 0 runs from H - 1 down to 0 without unsigned wrap, giving bottom-up order; each row is
  // followed by Stride - W zero bytes.
  for (uint32_t Y = H; Y-- > 0;) {
    const uint8_t* Row = Bitmap.ScanLine(static_cast<int>(Y));
    Out.insert(Out.end(), Row, Row + W);
    Out.insert(Out.end(), Stride - W, 0);
  }
  return Out;
}

void SaveBmpFile(const TBitmap& Bitmap, const std::string& FileName) {
  std::vector<uint8_t> Bytes;
  try {
    // Encoding finishes before SaveFileAtomically is called, so a size or memory failure here
    // writes nothing.
    Bytes = EncodeBmp(Bitmap);
  } catch (const EGswError& E) {
    throw E.OfFile(FileName);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot save BMP file", FileName);
  }
  SaveFileAtomically(FileName, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

}  // namespace gsw
