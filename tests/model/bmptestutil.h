#pragma once
// Hand-built BMP files for the codec and strip tests.

#include <cstdint>
#include <string>
#include <vector>

namespace gsw::test {

struct TBmpSpec {
  uint32_t HeaderSize = 40;
  int32_t Width = 1;
  int32_t Height = 1;  // negative: top-down
  uint16_t BitsPerPixel = 8;
  uint32_t Compression = 0;
  std::vector<uint32_t> Colours;  // 0xRRGGBB; the table written, ColorsUsed = its size
  uint32_t ColorsUsed = UINT32_MAX;  // UINT32_MAX: the table's size
  std::vector<uint8_t> PixelData;    // as stored in the file
  int64_t OffBits = -1;              // -1: right after the table
};

inline void Put16(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(static_cast<uint8_t>(V));
  B.push_back(static_cast<uint8_t>(V >> 8));
}
inline void Put32(std::vector<uint8_t>& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}

inline std::vector<uint8_t> MakeBmp(const TBmpSpec& S) {
  std::vector<uint8_t> B{'B', 'M'};
  const size_t EntrySize = S.HeaderSize == 12 ? 3 : 4;
  const uint32_t Table = static_cast<uint32_t>(S.Colours.size() * EntrySize);
  const uint32_t Off = S.OffBits >= 0 ? static_cast<uint32_t>(S.OffBits) : 14 + S.HeaderSize + Table;
  Put32(B, Off + static_cast<uint32_t>(S.PixelData.size()));
  Put32(B, 0);
  Put32(B, Off);
  Put32(B, S.HeaderSize);
  if (S.HeaderSize == 12) {
    Put16(B, static_cast<uint32_t>(S.Width));
    Put16(B, static_cast<uint32_t>(S.Height));
    Put16(B, 1);
    Put16(B, S.BitsPerPixel);
  } else {
    Put32(B, static_cast<uint32_t>(S.Width));
    Put32(B, static_cast<uint32_t>(S.Height));
    Put16(B, 1);
    Put16(B, S.BitsPerPixel);
    Put32(B, S.Compression);
    Put32(B, static_cast<uint32_t>(S.PixelData.size()));
    Put32(B, 2835);
    Put32(B, 2835);
    Put32(B, S.ColorsUsed == UINT32_MAX ? static_cast<uint32_t>(S.Colours.size()) : S.ColorsUsed);
    Put32(B, 0);
    B.resize(14 + S.HeaderSize, 0);  // masks, colour space ... of the longer headers
  }
  for (uint32_t C : S.Colours) {
    B.push_back(static_cast<uint8_t>(C));
    B.push_back(static_cast<uint8_t>(C >> 8));
    B.push_back(static_cast<uint8_t>(C >> 16));
    if (EntrySize == 4) B.push_back(0);
  }
  if (B.size() < Off) B.resize(Off, 0);
  B.insert(B.end(), S.PixelData.begin(), S.PixelData.end());
  return B;
}

// Rows of Width indexes each, in file order, padded to 4 bytes.
inline std::vector<uint8_t> PaddedRows(const std::vector<std::vector<uint8_t>>& Rows) {
  std::vector<uint8_t> Out;
  for (const auto& Row : Rows) {
    Out.insert(Out.end(), Row.begin(), Row.end());
    Out.resize(Out.size() + (4 - Row.size() % 4) % 4, 0);
  }
  return Out;
}

}  // namespace gsw::test
