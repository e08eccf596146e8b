// The Mediatek font reader: header checks, the two glyph decoders and the raw file info.
// Everything goes through LoadFromBuffer, which reads only inside the buffer it is given:
// glyph data past the end reads as 0 bits, tables past the end are reported. A file it
// cannot use is reported by throwing EGswError with the reader's message.

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "mtkfileinfo.h"
#include "mtkfont.h"
#include "mtklayout.h"
#include "savefile.h"

namespace gsw {

namespace {

constexpr size_t HeaderSize = TMtkHeader::Size;

uint32_t DWord(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}

[[noreturn]] void Reject(int Code, const std::string& Detail) {
  throw EGswError(TMtkFont::ReaderMessage(Code, Detail));
}

size_t OffsetTableStart(const TMtkHeader& H) { return MtkOffsetTableStart(H.CharCount, H.CharWidth == 0); }

// Bytes 0..7 of entry V are the pixels of bit 7..0 of V: a whole byte of a 1-bit stream
// expands with one copy.
constexpr std::array<std::array<uint8_t, 8>, 256> MakeExpandTable() {
  std::array<std::array<uint8_t, 8>, 256> Table{};
  for (int V = 0; V < 256; ++V)
    for (int K = 0; K < 8; ++K) Table[static_cast<size_t>(V)][static_cast<size_t>(K)] = (V >> (7 - K)) & 1;
  return Table;
}
constexpr auto ExpandTable = MakeExpandTable();

// A most-significant-bit-first reader over the buffer with a 64-bit cache. Bytes at or
// past the end read as 0, so a short file decodes to the end without reading outside.
class TBitReader {
 public:
  TBitReader(const uint8_t* Data, size_t Size, uint64_t BytePos) : FData(Data), FSize(Size), FPos(BytePos) {}

  // Makes at least 56 bits available.
  void Refill() {
    if (FPos + 8 <= FSize) {
      uint64_t V;
      std::memcpy(&V, FData + FPos, 8);
      V = __builtin_bswap64(V);
      FCache |= V >> FAvail;
      FPos += static_cast<uint64_t>((63 - FAvail) >> 3);
      FAvail |= 56;
      return;
    }
    while (FAvail <= 56) {
      const uint64_t B = FPos < FSize ? FData[FPos] : 0;
      FCache |= B << (56 - FAvail);
      ++FPos;
      FAvail += 8;
    }
  }
  uint32_t Peek16() const { return static_cast<uint32_t>(FCache >> 48); }
  int Avail() const { return FAvail; }
  void Consume(int N) {
    FCache <<= N;
    FAvail -= N;
  }

 private:
  const uint8_t* FData;
  uint64_t FSize;
  uint64_t FPos;
  uint64_t FCache = 0;
  int FAvail = 0;
};

// One compressed glyph: the whole padded pixel sequence (Height rows of L pixels) is
// decoded into Seq, then the first Width pixels of each row go to the bitmap.
void DecodeCompressedGlyph(const uint8_t* Data, size_t Size, uint64_t Start, int Width, int Height,
                           std::vector<uint8_t>& Seq, TBitmap& Glyph, uint8_t& Pad) {
  const int L = (Width + 3) & ~3;
  const size_t Total = static_cast<size_t>(L) * static_cast<size_t>(Height);
  Pad = 0;
  if (Total == 0) return;
  TBitReader Bits(Data, Size, Start);
  uint8_t* Out = Seq.data();
  size_t I = 0;
  while (I < Total) {
    if (Bits.Avail() < 16) Bits.Refill();
    const uint32_t Top = Bits.Peek16();
    uint32_t Count, Colour;
    if (Top >> 14) {
      Count = Top >> 14;
      Colour = (Top >> 12) & 3;
      Bits.Consume(4);
    } else if (Top >> 12) {
      Count = (Top >> 10) & 0xF;
      Colour = (Top >> 8) & 3;
      Bits.Consume(8);
    } else if (Top >> 10) {
      Count = (Top >> 6) & 0x3F;
      Colour = (Top >> 4) & 3;
      Bits.Consume(12);
    } else {
      Count = (Top >> 2) & 0xFF;
      Colour = Top & 3;
      Bits.Consume(16);
      // A count of 0 runs to the end of the current padded row, so decoding advances.
      if (Count == 0) Count = static_cast<uint32_t>(L - static_cast<int>(I % static_cast<size_t>(L)));
    }
    const size_t N = std::min<size_t>(Count, Total - I);
    // Seq has 8 bytes of slack: whole 8-byte stores may run past the run's end, the
    // following runs overwrite them.
    const uint64_t Pattern = Colour * 0x0101010101010101ull;
    for (size_t K = 0; K < N; K += 8) std::memcpy(Out + I + K, &Pattern, 8);
    I += N;
  }
  if (Width == L) {
    std::memcpy(Glyph.Pixels().data(), Out, Total);
  } else {
    for (int R = 0; R < Height; ++R)
      if (Width > 0)
        std::memcpy(Glyph.ScanLine(R), Out + static_cast<size_t>(R) * static_cast<size_t>(L),
                    static_cast<size_t>(Width));
    Pad = Out[L - 1];
  }
}

// Pixels of an uncompressed font: N bits from bit position BitPos, one byte each.
void DecodeBits(const uint8_t* Data, size_t Size, uint64_t BitPos, size_t N, uint8_t* Out) {
  auto ByteAt = [&](uint64_t I) -> uint32_t { return I < Size ? Data[I] : 0; };
  const int Shift = static_cast<int>(BitPos & 7);
  uint64_t I = BitPos >> 3;
  size_t Done = 0;
  for (; Done + 8 <= N; Done += 8, ++I) {
    const uint32_t B = Shift == 0 ? ByteAt(I) : ((ByteAt(I) << Shift) | (ByteAt(I + 1) >> (8 - Shift))) & 0xFF;
    std::memcpy(Out + Done, ExpandTable[B].data(), 8);
  }
  for (uint64_t P = BitPos + Done; Done < N; ++Done, ++P)
    Out[Done] = static_cast<uint8_t>((ByteAt(P >> 3) >> (7 - (P & 7))) & 1);
}

std::string TableDetail(const char* Table, uint64_t Begin, uint64_t End, size_t Size) {
  return std::string(Table) + " needs bytes " + std::to_string(Begin) + " to " + std::to_string(End - 1) +
         ", the file has " + std::to_string(Size) + " bytes";
}

// The two decoders of LoadFromBuffer: each rejects a file it cannot use before it sets
// the font's glyphs.
void DecodeUncompressed(TMtkFont& Font, const uint8_t* Data, size_t Size, const TMtkHeader& H) {
  if (H.BitsPerPixel != 1 || H.CharWidth == 0)
    Reject(3, "Uncompressed | Bit/Pixel=" + std::to_string(H.BitsPerPixel) + " | CharWidth=" + std::to_string(H.CharWidth));
  const uint64_t Base = static_cast<uint64_t>(H.LastHeaderByte) + 1;
  const size_t Pixels = static_cast<size_t>(H.CharWidth) * H.CharHeight;
  uint64_t BitPos = Base * 8;
  // A last glyph that lacks data reads as 0 bits; a file that lacks whole glyphs
  // before it is cut short (and would make an 11-byte file expand to gigabytes). So the
  // pixels are bounded by the file: 8 for each byte, and one glyph.
  if (H.CharCount > 1) {
    const uint64_t LastGlyphBit = BitPos + uint64_t{H.CharCount - 1u} * Pixels;
    if (LastGlyphBit > uint64_t{Size} * 8) {
      const uint64_t End = (BitPos + uint64_t{H.CharCount} * Pixels + 7) / 8;
      Reject(4, TableDetail("The glyph data", Base, End, Size));
    }
  }
  auto List = std::make_unique<TBitmapList>(H.CharCount);
  const TPaletteRef Palette = TMtkFont::CreatePalette2();
  for (int G = 0; G < H.CharCount; ++G) {
    auto Glyph = std::make_unique<TBitmap>(H.CharWidth, H.CharHeight, Palette);
    DecodeBits(Data, Size, BitPos, Pixels, Glyph->Pixels().data());
    BitPos += Pixels;
    List->Add(std::move(Glyph), 0);
  }
  Font.Glyphs = std::move(List);
}

void DecodeCompressed(TMtkFont& Font, const uint8_t* Data, size_t Size, const TMtkHeader& H) {
  if (H.BitsPerPixel != 2)
    Reject(3, "Compressed | Bit/Pixel=" + std::to_string(H.BitsPerPixel) + " | CharWidth=" + std::to_string(H.CharWidth));
  // Tables must lie inside the file; a font without glyphs reads no table.
  const size_t Count = H.CharCount;
  const size_t T = OffsetTableStart(H);
  if (Count > 0) {
    if (H.CharWidth == 0 && HeaderSize + Count > Size)
      Reject(4, TableDetail("The width table", HeaderSize, HeaderSize + Count, Size));
    if (T + 4 * (Count + 1) > Size) Reject(4, TableDetail("The offset table", T, T + 4 * (Count + 1), Size));
  }
  auto WidthOf = [&](size_t G) -> int { return H.CharWidth == 0 ? Data[HeaderSize + G] : H.CharWidth; };

  // Offsets may all point at the same few bytes, and 0 bits past the end decode too: a
  // small file could announce gigabytes of glyphs. They are counted before any is made.
  const uint64_t Base = static_cast<uint64_t>(H.LastHeaderByte) + 1;
  uint64_t Pixels = 0;
  for (size_t G = 0; G < Count; ++G) Pixels += uint64_t((WidthOf(G) + 3) & ~3) * H.CharHeight;
  const uint64_t DataBytes = Size > Base ? Size - Base : 0;
  const uint64_t Budget = std::max(MaxDecodedPixels, MaxPixelsPerDataByte * DataBytes);
  if (Pixels > Budget)
    Reject(5, "Its glyphs would take " + std::to_string(Pixels) + " pixels; from " + std::to_string(DataBytes) +
                  " bytes of glyph data a read builds at most " + std::to_string(Budget) + " (" +
                  std::to_string(MaxDecodedPixels) + ", or " + std::to_string(MaxPixelsPerDataByte) +
                  " per byte of glyph data when that is more).");

  auto List = std::make_unique<TBitmapList>(H.CharCount);
  const TPaletteRef Palette = TMtkFont::CreatePalette4();
  // The widest padded glyph (256 columns for widths 253 to 255), plus slack for the
  // decoder's 8-byte stores.
  std::vector<uint8_t> Seq(256 * static_cast<size_t>(H.CharHeight) + 8);
  for (size_t G = 0; G < Count; ++G) {
    const int W = WidthOf(G);
    auto Glyph = std::make_unique<TBitmap>(W, H.CharHeight, Palette);
    uint8_t Pad = 0;
    DecodeCompressedGlyph(Data, Size, Base + DWord(Data + T + 4 * G), W, H.CharHeight, Seq, *Glyph, Pad);
    List->Add(std::move(Glyph), Pad);
  }
  Font.Glyphs = std::move(List);
}

}  // namespace

std::string TMtkFont::ReaderMessage(int Code, const std::string& Detail) {
  std::string Message;
  switch (Code) {
    case 1: Message = "Not a Mediatek FON file."; break;
    case 2: Message = "Unknown compression type."; break;
    case 3: Message = "Unknown font type."; break;
    case 4: Message = "Truncated Mediatek FON file."; break;
    case 5: Message = "Mediatek FON file too large to read."; break;
    case 6: Message = "Not enough memory to read the Mediatek FON file."; break;
    default: Message = "Error #" + std::to_string(Code) + "."; break;
  }
  if (!Detail.empty()) Message += " " + Detail;
  return Message;
}

void TMtkFont::LoadFromStream(std::istream& Stream) {
  const std::string Content = ReadWholeStream(Stream, MtkFileLimit);
  LoadFromBuffer(reinterpret_cast<const uint8_t*>(Content.data()), Content.size());
}

void TMtkFont::LoadFromBuffer(const uint8_t* Data, size_t Size) {
  Glyphs.reset();
  Compression = 0;
  Height = 0;
  BitsPerPixel = 0;
  const std::optional<TMtkHeader> Parsed = TMtkHeader::Parse(Data, Size);
  if (!Parsed) Reject(1, "");
  const TMtkHeader& H = *Parsed;
  Compression = H.ComprId;
  BitsPerPixel = H.BitsPerPixel;
  Height = H.CharHeight;
  VariableWidth = H.CharWidth == 0;
  if (H.ComprId > 1) Reject(2, "COMPR_ID=" + std::to_string(H.ComprId));
  try {
    if (H.ComprId == 0)
      DecodeUncompressed(*this, Data, Size, H);
    else
      DecodeCompressed(*this, Data, Size, H);
  } catch (const std::bad_alloc&) {
    Glyphs.reset();
    Reject(6, "Its " + std::to_string(H.CharCount) + " glyphs of " + std::to_string(H.CharHeight) +
                  " rows do not fit in memory.");
  }
}

TMtkFileInfo ReadMtkFileInfo(const uint8_t* Data, size_t Size) {
  TMtkFileInfo Info;
  Info.FileSize = Size;
  const std::optional<TMtkHeader> Parsed = TMtkHeader::Parse(Data, Size);
  if (!Parsed) return Info;
  const TMtkHeader& H = *Parsed;
  Info.HasHeader = true;
  Info.Header = H;
  const uint64_t Base = std::min<uint64_t>(static_cast<uint64_t>(H.LastHeaderByte) + 1, Size);
  uint64_t End = Base;
  if (H.ComprId == 0) {
    const uint64_t Bits = uint64_t{H.CharCount} * H.CharHeight * H.CharWidth;
    End = Base + (Bits + 7) / 8;
  } else if (H.ComprId == 1) {
    const size_t Last = OffsetTableStart(H) + 4 * static_cast<size_t>(H.CharCount);
    if (Last + 4 <= Size) End = Base + DWord(Data + Last);
  }
  Info.GlyphDataStart = Base;
  Info.GlyphDataEnd = std::min<uint64_t>(End, Size);

  std::string_view Trailer(reinterpret_cast<const char*>(Data) + Info.GlyphDataEnd,
                           static_cast<size_t>(Size - Info.GlyphDataEnd));
  const size_t Block = Trailer.find("[FONT_INFO");
  std::string_view Creator = Trailer.substr(0, Block);
  if (Block != std::string_view::npos) {
    Info.HasOptionsBlock = true;
    Info.OptionsBlockOffset = Info.GlyphDataEnd + Block;
  }
  while (!Creator.empty() && Creator.back() == '\0') Creator.remove_suffix(1);
  Info.CreatorText = std::string(Creator);
  return Info;
}

}  // namespace gsw
