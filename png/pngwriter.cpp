/*
 * Encodes an RGB picture as an 8-bit PNG held in a std::string, and saves such content to a file.
 * EncodePng checks the sizes, allocates the row buffers and wraps the row source so that a
 * std::bad_alloc is recorded instead of escaping. RunEncoder then drives libpng. libpng errors go
 * to OnError, which keeps the first reason and longjmps back to RunEncoder's setjmp. WriteBytes
 * appends every chunk libpng produces to the string TPngJob points at. The picture and sheet
 * overloads turn their pixels into a row source.
 */
#include "pngwriter.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "gswerror.h"
#include "savefile.h"

namespace gsw {

namespace {

constexpr const char* SaveAction = "Cannot save PNG file";

// What the callbacks share with the encoder; libpng's errors come back by longjmp, so
// nothing in the jump's way may own anything.
struct TPngJob {
  // Points at EncodePng's result string and must be set before RunEncoder starts.
  std::string* Out = nullptr;
  // An empty value means no reason has been recorded yet.
  std::string Failure;
};

void WriteBytes(png_structp Png, png_bytep Data, size_t Length) {
  auto* Job = static_cast<TPngJob*>(png_get_io_ptr(Png));
  // Only a flag is set in the handler. png_error must run after the catch block has been left.
  bool Appended = true;
  try {
    Job->Out->append(reinterpret_cast<const char*>(Data), Length);
  } catch (const std::bad_alloc&) {
    Appended = false;
  }
  // Outside the handler: png_error does not return.
  if (!Appended) {
    Job->Failure = "there is not enough memory";
    png_error(Png, "out of memory");
  }
}

// Output goes to memory, so there is nothing to flush.
void Flush(png_structp) {}

void OnError(png_structp Png, png_const_charp Message) {
  auto* Job = static_cast<TPngJob*>(png_get_error_ptr(Png));
  // A reason already set wins, so WriteBytes' memory message replaces libpng's own "out of
  // memory".
  if (Job->Failure.empty()) Job->Failure = Message ? Message : "libpng failed";
  png_longjmp(Png, 1);
}

// Warnings are dropped; they do not fail the write.
void OnWarning(png_structp, png_const_charp) {}

// Runs libpng over prepared rows. Returns false, with Job.Failure set, when it failed.
// Keeps C++ objects out of the frames that png_error jumps across.
bool RunEncoder(TPngJob& Job, png_uint_32 Width, png_uint_32 Height, int Scale, const TPngRowSource& Source,
                uint32_t* Pixels, png_bytep Bytes) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Job, OnError, OnWarning);
  if (!Png) {
    Job.Failure = "there is not enough memory";
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    Job.Failure = "there is not enough memory";
    return false;
  }
  // A non-zero return means OnError jumped back here; both structs are freed before reporting
  // failure.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  png_set_write_fn(Png, &Job, WriteBytes, Flush);
  // Both header sides are scaled: 10 x 4 pixels at scale 3 give a 30 x 12 image.
  png_set_IHDR(Png, Info, Width * static_cast<png_uint_32>(Scale), Height * static_cast<png_uint_32>(Scale), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  for (png_uint_32 Y = 0; Y < Height; ++Y) {
    Source(static_cast<int>(Y), Pixels);
    png_bytep Out = Bytes;
    // Each source pixel becomes Scale RGB triples; 0x123456 writes 0x12, 0x34, 0x56 Scale times,
    // filling the ScaledWidth * 3 bytes of Bytes.
    for (png_uint_32 X = 0; X < Width; ++X)
      for (int K = 0; K < Scale; ++K) {
        *Out++ = static_cast<png_byte>(Pixels[X] >> 16);
        *Out++ = static_cast<png_byte>(Pixels[X] >> 8);
        *Out++ = static_cast<png_byte>(Pixels[X]);
      }
    // Writing the same row Scale times scales the picture vertically.
    for (int K = 0; K < Scale; ++K) png_write_row(Png, Bytes);
  }
  png_write_end(Png, Info);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

}  // namespace

std::string EncodePng(int Width, int Height, int Scale, const TPngRowSource& Source) {
  if (Width < 1 || Height < 1) throw EGswError(SaveAction, std::string(), "the picture has no pixels");
  if (Scale < 1 || Scale > MaxPngScale)
    throw EGswError(SaveAction, std::string(),
                    "the scale " + std::to_string(Scale) + " is outside 1 to " + std::to_string(MaxPngScale));
  // Computed in 64 bits so that Width * Scale cannot overflow int before it is compared with
  // MaxPngSide.
  const int64_t ScaledWidth = int64_t{Width} * Scale;
  const int64_t ScaledHeight = int64_t{Height} * Scale;
  if (ScaledWidth > MaxPngSide || ScaledHeight > MaxPngSide)
    throw EGswError(SaveAction, std::string(),
                    "the picture would be " + std::to_string(ScaledWidth) + " x " + std::to_string(ScaledHeight) +
                        " pixels; PNG readers take at most " + std::to_string(MaxPngSide) + " on a side");
  std::string Out;
  TPngJob Job;
  Job.Out = &Out;
  std::vector<uint32_t> Pixels(static_cast<size_t>(Width));
  std::vector<png_byte> Bytes(static_cast<size_t>(ScaledWidth) * 3);
  // A row source that throws must not unwind through libpng: it ends the write instead.
  std::string SourceFailure;
  const TPngRowSource Guarded = [&](int Y, uint32_t* Row) {
    // Once one row has failed, later rows are left unfilled. libpng finishes the file, but the
    // caller throws and discards it.
    if (!SourceFailure.empty()) return;
    try {
      Source(Y, Row);
    } catch (const std::bad_alloc&) {
      SourceFailure = "there is not enough memory";
    }
  };
  // A source failure is reported in preference to any libpng reason.
  if (!RunEncoder(Job, static_cast<png_uint_32>(Width), static_cast<png_uint_32>(Height), Scale, Guarded,
                  Pixels.data(), Bytes.data()) ||
      !SourceFailure.empty())
    throw EGswError(SaveAction, std::string(), SourceFailure.empty() ? Job.Failure : SourceFailure);
  return Out;
}

std::string EncodePng(const TRgbPicture& Picture, int Scale) {
  return EncodePng(Picture.Width, Picture.Height, Scale, [&](int Y, uint32_t* Row) {
    // Pixels is row-major, so row Y starts Y * Width entries in.
    const uint32_t* From = Picture.Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(Picture.Width);
    std::copy(From, From + Picture.Width, Row);
  });
}

std::string EncodePng(const TGlyphSheet& Sheet, int Scale) {
  return EncodePng(Sheet.Width(), Sheet.Height(), Scale, [&](int Y, uint32_t* Row) { Sheet.DrawRow(Y, Row); });
}

void SavePngFile(const std::string& FileName, const std::string& Content) { SaveFileAtomically(FileName, Content); }

}  // namespace gsw
