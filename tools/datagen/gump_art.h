// "gumpidx.mul" and "gumpart.mul": the window pictures. Index entries of 12 bytes (offset, length,
// extra) with the picture's size in the extra word (width << 16 | height); a record is a table of
// one u32 per row (the row's start in 32-bit words from the record's start) followed by the rows'
// runs, one u32 each: colour in the low 16 bits, length in pixels in the high 16 bits.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datagen/art.h"
#include "datagen/index_data.h"

namespace datagen {

// The record of a picture drawn as text ('.' a transparent run), each row as its runs of equal
// pixels.
std::vector<uint8_t> EncodeGumpArt(const AsciiArt& art);
uint32_t GumpSizeExtra(uint32_t width, uint32_t height);
// An index entry for the picture (record and its size).
IndexedRecord GumpArtRecord(const AsciiArt& art);

// A picture of one colour, every pixel drawn; the same with a transparent frame `border` pixels deep;
// the record of a picture of one colour.
AsciiArt BlockArt(int width, int height, uint16_t colour);
AsciiArt FramedBlockArt(int width, int height, int border, uint16_t colour);
IndexedRecord BlockRecord(int width, int height, uint16_t colour);
// A button's face: every pixel inside its outline drawn (a press anywhere on what the player sees
// as the button lands on it), a one-pixel edge darker than the face so that neighbours stand apart,
// the four corner pixels cut. A mark ('*' in `mark`, centred; '.' the face) is drawn in `ink`.
AsciiArt ButtonFaceArt(int width, int height, uint16_t face, const std::vector<std::string>& mark = {},
                       uint16_t ink = 0x7FFF);
// The edge of a face: each channel halved, never black.
uint16_t ButtonEdgeColour(uint16_t face);

// Damaged and edge-case records the reader must cope with.
// A 4x1 picture whose row holds a run of length 0 between its two runs of 2.
IndexedRecord GumpWithZeroLengthRun(uint16_t left, uint16_t right);
// A 2x3 picture whose last row offset points past the end of its record.
IndexedRecord GumpWithRowTablePastRecord();
// A picture 1100 pixels wide (one opaque run per row), wider than any row buffer.
IndexedRecord GumpWiderThanRowBuffer();

// Writes the pair with entries 0 .. the highest listed (absent where none is listed).
bool WriteGumpFiles(const std::string& folder, const std::map<uint32_t, IndexedRecord>& records);

// Numbers of the data set's pictures.
constexpr uint32_t kSampleTestGump = 100;
constexpr uint32_t kSampleZeroRunGump = 101;
constexpr uint32_t kSampleBadRowTableGump = 102;
constexpr uint32_t kSampleWideGump = 103;
// The data set's pictures: the options arts 5000/5001, a few container arts and the fixtures above.
std::map<uint32_t, IndexedRecord> SampleGumpArt();
// Every picture number the data set draws, with the families of pictures that draw it: one each
// when no picture is written twice (the set is not made otherwise).
std::map<uint32_t, std::vector<std::string>> SampleGumpArtWriters();
bool WriteSampleGumpArt(const std::string& folder);

}  // namespace datagen
