// The client's small HTML engine: a UTF-16 text in a subset of HTML becomes styled runs and links,
// laid out in 18-pixel lines (wrap, alignment, indents, shrink to fit, cut with dots), drawn glyph by
// glyph into a 16-bit buffer with selection and caret, measured, and asked which link a point hits.
// Server and page texts are untrusted: every scan stops at the text's end, nesting uses an explicit
// stack, the stores keep their fixed limits and every pixel write stays inside the text area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/rect.h"

constexpr int kHtmlLineHeight = 18;
constexpr int kHtmlTitleMax = 255;
constexpr int kHtmlRunsMax = 2000;
constexpr int kHtmlLinksMax = 500;
constexpr int kHtmlPiecesMax = 50;
constexpr int kHtmlLinkTextMax = 255;

// Document flags (some bits belong to the HTML text control, which passes its own flag word).
enum HtmlFlags : uint32_t {
  kHtmlSingleLine = 0x1,
  kHtmlReadOnly = 0x2,
  kHtmlNoScrollBar = 0x4,
  kHtmlNoWrap = 0x8,
  kHtmlCutWithDots = 0x10,
  kHtmlPlainText = 0x20,
  kHtmlNoLinks = 0x40,
  kHtmlNoFrame = 0x80,
  kHtmlShrinkToFit = 0x100,
  kHtmlPressReports = 0x200,
  kHtmlFirstRunOnly = 0x400,
  kHtmlAllBold = 0x800,
  kHtmlAllItalic = 0x1000,
  kHtmlSmallBackground = 0x2000,
  kHtmlGlyphShadow = 0x4000,
  kHtmlGlyphOutline = 0x8000,
};

// Style bits of a run (shared with the Unicode text style).
constexpr uint32_t kHtmlStyleSmall = 0x2;
constexpr uint32_t kHtmlStyleBig = 0x4;
constexpr uint32_t kHtmlStyleItalic = 0x8;
constexpr uint32_t kHtmlStyleBold = 0x10;
constexpr uint32_t kHtmlStyleUnderline = 0x20;
constexpr uint32_t kHtmlStyleEm = 0x40;
constexpr uint32_t kHtmlStyleStrong = 0x80;
constexpr uint32_t kHtmlStyleHeadings = 0x3F00;  // H1 0x100 .. H6 0x2000
constexpr uint32_t kHtmlStyleRight = 0x4000;
constexpr uint32_t kHtmlStyleCentre = 0x8000;
constexpr uint32_t kHtmlStyleLink = 0x10000;

struct HtmlRun {
  std::u16string text;  // may hold line feeds
  int32_t colour = -1;  // -1: the document's text colour
  uint32_t style = 0;
  int32_t link = -1;    // index into the links, -1 outside an A element
  int32_t indent = 0;   // pixels from the text area's left edge
};

struct HtmlLink {
  std::u16string name;
  std::u16string address;
  uint8_t internal = 0;
  uint8_t visited = 0;
  int32_t anchorY = -1;      // content position of the link's first line at the last rendering
  std::vector<Rect> pieces;  // what the link text covered at the last rendering, at most 50
};

class HtmlDocument {
 public:
  HtmlDocument(const char16_t* text, uint32_t flags, int textColour);
  HtmlDocument(const std::u16string& text, uint32_t flags, int textColour)
      : HtmlDocument(text.c_str(), flags, textColour) {}
  // The head of a text alone (up to its first NUL, as the text is read above): its title, its body's
  // attributes and where its body lies; no runs, and a text colour of -1 unless the body gives one.
  // Only the flags that decide whether a head is read count. A long text's head is read once, its
  // body as far as a layout needs (below).
  static HtmlDocument HeadOf(const std::u16string& text, uint32_t flags);
  // The document of `text` whose head is `head` (HeadOf the same text), of the first `limit`
  // characters of its body only: the runs are those of the whole document as far as they go, the last
  // one perhaps cut short. readWhole tells whether the body was read to its end.
  HtmlDocument(const HtmlDocument& head, const std::u16string& text, size_t limit, uint32_t flags, int textColour);

  // Frees every run and link; counts and fields are zeroed.
  void clear();
  // The memory the document holds (itself, its title, runs and links).
  size_t heldBytes() const;

  // Editing support over the first run; both refuse read-only and empty documents.
  int charIndexAt(int x, int y, const Rect& textArea, int scroll);
  bool caretPosition(int position, int* x, int* y, const Rect& textArea, int scroll);

  // Refused (false) when last is before first or the runs are full.
  bool addRun(const char16_t* first, const char16_t* last, uint32_t style, int colour, int link, int indent);

  int runCount() const { return static_cast<int>(runs.size()); }
  int linkCount() const { return static_cast<int>(links.size()); }

  int32_t topMargin = 0, rightMargin = 0, bottomMargin = 0, leftMargin = 0;
  int32_t textColour = 0;
  int32_t backgroundColour = 0;
  int32_t linkColour = 0x673F;
  int32_t visitedLinkColour = 0x7C00;
  uint32_t flags = 0;
  // The characters the last rendering laid out (one that stopped below what it drew, fewer than
  // the runs hold).
  int32_t laidOut = 0;
  // The row below the lowest pixel the last rendering into a part of a buffer wrote, in the buffer's
  // points (the part's top when it wrote none).
  int32_t inkBottom = 0;
  // Where the body lies in the text the head was read from, and how much of it the runs hold.
  size_t bodyStart = 0, bodyEnd = 0;
  size_t bodyRead = 0;
  bool readWhole = true;
  std::u16string title;  // at most 255 units
  std::vector<HtmlRun> runs;
  std::vector<HtmlLink> links;

 private:
  HtmlDocument() = default;
  // Finds the title, the body's attributes and where the body lies in the first n characters.
  void parseHead(const std::u16string& text, size_t n);
  void parseBody(std::u16string& text);
  void readBodyAttributes(const char16_t* text, size_t from, size_t to);
  static void readBaseFont(const char16_t* text, size_t from, size_t to, uint32_t& style, int& colour);
  static uint32_t readAlignment(const char16_t* text, size_t from, size_t to, uint32_t style);
  static size_t readLink(const char16_t* text, size_t n, size_t from, HtmlLink& link);
};

// Lays the document out into a buffer width pixels wide (also the pitch) and height high; clip (or
// null for the whole buffer) is the text area. Returns the content height, 0 with no runs or fonts.
int RenderHtml(HtmlDocument* doc, uint16_t* pixels, int width, int height, const Rect* clip, int scroll,
               int selectionAnchor, int selectionEnd, bool fill);
// The same into a window of a larger buffer: `pixels` (width pixels a row, also the pitch, height rows)
// hold the larger buffer's points from (left, top) on, and `area`, the text area, is in its points
// and lies within it. Only what lands in the window is drawn; the layout, the link pieces and the
// content height are those of the whole area. With `toDrawnOnly` the layout stops at the first line
// below the window that could put nothing in it: -1 is returned when text was left there (the content
// height, the link pieces and the anchors below it are then not known).
int RenderHtmlPart(HtmlDocument* doc, uint16_t* pixels, int width, int height, int left, int top, const Rect& area,
                   int scroll, int selectionAnchor, int selectionEnd, bool fill, bool toDrawnOnly = false);
// The link whose text covered a buffer point at the last rendering, or null.
HtmlLink* HtmlLinkAt(HtmlDocument* doc, int x, int y);
// The same layout without drawing, for a text area width pixels wide.
void MeasureHtml(HtmlDocument* doc, int width, int* outWidth, int* outHeight, int startX = 0, int skip = 0);
// The link under a buffer point: -1 for none; 0 external and 1 internal address (in outAddress); the
// anchor y for a "#" link.
int HandleHelpLink(HtmlDocument* doc, int x, int y, std::u16string& outAddress);
