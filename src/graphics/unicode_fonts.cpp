/*
 * Maps the Unicode font files and finds glyphs in their bytes without copying them. Loading
 * happens on the first presence or glyph query unless LoadUnicodeFonts or UseUnicodeFontBytes came
 * earlier. g_fonts points into the views or into a caller's bytes, so a glyph's rows last only as
 * long as that memory.
 */
#include "graphics/unicode_fonts.h"

#include <cstdio>
#include <memory>
#include <string>

#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/mapped_file.h"
#include "graphics/unicode_text_style.h"

namespace {

struct FontBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Owns the mappings; a font set from a caller's bytes has no entry here.
std::unique_ptr<MappedFile> g_unicodeFontViews[kUnicodeFontCount];
FontBytes g_fonts[kUnicodeFontCount];
bool g_loaded = false;

std::string FontFileName(int font) {
  if (font == 0) return "unifont.mul";
  char name[32];
  std::snprintf(name, sizeof name, "unifont%d.mul", font);
  return name;
}

void SetFont(int font, const uint8_t* data, size_t size) {
  // Too short for its offset table: the font is absent.
  g_fonts[font] = data && size >= kUnicodeOffsetTableBytes ? FontBytes{data, size} : FontBytes{};
}

void MapFont(int font) {
  std::string name = FontFileName(font);
  // Opened through the search paths only to learn that it exists.
  std::FILE* probe = FileManager::openFile(name.c_str(), "rb");
  if (!probe) return;
  FileManager::closeFile(probe);
  auto mapped = std::make_unique<MappedFile>(GetDataFilePath(name.c_str()).c_str());
  if (!mapped->map(false)) return;
  SetFont(font, mapped->view(), mapped->size());
  // Moving the pointer leaves the MappedFile object where it is, so the view stored by SetFont
  // stays valid.
  g_unicodeFontViews[font] = std::move(mapped);
}

}  // namespace

void LoadUnicodeFonts() {
  FreeUnicodeFonts();
  for (int font = 0; font < kUnicodeFontCount; ++font) MapFont(font);
  // Set even when no file was found, so that later queries do not search again.
  g_loaded = true;
}

void FreeUnicodeFonts() {
  for (int font = 0; font < kUnicodeFontCount; ++font) {
    g_fonts[font] = {};
    g_unicodeFontViews[font].reset();
  }
  g_loaded = false;
}

bool AreUnicodeFontsLoaded() { return g_loaded; }

bool IsUnicodeFontPresent(int font) {
  if (font < 0 || font >= kUnicodeFontCount) return false;
  if (!g_loaded) LoadUnicodeFonts();
  return g_fonts[font].data != nullptr;
}

void UseUnicodeFontBytes(int font, const uint8_t* bytes, size_t size) {
  if (font < 0 || font >= kUnicodeFontCount) return;
  // Keeps a later query from running LoadUnicodeFonts, which would drop these bytes. The bytes are
  // not copied here, so the caller keeps them alive.
  g_loaded = true;
  g_unicodeFontViews[font].reset();
  SetFont(font, bytes, size);
}

bool FindUnicodeGlyph(char16_t unit, UnicodeGlyph& glyph) {
  if (!g_loaded) LoadUnicodeFonts();
  if (unit == u' ') return false;
  const FontBytes& font = g_fonts[GetUnicodeFont()];
  if (!font.data) return false;
  // The file starts with one 4-byte offset per code unit: 'A' (65) is read at byte 260. An offset
  // of 0 means no glyph.
  const size_t offset = ReadFileU32(font.data + static_cast<size_t>(unit) * 4);
  // Leaves room for the 4-byte glyph header, which also keeps the subtraction below from wrapping.
  if (offset == 0 || offset > font.size - 4) return false;
  const uint8_t* header = font.data + offset;
  const int width = static_cast<int8_t>(header[2]);
  const int height = static_cast<int8_t>(header[3]);
  if (width < 0 || height < 0) return false;
  // Rows are padded to whole bytes, so a width of 9 takes 2.
  const int stride = (width + 7) / 8;
  if (static_cast<size_t>(stride) * static_cast<size_t>(height) > font.size - offset - 4) return false;
  glyph = UnicodeGlyph{static_cast<int8_t>(header[0]), static_cast<int8_t>(header[1]), width, height, stride,
                       header + 4};
  return true;
}

const uint8_t* GetUnicodeGlyph(char16_t unit, int* xOffset, int* yOffset, int* width, int* height) {
  // Starts from zeros so that a missing glyph reports a size of 0.
  UnicodeGlyph glyph{0, 0, 0, 0, 0, nullptr};
  bool found = FindUnicodeGlyph(unit, glyph);
  // A space has a width but no bitmap, so the answer is still null for it.
  if (unit == u' ') glyph.width = g_unicodeSpaceWidth;
  if (xOffset) *xOffset = glyph.xOffset;
  if (yOffset) *yOffset = glyph.yOffset;
  if (width) *width = glyph.width;
  if (height) *height = glyph.height;
  return found ? glyph.rows : nullptr;
}

bool HasUnicodeGlyph(char16_t unit) {
  UnicodeGlyph glyph;
  // A space counts as present although FindUnicodeGlyph refuses it.
  return unit == u' ' || FindUnicodeGlyph(unit, glyph);
}
