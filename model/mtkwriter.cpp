// The Mediatek font writer. The whole file is built in memory and written with one
// write, after CheckWritable has accepted the font, so a refused font writes nothing.

#include <algorithm>
#include <cstring>
#include <exception>
#include <ostream>
#include <system_error>

#include "besidethread.h"
#include "mtkfont.h"
#include "mtklayout.h"

namespace gsw {

namespace {

bool IsCompressed(const TMtkFont& Font) { return Font.BitsPerPixel == 2; }

// Most-significant-bit-first writer that appends to a byte vector, 64 bits collected at a
// time. The vector is grown ahead in large steps and cut to the bytes written by Flush:
// a font of thousands of glyphs is millions of small appends.
class TBitWriter {
 public:
  explicit TBitWriter(TByteArray& Out) : FOut(Out), FLength(Out.size()) {}
  ~TBitWriter() { FOut.resize(FLength); }
  TBitWriter(const TBitWriter&) = delete;
  TBitWriter& operator=(const TBitWriter&) = delete;

  // Room for Bytes more bytes without growing again.
  void Reserve(size_t Bytes) {
    if (FOut.size() < FLength + Bytes) FOut.resize(FLength + Bytes);
  }
  // Appends the N low bits of V (N at most 32).
  void Put(uint32_t V, int N) {
    FAcc = (FAcc << N) | V;
    FBits += N;
    if (FBits >= 32) {
      FBits -= 32;
      const uint32_t W = static_cast<uint32_t>(FAcc >> FBits);
      // A quarter more at a time: what is grown ahead is zeroed, its pages touched.
      if (FOut.size() < FLength + 4) FOut.resize(FLength + std::max<size_t>(FOut.size() / 4, 4096));
      uint8_t* P = FOut.data() + FLength;
      P[0] = static_cast<uint8_t>(W >> 24);
      P[1] = static_cast<uint8_t>(W >> 16);
      P[2] = static_cast<uint8_t>(W >> 8);
      P[3] = static_cast<uint8_t>(W);
      FLength += 4;
    }
  }
  // Writes the collected bits, the last byte filled with 0 bits; the vector then holds
  // exactly the bytes written.
  void Flush() {
    Align();
    FOut.resize(FLength);
  }
  // Writes the collected bits as Flush does, keeping the room grown ahead.
  void Align() {
    Reserve(8);
    while (FBits >= 8) {
      FBits -= 8;
      FOut[FLength++] = static_cast<uint8_t>(FAcc >> FBits);
    }
    if (FBits > 0) FOut[FLength++] = static_cast<uint8_t>(FAcc << (8 - FBits));
    FBits = 0;
    FAcc = 0;
  }
  // Bytes written so far, whole bytes only (after Flush or Align, all of them).
  size_t Length() const { return FLength; }

 private:
  TByteArray& FOut;
  size_t FLength;
  uint64_t FAcc = 0;
  int FBits = 0;
};

// The run-length code of a run of N (1 to 255) pixels of value V.
void EmitRun(TBitWriter& Bits, uint32_t N, uint8_t V) {
  const uint32_t C = V & 3u;
  if (N < 4)
    Bits.Put((N << 2) | C, 4);
  else if (N < 16)
    Bits.Put((N << 2) | C, 8);
  else if (N < 64)
    Bits.Put((N << 2) | C, 12);
  else
    Bits.Put((N << 2) | C, 16);
}

// Length of the run of bytes equal to P[0], at most Limit, compared 8 bytes at a time.
size_t RunLength(const uint8_t* P, size_t Limit) {
  const uint64_t Pattern = P[0] * 0x0101010101010101ull;
  size_t N = 0;
  while (N + 8 <= Limit) {
    uint64_t V;
    std::memcpy(&V, P + N, 8);
    const uint64_t Diff = V ^ Pattern;
    if (Diff) return N + static_cast<size_t>(__builtin_ctzll(Diff) >> 3);
    N += 8;
  }
  while (N < Limit && P[N] == P[0]) ++N;
  return N;
}

// Copies N bytes of a glyph row. Rows are a few bytes long: a library call per row costs
// more than the copy itself.
inline void CopyRow(uint8_t* Dst, const uint8_t* Src, size_t N) {
  size_t I = 0;
  for (; I + 8 <= N; I += 8) std::memcpy(Dst + I, Src + I, 8);
  if (N - I >= 4) {
    std::memcpy(Dst + I, Src + I, 4);
    I += 4;
  }
  if (N - I >= 2) {
    std::memcpy(Dst + I, Src + I, 2);
    I += 2;
  }
  if (N - I >= 1) Dst[I] = Src[I];
}

// Fonts of at least this many pixels are encoded in two halves at once: a CJK font has
// tens of thousands of glyphs, and each half's bytes do not depend on the other's.
constexpr size_t ParallelPixels = size_t{1} << 18;

// Appends the bytes of all glyphs to Out: Encode(First, Last, Bytes) appends those of the
// glyphs [First, Last). When Split, the glyphs [Mid, Count) go on another thread into a
// buffer of their own, and Join(Out, Second) appends them after the first half's.
template <class TEncode, class TJoin>
void EncodeHalves(int Count, int Mid, bool Split, TByteArray& Out, TEncode&& Encode, TJoin&& Join) {
  if (Split && Mid > 0 && Mid < Count) {
    TByteArray Second;
    std::exception_ptr SecondFailure;
    TBesideThread Other;
    try {
      Other = TBesideThread([&] {
        try {
          Encode(Mid, Count, Second);
        } catch (...) {
          SecondFailure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
    }
    if (Other.Joinable()) {
      try {
        Encode(0, Mid, Out);
      } catch (...) {
        Other.Join();
        throw;
      }
      Other.Join();
      if (SecondFailure) std::rethrow_exception(SecondFailure);
      Join(Out, Second);
      return;
    }
  }
  Encode(0, Count, Out);
}

void EncodeCompressed(const TMtkFont& Font, TByteArray& Out) {
  const int Count = Font.Count();
  const int H = Font.Height;
  TFonHeader Header;
  Font.FillHeader(true, Header);
  const size_t Table = MtkOffsetTableStart(static_cast<size_t>(Count), Font.VariableWidth);
  const TByteArray Head = Header.Bytes(Table);

  // Padded pixels up to each glyph: the halves split where the pixels do, and the bytes
  // are at most half a byte a pixel (a 4-bit code for each) plus a byte a glyph.
  std::vector<size_t> PixelsBefore(static_cast<size_t>(Count) + 1);
  for (int G = 0; G < Count; ++G)
    PixelsBefore[static_cast<size_t>(G) + 1] = PixelsBefore[static_cast<size_t>(G)] +
        static_cast<size_t>((Font.GetGlyph(G)->Width() + 3) & ~3) * static_cast<size_t>(H);
  const size_t Pixels = PixelsBefore.back();
  const int Mid = static_cast<int>(std::lower_bound(PixelsBefore.begin(), PixelsBefore.end(), Pixels / 2) -
                                   PixelsBefore.begin());

  // The header, the offset table (filled in at the end) and the first half's bytes are
  // made in place; room for all of them is reserved, not touched.
  const size_t DataStart = Table + 4 * (static_cast<size_t>(Count) + 1);
  Out.reserve(Out.size() + DataStart + Pixels / 2 + static_cast<size_t>(Count) + 64);
  const size_t FileStart = Out.size();
  Out.insert(Out.end(), Head.begin(), Head.end());
  Out.resize(FileStart + DataStart, 0);

  // Offsets[G] first counts from the start of its half's bytes.
  std::vector<uint32_t> Offsets(static_cast<size_t>(Count) + 1);
  const auto Encode = [&](int First, int Last, TByteArray& Data) {
    const size_t Start = Data.size();
    TBitWriter Bits(Data);
    std::vector<uint8_t> Seq(256 * static_cast<size_t>(H));
    for (int G = First; G < Last; ++G) {
      Offsets[static_cast<size_t>(G)] = static_cast<uint32_t>(Bits.Length() - Start);
      const TBitmap& Glyph = *Font.GetGlyph(G);
      const int W = Glyph.Width();
      const int L = (W + 3) & ~3;
      const uint8_t Pad = Font.GetPadValue(G);
      // The padded pixel sequence; runs go on across row ends.
      const size_t Total = static_cast<size_t>(L) * static_cast<size_t>(H);
      if (W == L) {
        if (Total) std::memcpy(Seq.data(), Glyph.Pixels().data(), Total);
      } else {
        for (int R = 0; R < H; ++R) {
          uint8_t* Row = Seq.data() + static_cast<size_t>(R) * static_cast<size_t>(L);
          if (W > 0) CopyRow(Row, Glyph.ScanLine(R), static_cast<size_t>(W));
          // One to three pad pixels.
          Row[W] = Pad;
          if (L - W > 1) Row[W + 1] = Pad;
          if (L - W > 2) Row[W + 2] = Pad;
        }
      }
      for (size_t I = 0; I < Total;) {
        const size_t N = RunLength(Seq.data() + I, std::min<size_t>(255, Total - I));
        EmitRun(Bits, static_cast<uint32_t>(N), Seq[I]);
        I += N;
      }
      Bits.Align();  // every glyph begins on a byte
    }
    Bits.Flush();
  };
  EncodeHalves(Count, Mid, Pixels >= ParallelPixels, Out, Encode, [&](TByteArray& First, const TByteArray& Second) {
    // The second half's offsets count on from the first half's bytes.
    const auto FirstBytes = static_cast<uint32_t>(First.size() - FileStart - DataStart);
    for (int G = Mid; G < Count; ++G) Offsets[static_cast<size_t>(G)] += FirstBytes;
    First.insert(First.end(), Second.begin(), Second.end());
  });
  Offsets[static_cast<size_t>(Count)] = static_cast<uint32_t>(Out.size() - FileStart - DataStart);

  for (size_t I = 0; I < Offsets.size(); ++I) {
    uint8_t* P = Out.data() + FileStart + Table + 4 * I;
    P[0] = static_cast<uint8_t>(Offsets[I]);
    P[1] = static_cast<uint8_t>(Offsets[I] >> 8);
    P[2] = static_cast<uint8_t>(Offsets[I] >> 16);
    P[3] = static_cast<uint8_t>(Offsets[I] >> 24);
  }
}

// One bit per pixel, set when the pixel is not 0; rows follow each other without padding.
void EncodeUncompressed(const TMtkFont& Font, TByteArray& Out) {
  TFonHeader Header;
  Font.FillHeader(false, Header);
  const TByteArray Head = Header.Bytes(11);
  Out.insert(Out.end(), Head.begin(), Head.end());

  const int Count = Font.Count();
  const size_t Pixels = static_cast<size_t>(Header.CharWidth) * Header.CharHeight;
  const auto Encode = [&](int First, int Last, TByteArray& Data) {
    TBitWriter Bits(Data);
    Bits.Reserve((static_cast<size_t>(Last - First) * Pixels + 7) / 8 + 8);
    for (int G = First; G < Last; ++G) {
      // Every glyph has the width of glyph 0 and Height rows (CheckWritable), so its
      // pixels are exactly the bits to write.
      const uint8_t* P = Font.GetGlyph(G)->Pixels().data();
      size_t I = 0;
      for (; I + 8 <= Pixels; I += 8) {
        uint64_t V;
        std::memcpy(&V, P + I, 8);
        // High bit of each byte set when the byte is not 0, then gathered into one byte,
        // the first pixel (lowest address) as the most significant bit.
        const uint64_t NonZero =
            (((V & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | V) & 0x8080808080808080ull;
        // The multiply moves the flag of byte K to bit 63 - K; no two products overlap.
        Bits.Put(static_cast<uint32_t>(((NonZero >> 7) * 0x8040201008040201ull) >> 56), 8);
      }
      for (; I < Pixels; ++I) Bits.Put(P[I] != 0, 1);
    }
    Bits.Flush();
  };
  // The bits run on from glyph to glyph: the halves meet where a multiple of 8 glyphs
  // ends, on a byte boundary whatever the glyph size.
  const int Mid = (Count / 2) & ~7;
  EncodeHalves(Count, Mid, static_cast<size_t>(Count) * Pixels >= ParallelPixels, Out, Encode,
               [](TByteArray& First, const TByteArray& Second) { First.insert(First.end(), Second.begin(), Second.end()); });
}

std::string GlyphText(int Index) { return "glyph " + std::to_string(Index); }

}  // namespace

TByteArray TFonHeader::Bytes(size_t Count) const {
  TByteArray Out(Count, 0);
  const auto Head = Encode();
  std::memcpy(Out.data(), Head.data(), std::min(Count, Head.size()));
  if (Count > Head.size())
    std::memcpy(Out.data() + Head.size(), WidthTable.data(), std::min(Count - Head.size(), WidthTable.size()));
  return Out;
}

void TMtkFont::FillHeader(bool Compressed, TFonHeader& Header) const {
  std::fill(Header.WidthTable.begin(), Header.WidthTable.end(), 0);
  const int N = Count();
  const int Width0 = N > 0 ? GetGlyph(0)->Width() : 0;
  Header.CharCount = static_cast<uint16_t>(N);
  Header.CharHeight = Height;
  if (!Compressed) {
    Header.ComprId = 0;
    Header.LastHeaderByte = 10;
    Header.BitsPerPixel = 1;
    Header.CharWidth = static_cast<uint8_t>(Width0);
    return;
  }
  Header.ComprId = 1;
  Header.LastHeaderByte = static_cast<uint16_t>(MtkLastHeaderByte(static_cast<size_t>(N), VariableWidth));
  Header.BitsPerPixel = 2;
  Header.CharWidth = VariableWidth ? 0 : static_cast<uint8_t>(Width0);
  if (VariableWidth)
    for (int I = 0; I < N && I < static_cast<int>(Header.WidthTable.size()); ++I)
      Header.WidthTable[static_cast<size_t>(I)] = static_cast<uint8_t>(GetGlyph(I)->Width());
}

void TMtkFont::CheckWritable() const {
  const int N = Count();
  if (N == 0) return;
  if (BitsPerPixel != 1 && BitsPerPixel != 2)
    throw EGswError("A Mediatek font has 1 or 2 bits per pixel; this font has " + std::to_string(BitsPerPixel) + ".");
  if (N > MaxGlyphCount)
    throw EGswError("A Mediatek font holds at most 65535 glyphs; this font has " + std::to_string(N) + ".");
  const bool Compressed = IsCompressed(*this);
  const bool Fixed = !Compressed || !VariableWidth;
  if (Compressed) {
    const int Max = MtkMaxCompressedGlyphs(VariableWidth);
    if (N > Max)
      throw EGswError(std::string("A compressed Mediatek font of ") + (VariableWidth ? "variable" : "fixed") +
                      " width holds at most " + std::to_string(Max) + " glyphs; this font has " + std::to_string(N) +
                      ".");
  }
  const int Width0 = GetGlyph(0)->Width();
  if (Fixed && Width0 == 0)
    throw EGswError("In a font of fixed width, glyph 0 must be at least 1 pixel wide: its width is the font's width.");
  for (int I = 0; I < N; ++I) {
    const TBitmap& Glyph = *GetGlyph(I);
    const int W = Glyph.Width();
    if (Glyph.Height() != Height)
      throw EGswError("Every glyph must be as high as the font (" + std::to_string(Height) + " pixels); " +
                      GlyphText(I) + " is " + std::to_string(Glyph.Height()) + " pixels high.");
    if (W > MaxGlyphWidth)
      throw EGswError("A glyph is at most 255 pixels wide; " + GlyphText(I) + " is " + std::to_string(W) + ".");
    if (Compressed && W > MaxCompressedWidth)
      throw EGswError("A glyph of a compressed font is at most 252 pixels wide; " + GlyphText(I) + " is " +
                      std::to_string(W) + ".");
    if (Fixed && W != Width0)
      throw EGswError("In a font of fixed width every glyph is as wide as glyph 0 (" + std::to_string(Width0) +
                      " pixels); " + GlyphText(I) + " is " + std::to_string(W) + ".");
  }
}

namespace {

// The whole file as SaveToStream writes it at offset Start of a stream.
TByteArray EncodeFile(const TMtkFont& Font, const std::string& CreatorText, const TByteArray& OptionsBlock,
                      uint64_t Start) {
  TByteArray Out;
  if (IsCompressed(Font))
    EncodeCompressed(Font, Out);
  else
    EncodeUncompressed(Font, Out);
  Out.insert(Out.end(), CreatorText.begin(), CreatorText.end());
  Out.insert(Out.end(), OptionsBlock.begin(), OptionsBlock.end());
  // The file's length becomes a multiple of 4, counted from the stream's start.
  const uint64_t End = Start + Out.size();
  Out.resize(Out.size() + static_cast<size_t>((4 - End % 4) % 4), 0);
  return Out;
}

}  // namespace

TByteArray TMtkFont::SaveToBytes(const std::string& CreatorText, const TByteArray& OptionsBlock) const {
  CheckWritable();
  if (Count() == 0) return {};
  return EncodeFile(*this, CreatorText, OptionsBlock, 0);
}

void TMtkFont::SaveToStream(std::ostream& Stream, const std::string& CreatorText,
                            const TByteArray& OptionsBlock) const {
  CheckWritable();
  if (Count() == 0) return;
  const std::streamoff Start = Stream.tellp();
  const TByteArray Out = EncodeFile(*this, CreatorText, OptionsBlock, Start > 0 ? static_cast<uint64_t>(Start) : 0);
  Stream.write(reinterpret_cast<const char*>(Out.data()), static_cast<std::streamsize>(Out.size()));
  if (!Stream) throw EGswError("Writing the font failed.");
}

}  // namespace gsw
