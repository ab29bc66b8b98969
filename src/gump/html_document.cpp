/*
 * Turns a small tagged text into styled runs and links, then lays them out to draw, measure or
 * hit-test them. parseHead finds the title, body attributes and body range; parseBody cuts that
 * range into runs. HtmlLayout measures the runs as cells, and Walker goes over the cells, drawing
 * through HtmlCanvas or, without a canvas, measuring. Drawing also records link rectangles and
 * anchor positions, so HtmlLinkAt and HandleHelpLink answer from the last rendering. The
 * renderer's font and style are global, so TextStateGuard saves them around each layout.
 * LayOutFirstRun repeats the line-breaking rules for the caret and must agree with Walker.
 */
#include "gump/html_document.h"
#include "gump/gump_hooks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/strings.h"
#include "graphics/back_buffer.h"
#include "graphics/glyph_watch.h"
#include "graphics/html_colors.h"
#include "graphics/unicode_fonts.h"
#include "graphics/unicode_text_style.h"
#include "gump/web_history.h"

namespace {

// Stands for "not found" where 0 is a valid text position.
constexpr size_t kNone = static_cast<size_t>(-1);

// Folds ASCII letters alone; other units pass through unchanged.
char16_t Upper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

// Whether the text starts with the keyword, letters in any case. The text is terminated, so the
// comparison never passes its end.
bool Starts(const char16_t* text, const char* keyword) {
  // Just the text is folded, so keywords must be given in upper case. This is a prefix test:
  // "BODY" also matches a longer name that begins with it.
  for (; *keyword; ++keyword, ++text) {
    if (Upper(*text) != static_cast<char16_t>(*keyword)) return false;
  }
  return true;
}

// The next '<' from `at` that a backslash does not escape; n or more when there is none.
size_t NextTag(const char16_t* t, size_t at, size_t n) {
  while (at < n && t[at] != u'<') at += t[at] == u'\\' ? 2 : 1;
  // A backslash as the last character steps two places, so the result can be n + 1; callers must
  // test with < or >=, not with ==. In "a\<b<" the search from 0 passes the escaped tag at 2 and
  // answers 4.
  return at;
}

// Answers the text's size when no '>' follows, which callers take as a tag that was cut off.
size_t FindGt(const std::u16string& text, size_t from) {
  const size_t at = text.find(u'>', std::min(from, text.size()));
  return at == std::u16string::npos ? text.size() : at;
}

// A colour value where one can be read: a name, else "#rrggbb" or a number, within 15 bits.
int ReadColourAt(const char16_t* text) {
  // Names are tried first; a value above 0x7FFF is refused with -1, like text that holds no
  // colour.
  int colour = ParseHtmlColorName(text);
  if (colour < 0) colour = ParseHtmlColor(text);
  return colour >= 0 && colour <= 0x7FFF ? colour : -1;
}

// One open element of the body parser.
struct Level {
  uint32_t style;
  // -1 means no colour of its own: the run is drawn in the document's text colour.
  int colour;
  // Index into links, or -1 outside a link.
  int link;
  int indent;
  const char* element;  // the name that closes it; "" at the outermost level
  bool endsParent;      // opened by BASEFONT: its closing tag also ends the element around it
};

}  // namespace

// The colour passed in is set before parseHead runs, so a TEXT attribute of the body tag overrides
// it. The parser works on a private copy because parseBody writes line feeds into its text.
HtmlDocument::HtmlDocument(const char16_t* text, uint32_t documentFlags, int colour) {
  clear();
  flags = documentFlags;
  textColour = colour;
  std::u16string copy = text ? std::u16string(text) : std::u16string();
  parseHead(copy, copy.size());
  if (bodyStart != 0 || bodyEnd != copy.size()) copy = copy.substr(bodyStart, bodyEnd - bodyStart);
  bodyRead = copy.size();
  parseBody(copy);
}

HtmlDocument HtmlDocument::HeadOf(const std::u16string& text, uint32_t documentFlags) {
  HtmlDocument head;
  head.clear();
  head.flags = documentFlags & (kHtmlPlainText | kHtmlNoLinks);
  // -1 marks that the body tag named no text colour; the constructor that takes a head then uses
  // the caller's colour.
  head.textColour = -1;
  // The text as a terminated string reads it: up to its first NUL.
  const size_t n = std::char_traits<char16_t>::length(text.c_str());
  head.parseHead(text, n);
  head.bodyRead = 0;
  head.readWhole = head.bodyStart == head.bodyEnd;
  return head;
}

// Builds a document from a head read earlier, parsing at most `limit` units of the body. The
// head's range is clamped to this text, so a text shorter than the one the head came from gives a
// shorter or empty body.
HtmlDocument::HtmlDocument(const HtmlDocument& head, const std::u16string& text, size_t limit, uint32_t documentFlags,
                           int colour) {
  clear();
  flags = documentFlags;
  textColour = head.textColour >= 0 ? head.textColour : colour;
  backgroundColour = head.backgroundColour;
  linkColour = head.linkColour;
  visitedLinkColour = head.visitedLinkColour;
  topMargin = head.topMargin;
  rightMargin = head.rightMargin;
  bottomMargin = head.bottomMargin;
  leftMargin = head.leftMargin;
  title = head.title;
  bodyStart = std::min(head.bodyStart, text.size());
  bodyEnd = std::clamp(head.bodyEnd, bodyStart, text.size());
  size_t length = bodyEnd - bodyStart;
  readWhole = limit >= length;
  if (!readWhole) {
    // If the cut falls just after a high surrogate, that unit is left out too: with limit 10 and a
    // high surrogate as the tenth unit, 9 units are read.
    length = limit;
    // A pair of surrogates stays whole.
    if (length > 0 && text[bodyStart + length - 1] >= 0xD800 && text[bodyStart + length - 1] <= 0xDBFF) --length;
  }
  bodyRead = length;
  std::u16string copy = text.substr(bodyStart, length);
  parseBody(copy);
}

size_t HtmlDocument::heldBytes() const {
  // A capacity of up to 7 units is taken to lie inside the string object, whose size is already
  // counted; a larger one adds its buffer with the terminator.
  auto text = [](const std::u16string& t) { return t.capacity() > 7 ? (t.capacity() + 1) * sizeof(char16_t) : 0; };
  size_t bytes = sizeof(HtmlDocument) + text(title) + runs.capacity() * sizeof(HtmlRun) + links.capacity() * sizeof(HtmlLink);
  for (const HtmlRun& run : runs) bytes += text(run.text);
  for (const HtmlLink& link : links) bytes += text(link.name) + text(link.address) + link.pieces.capacity() * sizeof(Rect);
  return bytes;
}

// Leaves the body range alone; parseHead or the constructors set it afterwards.
void HtmlDocument::clear() {
  runs.clear();
  links.clear();
  title.clear();
  topMargin = rightMargin = bottomMargin = leftMargin = 0;
  textColour = 0;
  backgroundColour = 0;
  linkColour = 0x673F;
  visitedLinkColour = 0x7C00;
  flags = 0;
}

bool HtmlDocument::addRun(const char16_t* first, const char16_t* last, uint32_t style, int colour, int link,
                          int indent) {
  // An empty range is accepted and makes an empty run, which also counts towards kHtmlRunsMax. At
  // that limit the text is refused, while parseBody goes on reading tags.
  if (!first || !last || last < first || runCount() >= kHtmlRunsMax) return false;
  // All-bold wins when both flags are set.
  if (flags & kHtmlAllBold) {
    style |= kHtmlStyleBold;
  } else if (flags & kHtmlAllItalic) {
    style |= kHtmlStyleItalic;
  }
  runs.push_back(HtmlRun{std::u16string(first, last), colour, style, link, indent});
  return true;
}

void HtmlDocument::parseHead(const std::u16string& text, size_t n) {
  title = u"VIRELUNE";
  bodyStart = 0;
  bodyEnd = n;
  // With these flags no head is read: the whole text is the body and tags in it are left to
  // parseBody.
  if (flags & (kHtmlPlainText | kHtmlNoLinks)) return;
  const char16_t* t = text.c_str();
  // A '>' is looked for within the n characters read only.
  auto gtWithin = [n](const std::u16string& within, size_t from) { return std::min(FindGt(within, from), n); };
  size_t titleStart = kNone, start = kNone, end = kNone;
  size_t i = 0;
  while ((i = NextTag(t, i, n)) < n) {
    const char16_t* name = t + i + 1;
    if (Starts(name, "TITLE")) {
      const size_t gt = gtWithin(text, i);
      titleStart = gt < n ? gt + 1 : n;
      i = titleStart;
    } else if (Starts(name, "/TITLE") && titleStart != kNone) {
      title = text.substr(titleStart, std::min<size_t>(i - titleStart, kHtmlTitleMax));
      titleStart = kNone;
      ++i;
    } else if (Starts(name, "BODY")) {
      const size_t gt = gtWithin(text, i);
      // Five units on from the '<' is the first character after "<BODY".
      readBodyAttributes(t, i + 5, gt);
      start = gt < n ? gt + 1 : n;
      i = start;
    } else if (Starts(name, "/BODY")) {
      end = i;
      // The scan ends at the first closing body tag, even if no BODY came before it.
      break;
    } else {
      ++i;
    }
  }
  // Without a BODY tag the range stays the whole text, though a title found on the way is kept.
  if (start == kNone) return;
  bodyStart = start;
  bodyEnd = end != kNone && end >= start ? end : n;
}

// Scans the tag one character at a time. A name makes its attribute pending, and the following
// positions are tried until one yields a value, so the "=" and quotes between them need no parsing
// of their own. A new name replaces a pending one that got no value.
void HtmlDocument::readBodyAttributes(const char16_t* t, size_t from, size_t to) {
  struct Attribute {
    const char* keyword;
    int32_t* field;
    bool colour;
  };
  const Attribute attributes[] = {
      {"TEXT", &textColour, true},        {"BGCOLOR", &backgroundColour, true},
      {"LINK", &linkColour, true},        {"VLINK", &visitedLinkColour, true},
      {"TOPMARGIN", &topMargin, false},   {"BOTTOMMARGIN", &bottomMargin, false},
      {"LEFTMARGIN", &leftMargin, false}, {"RIGHTMARGIN", &rightMargin, false},
  };
  const Attribute* pending = nullptr;
  size_t p = from;
  while (p < to) {
    if (pending) {
      const int value = pending->colour ? ReadColourAt(t + p) : ParseHtmlColor(t + p);
      if (value >= 0) {
        *pending->field = value;
        pending = nullptr;
      }
    }
    const Attribute* named = nullptr;
    for (const Attribute& attribute : attributes) {
      if (Starts(t + p, attribute.keyword)) {
        named = &attribute;
        break;
      }
    }
    if (named) {
      pending = named;
      // Jumping over the whole name keeps the LINK inside VLINK from being taken for an attribute
      // of its own.
      p += std::strlen(named->keyword);
    } else {
      ++p;
    }
  }
}

// Cuts the text into runs at its tags, keeping the open elements on a stack. Line breaks are made
// by overwriting a tag's '<' or '>' with a line feed in the text itself: in "a<BR>b" the '>'
// becomes a feed and the runs are "a" and "\nb". The text must therefore be the caller's own copy,
// and its length must not change while t points into it.
void HtmlDocument::parseBody(std::u16string& text) {
  if (flags & kHtmlPlainText) {
    addRun(text.data(), text.data() + text.size(), 0, -1, -1, 0);
    return;
  }
  // Plain text above becomes one run without a look at tags or backslashes.
  const size_t n = text.size();
  char16_t* t = text.data();
  // The open elements; a deep nest of tags grows this store, never the call stack.
  std::vector<Level> stack{{0, -1, -1, 0, "", false}};
  size_t runStart = 0, i = 0;

  // Ends the innermost element (and the one around a BASEFONT level); false when the document ends.
  auto endLevel = [&stack]() {
    // A BASEFONT level takes the level around it along: in "<P><BASEFONT>x</BASEFONT>" the closing
    // tag ends both BASEFONT and P. Emptying the stack ends the document.
    for (;;) {
      const bool cascade = stack.back().endsParent;
      stack.pop_back();
      if (stack.empty()) return false;
      if (!cascade) return true;
    }
  };
  auto open = [&](uint32_t style, int colour, int link, int indent, const char* element, bool endsParent,
                  size_t textStart) {
    stack.push_back(Level{style, colour, link, indent, element, endsParent});
    runStart = i = textStart;
  };

  for (;;) {
    // Copied rather than referenced, because open() pushes onto the vector and may move its
    // storage.
    const Level cur = stack.back();
    i = NextTag(t, i, n);
    if (i >= n) {
      addRun(t + std::min(runStart, n), t + n, cur.style, cur.colour, cur.link, cur.indent);
      return;
    }
    size_t runEnd = i;
    // These closing tags end their line whether or not they match the open element. The feed
    // replaces the '<' and belongs to the run before the tag: inside a P, "x</P>" gives the run
    // "x\n".
    if (Starts(t + i, "</CENTER") || Starts(t + i, "</DIV") || Starts(t + i, "</P") || Starts(t + i, "</BQ")) {
      t[i] = u'\n';
      runEnd = i + 1;
    }
    addRun(t + runStart, t + runEnd, cur.style, cur.colour, cur.link, cur.indent);
    const size_t nameAt = i + 1;
    const char16_t* name = t + nameAt;
    const size_t gt = FindGt(text, nameAt);
    // A text that ends inside a tag ends the document there.
    const bool cut = gt >= n;

    // A link: its own reading finds where the tag ends.
    const bool exactlyA = Starts(name, "A") && !((name[1] >= u'A' && name[1] <= u'Z') ||
                                                 (name[1] >= u'a' && name[1] <= u'z') ||
                                                 (name[1] >= u'0' && name[1] <= u'9'));
    // Links do not nest, and past kHtmlLinksMax or with kHtmlNoLinks the tag gets no link; it then
    // falls through to the unknown tags and is skipped.
    if (exactlyA && !(flags & kHtmlNoLinks) && cur.link < 0 && linkCount() < kHtmlLinksMax) {
      HtmlLink link;
      const size_t end = readLink(t, n, nameAt + 1, link);
      // The text ended inside the link's tag, so the document ends and the unfinished link is not
      // stored.
      if (end >= n) return;
      const int index = linkCount();
      // A link without an address is just a place to jump to, so its text keeps the normal look.
      const uint32_t style = link.address.empty() ? cur.style : cur.style | kHtmlStyleLink;
      links.push_back(std::move(link));
      open(style, cur.colour, index, cur.indent, "A", false, end + 1);
      continue;
    }
    if (cut) return;

    if (Starts(name, "BASEFONT")) {
      uint32_t style = cur.style;
      int colour = cur.colour;
      readBaseFont(t, nameAt + 8, gt, style, colour);
      open(style, colour, cur.link, cur.indent, "BASEFONT", true, gt + 1);
      continue;
    }
    struct Simple {
      const char* name;
      uint32_t set;
      uint32_t clear;
      bool lineFeed;
    };
    // The first tag of a table that the name starts with, or null.
    const auto startingTag = [name](const auto& table) -> const Simple* {
      for (const Simple& s : table)
        if (Starts(name, s.name)) return &s;
      return nullptr;
    };
    // A tag that only sets and clears style bits; one that feeds a line starts its text on that line.
    const auto openSimple = [&](const Simple& s) {
      // The feed takes the place of the '>', and the new element's text starts on it, so the feed
      // is already laid out with the new alignment.
      if (s.lineFeed) t[gt] = u'\n';
      open((cur.style | s.set) & ~s.clear, cur.colour, cur.link, cur.indent, s.name, false, s.lineFeed ? gt : gt + 1);
    };
    // DIV and P: a new line whose alignment the tag's attributes may set.
    const auto openAligned = [&](const char* tag) {
      t[gt] = u'\n';
      open(readAlignment(t, nameAt + std::strlen(tag), gt, cur.style), cur.colour, cur.link, cur.indent, tag, false, gt);
    };
    // The order counts where one name starts another: BASEFONT, BIG, BQ and BR come before B.
    static const Simple kSimple[] = {
        {"STRONG", kHtmlStyleStrong, kHtmlStyleEm, false},
        {"CENTER", kHtmlStyleCentre, kHtmlStyleRight, true},
        {"SMALL", kHtmlStyleSmall, kHtmlStyleBig, false},
        {"BIG", kHtmlStyleBig, kHtmlStyleSmall, false},
    };
    // Setting one of these styles clears its opposite: SMALL inside BIG gives small text.
    if (const Simple* s = startingTag(kSimple)) {
      openSimple(*s);
      continue;
    }
    if (Starts(name, "DIV")) {
      openAligned("DIV");
      continue;
    }
    if (Starts(name, "BQ")) {
      t[gt] = u'\n';
      // The indent adds up: text in two nested BQ elements stands 40 pixels in. The element also
      // sets its own text colour.
      open(cur.style, 0x01E0, cur.link, cur.indent + 20, "BQ", false, gt);
      continue;
    }
    if (Starts(name, "BR")) {
      // Opens no level: the text after it goes on in the same style, starting with the feed.
      t[gt] = u'\n';
      runStart = i = gt;
      continue;
    }
    if (Starts(name, "EM")) {
      open((cur.style | kHtmlStyleEm) & ~kHtmlStyleStrong, cur.colour, cur.link, cur.indent, "EM", false, gt + 1);
      continue;
    }
    static const char* const kHeadings[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
    const auto heading = std::find_if(std::begin(kHeadings), std::end(kHeadings),
                                      [name](const char* h) { return Starts(name, h); });
    if (heading != std::end(kHeadings)) {
      const int h = static_cast<int>(heading - std::begin(kHeadings));
      // Heading bits replace each other: H1 sets 0x100, H3 sets 0x400, and the bits of an outer
      // heading are cleared first.
      open((cur.style & ~kHtmlStyleHeadings) | (0x100u << h), cur.colour, cur.link, cur.indent, *heading, false, gt + 1);
      continue;
    }
    static const Simple kLetters[] = {
        {"B", kHtmlStyleBold, 0, false}, {"I", kHtmlStyleItalic, 0, false}, {"U", kHtmlStyleUnderline, 0, false}};
    if (const Simple* s = startingTag(kLetters)) {
      openSimple(*s);
      continue;
    }
    if (Starts(name, "P")) {
      openAligned("P");
      continue;
    }
    // A closing tag is compared with the innermost element alone and ignored if it names another:
    // in "<B><I>x</B>y" the y stays bold and italic. At the outermost level the name is empty, so
    // a closing tag there matches and ends the document.
    if (name[0] == u'/') {
      const size_t length = std::strlen(cur.element);
      bool closes = true;
      for (size_t k = 0; k < length && closes; ++k) {
        closes = Upper(name[1 + k]) == static_cast<char16_t>(cur.element[k]);
      }
      runStart = i = gt + 1;
      if (closes && !endLevel()) return;
      continue;
    }
    // An unknown tag is dropped and the text after it continues in the current style.
    runStart = i = gt + 1;
  }
}

// Uses the pending-value scan of readBodyAttributes; style and colour come in as the surrounding
// element's and change only where a value was read or SIZE was named.
void HtmlDocument::readBaseFont(const char16_t* t, size_t from, size_t to, uint32_t& style, int& colour) {
  enum { kNothing, kSize, kColour } pending = kNothing;
  int size = 0, newColour = -1;
  size_t p = from;
  while (p < to) {
    if (pending == kSize) {
      if (Starts(t + p, "BIG")) {
        size = 7;
        pending = kNothing;
      } else if (Starts(t + p, "SMALL")) {
        size = 1;
        pending = kNothing;
      } else if (t[p] >= u'0' && t[p] <= u'9') {
        size = ParseWideInt(t + p);
        pending = kNothing;
      }
    } else if (pending == kColour) {
      const int value = ReadColourAt(t + p);
      if (value >= 0) {
        newColour = value;
        pending = kNothing;
      }
    }
    if (Starts(t + p, "SIZE")) {
      pending = kSize;
      // Set at once, so a SIZE without a readable value means normal size.
      size = 4;
      p += 4;
    } else if (Starts(t + p, "COLOR")) {
      pending = kColour;
      p += 5;
    } else {
      ++p;
    }
  }
  // Sizes from 5 up are big, 1 to 3 small and 4 normal: SIZE=2 sets the small bit and clears the
  // big one. Size 0 leaves the surrounding size.
  if (size > 0) {
    style &= ~(kHtmlStyleSmall | kHtmlStyleBig);
    if (size >= 5) {
      style |= kHtmlStyleBig;
    } else if (size <= 3) {
      style |= kHtmlStyleSmall;
    }
  }
  if (newColour >= 0) colour = newColour;
}

uint32_t HtmlDocument::readAlignment(const char16_t* t, size_t from, size_t to, uint32_t style) {
  size_t p = from;
  while (p < to && !Starts(t + p, "ALIGN")) ++p;
  // Without ALIGN the element keeps the alignment around it; with ALIGN and neither value below,
  // such as LEFT, the text goes to the left.
  if (p >= to) return style;
  style &= ~(kHtmlStyleCentre | kHtmlStyleRight);
  for (p += 5; p < to; ++p) {
    if (Starts(t + p, "CENTE")) return style | kHtmlStyleCentre;
    if (Starts(t + p, "RIGHT")) return style | kHtmlStyleRight;
  }
  return style;
}

size_t HtmlDocument::readLink(const char16_t* t, size_t n, size_t from, HtmlLink& link) {
  // The quoted value; the search for its opening quote may pass ">" but never the text's end.
  auto quoted = [&](size_t p, std::u16string& out) {
    while (p < n && t[p] != u'"') ++p;
    // With no opening quote the answer is n, which makes parseBody end the document.
    if (p >= n) return n;
    for (++p; p < n && t[p] != u'"'; ++p) {
      if (t[p] == u'\\' && p + 1 < n) ++p;
      // Past the length limit characters are dropped, but the scan still goes on to the closing
      // quote so that the tag's end is found rightly.
      if (out.size() < static_cast<size_t>(kHtmlLinkTextMax)) out.push_back(t[p]);
    }
    return p < n ? p + 1 : n;
  };
  size_t p = from;
  // A '>' inside a quoted value does not end the tag, since quoted() steps over the value:
  // HREF="a>b" gives the address a>b.
  while (p < n && t[p] != u'>') {
    if (Starts(t + p, "INT")) {
      link.internal = 1;
      p += 3;
    } else if (Starts(t + p, "NAME")) {
      p = quoted(p + 4, link.name);
    } else if (Starts(t + p, "HREF")) {
      p = quoted(p + 4, link.address);
    } else {
      ++p;
    }
  }
  return p;
}

namespace {

// An empty cell is a character without a glyph in the current font; it takes no width but still
// counts as a caret position.
enum CellKind : uint8_t { kCellEmpty, kCellGlyph, kCellSpace, kCellFeed };

// One character of the laid-out document with its advance in its run's font.
struct Cell {
  char16_t unit;
  uint8_t kind;
  int16_t advance;
  int32_t run;
};

struct RunFace {
  uint32_t style;
  // The font the run is really drawn in, which shrinking to fit may have made smaller than its
  // style asks for.
  int font;
  size_t begin;  // first cell
  size_t end;
};

// Saves the renderer's font and style on entry and puts them back on exit.
class TextStateGuard {
 public:
  TextStateGuard() : m_font(GetUnicodeFont()), m_style(GetUnicodeTextStyle()) {}
  ~TextStateGuard() {
    // Style first, then font: HtmlLayout::build reads the font back after pushing a style, so a
    // font set earlier could be replaced.
    PushUnicodeTextStyle(m_style);
    SetUnicodeFont(m_font);
  }

 private:
  int m_font;
  uint32_t m_style;
};

// Measures in the renderer's current font and style, so the run's face must be selected first. A
// glyph with offset 1 and width 6 advances 8 pixels, 9 when bold, and one less with shading.
int AdvanceOf(char16_t unit, uint8_t& kind) {
  if (unit == u'\n') {
    kind = kCellFeed;
    return 0;
  }
  if (unit == u' ') {
    kind = kCellSpace;
    return GetUnicodeSpaceWidth();
  }
  UnicodeGlyph glyph;
  if (!FindUnicodeGlyph(unit, glyph)) {
    kind = kCellEmpty;
    return 0;
  }
  kind = kCellGlyph;
  int advance = glyph.xOffset + glyph.width + 1;
  if (GetUnicodeShading()) --advance;
  if (IsUnicodeTextBold()) ++advance;
  if (IsUnicodeTextItalic()) ++advance;
  return advance;
}

void SelectFace(const RunFace& face) {
  PushUnicodeTextStyle(face.style);
  SetUnicodeFont(face.font);
}

// Positions count characters from the start of the document, 0 standing before the first. Anchor 2
// and end 5, in either order, select characters 3, 4 and 5.
struct Marks {
  bool on = false;  // selection and caret are drawn
  int anchor = -1;
  int end = -1;
  bool caretDone = false;
  bool selected(int n) const {
    if (anchor < 0 || end < 0) return false;
    return n > std::min(anchor, end) && n <= std::max(anchor, end);
  }
};

// The layout shared by drawing and measuring: the document's characters with their advances in the
// font each run is drawn in, walked line by line.
class HtmlLayout {
 public:
  HtmlLayout(HtmlDocument& doc, int x0, int limit) : m_doc(doc), m_x0(x0), m_limit(limit) {
    const uint32_t f = doc.flags;
    m_single = (f & kHtmlSingleLine) != 0;
    m_wrap = !(f & (kHtmlSingleLine | kHtmlNoWrap | kHtmlCutWithDots));
    m_dots = (f & kHtmlCutWithDots) != 0;
    build();
  }

  // Text width: what the line-start offsets align within.
  int width() const { return m_limit - m_x0; }

  // Measures the run on its own, feed by feed, without wrapping; a line exactly as wide as the
  // text area does not fit.
  bool runFits(const std::vector<Cell>& cells, int indent) const {
    int w = indent;
    for (const Cell& cell : cells) {
      if (cell.kind == kCellFeed && !m_single) {
        w = indent;
        continue;
      }
      w += cell.advance;
      if (w >= width()) return false;
    }
    return true;
  }

  // The advances of this character and the next two, up to a line feed.
  int widthAhead(size_t i) const {
    int w = 0;
    for (size_t j = i; j < m_cells.size() && j < i + 3; ++j) {
      if (m_cells[j].kind == kCellFeed) break;
      w += m_cells[j].advance;
    }
    return w;
  }

  // The word starting at i: up to a space, a line feed or a break opportunity.
  int wordWidth(size_t i) const {
    int w = 0;
    for (size_t j = i; j < m_cells.size(); ++j) {
      const Cell& cell = m_cells[j];
      if (cell.kind == kCellSpace || cell.kind == kCellFeed) break;
      // The check starts after the first character, because a break before it has already been
      // decided by the caller.
      if (j > i && CanBreakBetween(m_cells[j - 1].unit, cell.unit)) break;
      w += cell.advance;
    }
    return w;
  }

  // Gives the offset of a line's first character from the left text edge. For aligned text it adds
  // up the line's width with the same break tests as Walker::walk; if the two differed, lines
  // would stand at offsets meant for other text.
  int lineStartX(size_t i) const {
    if (i >= m_cells.size()) return m_cells.empty() ? 0 : m_doc.runs[m_cells.back().run].indent;
    const HtmlRun& run = m_doc.runs[m_cells[i].run];
    const uint32_t align = run.style & (kHtmlStyleRight | kHtmlStyleCentre);
    if (!align) return run.indent;
    int lineWidth = 0;
    for (size_t j = i; j < m_cells.size(); ++j) {
      const Cell& cell = m_cells[j];
      if (cell.kind == kCellFeed && !m_single) break;
      // One run without alignment makes the whole line start at the plain indent.
      if (!(m_doc.runs[cell.run].style & (kHtmlStyleRight | kHtmlStyleCentre))) return run.indent;
      if (m_wrap && cell.kind == kCellSpace &&
          run.indent + lineWidth + cell.advance + wordWidth(j + 1) >= width())
        break;
      if (m_wrap && cell.kind == kCellGlyph && j > i && lineWidth > 0 &&
          CanBreakBetween(m_cells[j - 1].unit, cell.unit) && run.indent + lineWidth + wordWidth(j) >= width())
        break;
      lineWidth += cell.advance;
    }
    // In a width of 200 without indent, a line of 80 starts at 119 when right-aligned and at 59
    // when centred. A line too wide for the area starts at its indent.
    int offset = width() - run.indent - lineWidth - 1;
    if (align & kHtmlStyleCentre) offset /= 2;
    return run.indent + std::max(offset, 0);
  }

  const std::vector<Cell>& cells() const { return m_cells; }
  const std::vector<RunFace>& faces() const { return m_faces; }
  bool single() const { return m_single; }
  bool wrap() const { return m_wrap; }
  bool dots() const { return m_dots; }
  int x0() const { return m_x0; }
  int limit() const { return m_limit; }

 private:
  // Fills one run of cells and one face per run; Walker relies on faces and the document's runs
  // having the same indices, so a face is added for an empty run too.
  void build() {
    const size_t count = (m_doc.flags & kHtmlFirstRunOnly) ? std::min<size_t>(1, m_doc.runs.size()) : m_doc.runs.size();
    size_t total = 0;
    for (size_t r = 0; r < count; ++r) total += m_doc.runs[r].text.size();
    m_cells.reserve(total);
    std::vector<Cell> trial;
    for (size_t r = 0; r < count; ++r) {
      const HtmlRun& run = m_doc.runs[r];
      PushUnicodeTextStyle(run.style);
      RunFace face{run.style, GetUnicodeFont(), m_cells.size(), 0};
      measureRun(run, static_cast<int32_t>(r), trial);
      // Shrinking is decided run by run, so runs standing on one line may end up in different
      // sizes.
      if ((m_doc.flags & kHtmlShrinkToFit) && !runFits(trial, run.indent)) {
        // Large goes to normal, and to small when still too wide; normal goes to small.
        if (face.font == 0) {
          SetUnicodeFont(1);
          measureRun(run, static_cast<int32_t>(r), trial);
          if (!runFits(trial, run.indent)) SetUnicodeFont(2);
        } else if (face.font == 1) {
          SetUnicodeFont(2);
        }
        face.font = GetUnicodeFont();
        // Measured again because the advances of the cells must be those of the font that was
        // finally chosen.
        measureRun(run, static_cast<int32_t>(r), trial);
      }
      m_cells.insert(m_cells.end(), trial.begin(), trial.end());
      face.end = m_cells.size();
      m_faces.push_back(face);
    }
  }

  static void measureRun(const HtmlRun& run, int32_t index, std::vector<Cell>& out) {
    out.clear();
    for (char16_t unit : run.text) {
      uint8_t kind = kCellEmpty;
      const int advance = AdvanceOf(unit, kind);
      out.push_back(Cell{unit, kind, static_cast<int16_t>(std::clamp(advance, -32768, 32767)), index});
    }
  }

  HtmlDocument& m_doc;
  int m_x0;
  int m_limit;
  bool m_single = false;
  bool m_wrap = true;
  bool m_dots = false;
  std::vector<Cell> m_cells;
  std::vector<RunFace> m_faces;
};

// Every write of the rendering goes through here and lands only inside the text area, and only in the
// part of it the pixels hold: they may hold a window of a larger buffer (its points from `window`'s
// corner on), all positions being the larger buffer's.
class HtmlCanvas {
 public:
  HtmlCanvas(uint16_t* pixels, int pitch, const Rect& window, const Rect& area)
      : m_pixels(pixels), m_pitch(pitch), m_window(window), m_area(area) {
    // Writes are limited to the overlap of the text area and the window. The layout keeps using
    // the full area, so lines break the same whichever part is drawn.
    m_drawn = Rect{std::max(area.left, window.left), std::max(area.top, window.top), std::min(area.right, window.right),
                   std::min(area.bottom, window.bottom)};
    if (m_drawn.right < m_drawn.left) m_drawn.right = m_drawn.left;
    if (m_drawn.bottom < m_drawn.top) m_drawn.bottom = m_drawn.top;
    m_inkBottom = m_drawn.top;
    // Keeps inverted pixels within the 15 or 16 bits that the pixel format uses.
    m_mask = g_use565 ? 0xFFFF : 0x7FFF;
  }
  bool inside(int x, int y) const {
    return x >= m_drawn.left && x < m_drawn.right && y >= m_drawn.top && y < m_drawn.bottom;
  }
  void put(int x, int y, uint16_t colour) {
    if (!inside(x, y)) return;
    at(x, y) = colour;
    m_inkBottom = std::max(m_inkBottom, y + 1);
  }
  // The cell a glyph may write, clipped to what the canvas draws; false when it touches none.
  bool watch(int left, int top, int right, int bottom) {
    m_watched = Rect{std::max(left, m_drawn.left), std::max(top, m_drawn.top), std::min(right, m_drawn.right),
                     std::min(bottom, m_drawn.bottom)};
    return m_watched.left < m_watched.right && m_watched.top < m_watched.bottom;
  }
  // Valid only after watch() answered true; otherwise the address taken could lie outside the
  // pixels.
  void announce(char16_t unit, bool drawn) {
    g_glyphWatch(DrawnGlyph{&at(m_watched.left, m_watched.top), m_pitch, m_watched.right - m_watched.left,
                            m_watched.bottom - m_watched.top, unit},
                 drawn);
  }
  void fill(uint16_t colour) {
    for (int y = m_drawn.top; y < m_drawn.bottom; ++y) std::fill_n(&at(m_drawn.left, y), m_drawn.right - m_drawn.left, colour);
    if (m_drawn.left < m_drawn.right) m_inkBottom = m_drawn.bottom;
  }
  // Selected cells: 0 becomes 1, any other value its complement.
  void invertCell(int x, int top, int width) {
    forEach(x, top, width, [this](uint16_t& v) { v = v == 0 ? 1 : static_cast<uint16_t>(~v & m_mask); });
  }
  void caret(int x, int top) {
    forEach(x, top, 1, [this](uint16_t& v) { v = static_cast<uint16_t>(~v & m_mask); });
  }
  // Whether anything of a box could land inside what is drawn.
  bool touches(int left, int top, int right, int bottom) const {
    return right > m_drawn.left && left < m_drawn.right && bottom > m_drawn.top && top < m_drawn.bottom;
  }
  // The text area the layout fills.
  const Rect& area() const { return m_area; }
  int drawnBottom() const { return m_drawn.bottom; }
  // The row below the lowest one written.
  int inkBottom() const { return m_inkBottom; }

 private:
  // Does no check of its own: callers clip to the drawn rectangle first, as a point left of or
  // above the window would give a wrong index.
  uint16_t& at(int x, int y) {
    return m_pixels[static_cast<size_t>(y - m_window.top) * m_pitch + static_cast<size_t>(x - m_window.left)];
  }
  template <typename Fn>
  void forEach(int x, int top, int width, Fn&& fn) {
    // Clipped once here for the whole block, so the loop needs no test per pixel.
    const int x1 = std::min(x + width, m_drawn.right), y1 = std::min(top + kHtmlLineHeight, m_drawn.bottom);
    const int x0 = std::max(x, m_drawn.left), y0 = std::max(top, m_drawn.top);
    if (x0 < x1 && y0 < y1) m_inkBottom = std::max(m_inkBottom, y1);
    for (int y = y0; y < y1; ++y)
      for (int px = x0; px < x1; ++px) fn(at(px, y));
  }

  uint16_t* m_pixels;
  int m_pitch;
  Rect m_window;
  Rect m_area;
  Rect m_drawn;  // the area within the window
  Rect m_watched;  // the cell of the glyph being drawn, for the glyph watch
  int m_inkBottom;
  uint16_t m_mask;
};

struct GlyphInk {
  uint16_t colour;
  uint16_t shadow;
  bool italic;
  bool bold;
  bool shading;
  bool dropShadow;
  bool outline;
};

void DrawGlyph(HtmlCanvas& canvas, const UnicodeGlyph& g, int pen, int top, const GlyphInk& ink, char16_t unit) {
  const int x0 = pen + g.xOffset, y0 = top + g.yOffset;
  // The box is widened for what may surround the bits: the italic slant, the extra bold column,
  // and a pixel of shadow or outline.
  if (!canvas.touches(x0 - 1, y0 - 1, x0 + g.width + g.height / 2 + 3, y0 + g.height + 2)) return;
  auto eachInk = [&](auto&& fn) {
    for (int r = 0; r < g.height; ++r) {
      const uint8_t* bits = g.rows + static_cast<size_t>(r) * g.stride;
      // Slants the glyph one pixel per two rows, with its foot in place: at height 10 the top row
      // moves 4 pixels right and the bottom row 0.
      const int shift = ink.italic ? (g.height - r - 1) / 2 : 0;
      bool first = true;
      for (int c = 0; c < g.width; ++c) {
        // Rows are packed with the leftmost pixel in the highest bit: column 10 is bit 0x20 of the
        // second byte.
        if (!(bits[c >> 3] & (0x80 >> (c & 7)))) continue;
        fn(x0 + c + shift, y0 + r, first);
        first = false;
        if (ink.bold) fn(x0 + c + shift + 1, y0 + r, false);
      }
    }
  };
  // The surround is drawn for the whole glyph before its ink, so the ink covers any shadow pixel
  // that falls on the letter.
  if (ink.dropShadow || ink.outline) {
    eachInk([&](int x, int y, bool) {
      canvas.put(x + 1, y, 1);
      canvas.put(x, y + 1, 1);
      if (ink.outline) {
        canvas.put(x - 1, y, 1);
        canvas.put(x, y - 1, 1);
      }
    });
  }
  // The watcher is called before and after the ink pass; the shadow and outline are already in the
  // pixels at the first call.
  const bool watched = g_glyphWatch != nullptr && canvas.watch(x0 - 1, y0 - 1, x0 + g.width + g.height / 2 + 3, y0 + g.height + 2);
  if (watched) canvas.announce(unit, false);
  // With shading, the leftmost ink pixel of every row takes the darker colour.
  eachInk([&](int x, int y, bool first) { canvas.put(x, y, first && ink.shading ? ink.shadow : ink.colour); });
  if (watched) canvas.announce(unit, true);
}

void DrawUnderline(HtmlCanvas& canvas, int from, int to, int top, uint16_t colour) {
  for (int x = from; x < to; ++x) canvas.put(x, top + 14, colour);
}

// The walk over the laid-out document; with a canvas it draws and records links, without it measures.
struct Walker {
  Walker(HtmlDocument& d, HtmlLayout& l, HtmlCanvas* c, int s) : doc(d), layout(l), canvas(c), scroll(s) {}
  HtmlDocument& doc;
  HtmlLayout& layout;
  HtmlCanvas* canvas = nullptr;
  int scroll = 0;
  Marks marks;
  // This many characters are counted but neither laid out nor drawn.
  int skip = 0;
  // A line whose top lies below this is not laid out (nor anything after it): the walk stops there.
  int stopBelow = INT_MAX;
  bool stopped = false;
  // The characters met before the walk ended.
  int cellsWalked = 0;

  int x = 0;
  int y = 0;
  // Starts at 1, as the first line is open before any character is met.
  int lines = 1;
  int maxRight = 0;
  // True while the newest line holds nothing yet; MeasureHtml then leaves that line out.
  bool lastWasBreak = false;

  // Adds the part of a link on the current line, from the given x to the pen. It must be called
  // before y or x move to the next line. Parts without width, and those past kHtmlPiecesMax, are
  // not kept.
  void recordPiece(int link, int from) {
    if (!canvas || link < 0 || link >= doc.linkCount()) return;
    std::vector<Rect>& pieces = doc.links[link].pieces;
    const int right = std::min(x, canvas->area().right);
    if (right <= from || pieces.size() >= static_cast<size_t>(kHtmlPiecesMax)) return;
    pieces.push_back(Rect{from, y, right, y + kHtmlLineHeight});
  }

  // Places every cell in turn, moving x and y and breaking lines. Character numbers start at 1 and
  // include feeds, swallowed spaces and characters without glyphs, so they match the selection's
  // positions in the runs.
  void walk(int startX, int top) {
    const std::vector<Cell>& cells = layout.cells();
    y = top;
    x = startX;
    int charNo = 0;
    bool dropping = false;
    const std::vector<RunFace>& faces = layout.faces();
    for (size_t runIndex = 0; runIndex < faces.size(); ++runIndex) {
      const RunFace& face = faces[runIndex];
      // The face must be selected before inkFor and the glyph lookups, which read the renderer's
      // current font and style.
      SelectFace(face);
      const HtmlRun& r = doc.runs[runIndex];
      const int linkIndex = r.link >= 0 && r.link < doc.linkCount() ? r.link : -1;
      GlyphInk ink = inkFor(r, linkIndex);
      // Taken at the first run of the link; adding the scroll back gives a position that does not
      // depend on how far the view was scrolled.
      if (canvas && linkIndex >= 0 && doc.links[linkIndex].anchorY == -1) doc.links[linkIndex].anchorY = scroll + y;
      int pieceStart = x;
      for (size_t i = face.begin; i < face.end; ++i) {
        if (y > stopBelow) {
          stopped = true;
          cellsWalked = charNo;
          return;
        }
        ++charNo;
        if (charNo <= skip) continue;
        const Cell& cell = cells[i];
        if (cell.kind == kCellFeed) {
          if (layout.single()) continue;
          recordPiece(linkIndex, pieceStart);
          // A selected line feed shows as a strip 8 pixels wide, since it has no width of its own.
          if (canvas) markCell(charNo, x, 8);
          lineEnd();
          // A feed that is the very first character opens no line but still sets x, which is how a
          // document beginning with an aligned paragraph gets its first line placed.
          if (charNo != 1) advanceLine();
          // The cut with dots lasts to the end of the line; the next line starts afresh.
          dropping = false;
          x = layout.x0() + layout.lineStartX(i + 1);
          pieceStart = x;
          continue;
        }
        if (dropping) continue;
        if (cell.kind == kCellGlyph) {
          // Looks at this character and the two after it: at x 180 with three advances of 7 and a
          // limit of 200, the sum 201 passes the limit and the dots are drawn here.
          if (layout.dots() && x + layout.widthAhead(i) >= layout.limit()) {
            drawDots(ink);
            dropping = true;
            continue;
          }
          // Text without spaces may break between two characters that allow it, but not at the
          // start of a line, where a break would leave an empty line behind.
          if (layout.wrap() && i > 0 && x > lineBegin && CanBreakBetween(cells[i - 1].unit, cell.unit) &&
              x + layout.wordWidth(i) >= layout.limit()) {
            recordPiece(linkIndex, pieceStart);
            breakLine(i);
            pieceStart = x;
          }
          if (canvas) {
            UnicodeGlyph glyph;
            if (FindUnicodeGlyph(cell.unit, glyph)) DrawGlyph(*canvas, glyph, x, y, ink, cell.unit);
            if (IsUnicodeTextUnderlined()) DrawUnderline(*canvas, x, x + cell.advance, y, ink.colour);
            markCell(charNo, x, cell.advance);
          }
          x += cell.advance;
          lastWasBreak = false;
        } else if (cell.kind == kCellSpace) {
          // A space stays only if the word after it fits too; otherwise the space is swallowed by
          // the break. With limit 200, x 150 and a space of 4, a word of 45 stays on the line
          // (199) and one of 50 moves down (204).
          if (!layout.wrap() || x + cell.advance + layout.wordWidth(i + 1) < layout.limit()) {
            if (canvas) {
              if (IsUnicodeTextUnderlined()) DrawUnderline(*canvas, x, x + cell.advance, y, ink.colour);
              markCell(charNo, x, cell.advance);
            }
            x += cell.advance;
            lastWasBreak = false;
          } else {
            recordPiece(linkIndex, pieceStart);
            breakLine(i + 1);
            pieceStart = x;
          }
        } else if (canvas) {
          markCell(charNo, x, 0);
        }
      }
      recordPiece(linkIndex, pieceStart);
      // markCell draws the caret in front of a character, so a caret after the run's last one, or
      // in an empty document, is drawn here.
      if (canvas && marks.on && !marks.caretDone && (marks.anchor == charNo || (marks.anchor == 0 && charNo == 0))) {
        canvas->caret(x, y);
        marks.caretDone = true;
      }
    }
    cellsWalked = charNo;
    lineEnd();
  }

  int lineBegin = 0;

  void lineEnd() { maxRight = std::max(maxRight, x); }
  void advanceLine() {
    y += kHtmlLineHeight;
    ++lines;
    lastWasBreak = true;
  }
  void breakLine(size_t next) {
    lineEnd();
    advanceLine();
    x = layout.x0() + layout.lineStartX(next);
    lineBegin = x;
  }

  // A link's colour overrides the run's own. A link counts as visited when it was followed in this
  // document or when its address is in the web history.
  GlyphInk inkFor(const HtmlRun& run, int linkIndex) const {
    int colour;
    if (run.style & kHtmlStyleLink) {
      const bool visited = linkIndex >= 0 && (doc.links[linkIndex].visited || IsInWebHistory(doc.links[linkIndex].address));
      colour = visited ? doc.visitedLinkColour : doc.linkColour;
    } else {
      colour = run.colour == -1 ? doc.textColour : run.colour;
    }
    const uint16_t c = static_cast<uint16_t>(colour);
    // The shadow halves the three 5-bit channels; the mask removes the bit each one would hand to
    // its neighbour. White, 0x7FFF, gives 0x3DEF.
    return GlyphInk{c,
                    static_cast<uint16_t>((c >> 1) & 0x3DEF),
                    IsUnicodeTextItalic(),
                    IsUnicodeTextBold(),
                    GetUnicodeShading() != 0,
                    (doc.flags & (kHtmlGlyphShadow | kHtmlGlyphOutline)) != 0,
                    (doc.flags & kHtmlGlyphOutline) != 0};
  }

  void drawDots(const GlyphInk& ink) {
    uint8_t kind = kCellEmpty;
    const int advance = AdvanceOf(u'.', kind);
    UnicodeGlyph glyph;
    const bool has = FindUnicodeGlyph(u'.', glyph);
    for (int k = 0; k < 3; ++k) {
      if (canvas && has) DrawGlyph(*canvas, glyph, x, y, ink, u'.');
      x += advance;
    }
  }

  // Runs after the glyph is drawn, since it inverts the pixels already there. The caret stands
  // before character anchor + 1, is drawn once, and is left out where that character is selected.
  void markCell(int charNo, int cellX, int width) {
    if (!marks.on) return;
    if (marks.selected(charNo)) canvas->invertCell(cellX, y, width);
    if (!marks.caretDone && marks.anchor == charNo - 1 && !marks.selected(charNo)) {
      canvas->caret(cellX, y);
      marks.caretDone = true;
    }
  }
};

}  // namespace

namespace {

// Glyphs stand at most this far above their line's top (an offset of a signed byte), with a pixel of
// shadow or outline: a line further below what the canvas draws puts nothing in it.
constexpr int kHtmlGlyphReachAbove = 130;

// Renders and records the links. The old link pieces are cleared before anything can return, so a
// rendering that draws no text leaves no stale areas to click. Returns the content's height, 0
// without runs or fonts, or -1 when the walk stopped early and the height is not known.
int RenderInto(HtmlDocument* doc, HtmlCanvas& canvas, int scroll, int selectionAnchor, int selectionEnd, bool fill,
               bool toDrawnOnly) {
  for (HtmlLink& link : doc->links) {
    link.pieces.clear();
    link.anchorY = -1;
  }
  doc->laidOut = 0;
  const Rect& area = canvas.area();
  if (fill) canvas.fill(static_cast<uint16_t>(doc->backgroundColour));
  if (doc->runs.empty()) return 0;
  if (!AreUnicodeFontsLoaded()) LoadUnicodeFonts();
  if (!IsUnicodeFontPresent(0) && !IsUnicodeFontPresent(1) && !IsUnicodeFontPresent(2)) return 0;
  TextStateGuard guard;
  const int x0 = area.left + doc->leftMargin;
  HtmlLayout layout(*doc, x0, area.right - doc->rightMargin);
  Walker walker(*doc, layout, &canvas, scroll);
  walker.marks.on = !(doc->flags & kHtmlReadOnly);
  walker.marks.anchor = selectionAnchor;
  walker.marks.end = selectionEnd;
  walker.lineBegin = x0;
  if (toDrawnOnly) walker.stopBelow = canvas.drawnBottom() + kHtmlGlyphReachAbove;
  // Starts at the plain left edge. The tags that align or indent put a line feed before their
  // text, and that feed sets x for their first line.
  walker.walk(x0, area.top + doc->topMargin - scroll);
  doc->laidOut = walker.cellsWalked;
  if (walker.stopped) return -1;
  return doc->topMargin + doc->bottomMargin + kHtmlLineHeight * walker.lines;
}

}  // namespace

// The clip is also the area the text is laid out in, so a narrower clip makes lines break earlier
// instead of hiding their ends.
int RenderHtml(HtmlDocument* doc, uint16_t* pixels, int width, int height, const Rect* clip, int scroll,
               int selectionAnchor, int selectionEnd, bool fill) {
  if (!doc || !pixels || width <= 0 || height <= 0) return 0;
  Rect area{0, 0, width, height};
  if (clip) {
    area = Rect{std::clamp(clip->left, 0, width), std::clamp(clip->top, 0, height), std::clamp(clip->right, 0, width),
                std::clamp(clip->bottom, 0, height)};
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
  }
  HtmlCanvas canvas(pixels, width, Rect{0, 0, width, height}, area);
  return RenderInto(doc, canvas, scroll, selectionAnchor, selectionEnd, fill, false);
}

int RenderHtmlPart(HtmlDocument* doc, uint16_t* pixels, int width, int height, int left, int top, const Rect& area,
                   int scroll, int selectionAnchor, int selectionEnd, bool fill, bool toDrawnOnly) {
  if (!doc || !pixels || width <= 0 || height <= 0) return 0;
  Rect laid = area;
  if (laid.right < laid.left) laid.right = laid.left;
  if (laid.bottom < laid.top) laid.bottom = laid.top;
  // The pixels hold the window whose corner is at left, top; the area and the link pieces stay in
  // the larger buffer's coordinates.
  HtmlCanvas canvas(pixels, width, Rect{left, top, left + width, top + height}, laid);
  const int content = RenderInto(doc, canvas, scroll, selectionAnchor, selectionEnd, fill, toDrawnOnly);
  doc->inkBottom = canvas.inkBottom();
  return content;
}

// Walks without a canvas, so link pieces and anchors keep their values from the last drawing. The
// width given back is the rightmost x reached, left margin included and right margin not.
void MeasureHtml(HtmlDocument* doc, int width, int* outWidth, int* outHeight, int startX, int skip) {
  if (outWidth) *outWidth = 0;
  if (outHeight) *outHeight = 0;
  if (!doc || doc->runs.empty()) return;
  if (!AreUnicodeFontsLoaded()) LoadUnicodeFonts();
  if (!IsUnicodeFontPresent(0) && !IsUnicodeFontPresent(1) && !IsUnicodeFontPresent(2)) return;
  TextStateGuard guard;
  const int x0 = doc->leftMargin;
  HtmlLayout layout(*doc, x0, width - doc->rightMargin);
  Walker walker(*doc, layout, nullptr, 0);
  walker.skip = std::max(skip, 0);
  const size_t first = std::min<size_t>(static_cast<size_t>(walker.skip), layout.cells().size());
  const int x = startX != 0 ? x0 + startX : x0 + layout.lineStartX(first);
  walker.lineBegin = x;
  walker.walk(x, doc->topMargin);
  int lines = walker.lines;
  // A last line with nothing on it is not counted: "a\n" measures one line, whereas RenderInto
  // counts two.
  if (walker.lastWasBreak && lines > 1) --lines;
  if (outWidth) *outWidth = walker.maxRight;
  if (outHeight) *outHeight = doc->topMargin + kHtmlLineHeight * lines + doc->bottomMargin;
}

// Right and bottom edges are outside a piece. The pointer leads into the document's link list and
// is valid as long as that list is unchanged.
HtmlLink* HtmlLinkAt(HtmlDocument* doc, int x, int y) {
  if (!doc) return nullptr;
  for (HtmlLink& link : doc->links) {
    for (const Rect& piece : link.pieces) {
      if (x >= piece.left && x < piece.right && y >= piece.top && y < piece.bottom) return &link;
    }
  }
  return nullptr;
}

// Follows the link under a point. For "#name" it returns the anchor's position and leaves
// outAddress empty; for an ordinary address it fills outAddress and returns 1 for an internal
// link, else 0. Callers must look at outAddress to tell a position from these two values.
// Otherwise the result is -1.
int HandleHelpLink(HtmlDocument* doc, int x, int y, std::u16string& outAddress) {
  outAddress.clear();
  HtmlLink* hit = HtmlLinkAt(doc, x, y);
  if (!hit || hit->address.empty()) return -1;
  hit->visited = 1;
  const std::u16string& address = hit->address;
  if (address[0] == u'#') {
    const std::u16string target = address.substr(1);
    for (const HtmlLink& link : doc->links) {
      if (link.name.size() == target.size() && CompareWideNoCase(link.name.c_str(), target.c_str()) == 0)
        return link.anchorY;
    }
    return -1;
  }
  if (address[0] != u'?') {
    outAddress = address;
    AddWebHistory(address);
    return hit->internal ? 1 : 0;
  }
  // An address starting with '?' goes to the hook whole, with its question mark, and is not put in
  // the web history.
  if (g_gumpHooks.followHelpLink) g_gumpHooks.followHelpLink(address);
  return -1;
}

namespace {

// The caret point before every position of the first run (position = text length included), as
// drawing breaks its lines, relative to the run's origin; lines counted from 0.
struct FirstRunLayout {
  std::vector<int> x;
  std::vector<int> line;
  std::vector<int> advance;
};

// Lays out the first run alone with x starting at 0 and `width` as its limit. Its break tests are
// those of Walker::walk with the run's origin taken off; a change to one must be made in the
// other, or the caret leaves the drawn text.
FirstRunLayout LayOutFirstRun(const HtmlDocument& doc, int width) {
  const HtmlRun& run = doc.runs[0];
  const std::u16string& text = run.text;
  const bool single = (doc.flags & kHtmlSingleLine) != 0;
  const bool wrap = !(doc.flags & (kHtmlSingleLine | kHtmlNoWrap | kHtmlCutWithDots));
  PushUnicodeTextStyle(run.style);
  FirstRunLayout out;
  const size_t n = text.size();
  out.x.resize(n + 1);
  out.line.resize(n + 1);
  // One entry more than the text, so the position after the last character can be read like the
  // others.
  out.advance.resize(n + 1, 0);
  std::vector<uint8_t> kinds(n);
  for (size_t j = 0; j < n; ++j) out.advance[j] = AdvanceOf(text[j], kinds[j]);
  auto wordWidth = [&](size_t i) {
    int w = 0;
    for (size_t j = i; j < n; ++j) {
      if (kinds[j] == kCellSpace || kinds[j] == kCellFeed) break;
      if (j > i && CanBreakBetween(text[j - 1], text[j])) break;
      w += out.advance[j];
    }
    return w;
  };
  int x = 0, line = 0;
  for (size_t j = 0; j < n; ++j) {
    if (kinds[j] == kCellFeed && !single) {
      out.x[j] = x;
      out.line[j] = line;
      // As drawn: a line feed that is the document's first character opens no line.
      if (j > 0) ++line;
      x = 0;
      continue;
    }
    if (kinds[j] == kCellGlyph && wrap && j > 0 && x > 0 && CanBreakBetween(text[j - 1], text[j]) &&
        x + wordWidth(j) >= width) {
      ++line;
      x = 0;
    }
    out.x[j] = x;
    out.line[j] = line;
    // The swallowed space keeps its place at the end of the old line, while the next character
    // starts the new one.
    if (kinds[j] == kCellSpace && wrap && x + out.advance[j] + wordWidth(j + 1) >= width) {
      ++line;
      x = 0;
      continue;
    }
    if (kinds[j] != kCellFeed) x += out.advance[j];
  }
  out.x[n] = x;
  out.line[n] = line;
  return out;
}

// Gives the first run's origin on screen and the width left for it; fails for read-only or empty
// documents. An area 200 wide with side margins of 4 and no indent leaves 192.
bool EditableOrigin(const HtmlDocument& doc, const Rect& area, int scroll, int& ox, int& oy, int& width) {
  if ((doc.flags & kHtmlReadOnly) || doc.runs.empty()) return false;
  const HtmlRun& run = doc.runs[0];
  ox = area.left + doc.leftMargin + run.indent;
  oy = area.top + doc.topMargin - scroll;
  width = area.right - area.left - doc.leftMargin - doc.rightMargin - run.indent;
  return true;
}

}  // namespace

bool HtmlDocument::caretPosition(int position, int* x, int* y, const Rect& area, int scroll) {
  int ox, oy, width;
  if (!EditableOrigin(*this, area, scroll, ox, oy, width)) return false;
  TextStateGuard guard;
  const FirstRunLayout layout = LayOutFirstRun(*this, width);
  // Positions outside the text are moved to its nearest end.
  const int at = std::clamp(position, 0, static_cast<int>(runs[0].text.size()));
  if (x) *x = ox + layout.x[at];
  if (y) *y = oy + kHtmlLineHeight * layout.line[at];
  return true;
}

// The reverse of caretPosition: the character under a point, -1 above the text or if it cannot be
// edited, and the text's length below the last line.
int HtmlDocument::charIndexAt(int x, int y, const Rect& area, int scroll) {
  int ox, oy, width;
  if (!EditableOrigin(*this, area, scroll, ox, oy, width)) return -1;
  if (y < oy) return -1;
  TextStateGuard guard;
  const FirstRunLayout layout = LayOutFirstRun(*this, width);
  const int n = static_cast<int>(runs[0].text.size());
  const int line = (y - oy) / kHtmlLineHeight;
  if (line > layout.line[n]) return n;
  if (x < ox) return 0;
  const int rx = x - ox;
  int firstAfter = n;
  for (int j = 0; j < n; ++j) {
    if (layout.line[j] < line) continue;
    if (layout.line[j] > line) {
      firstAfter = j;
      break;
    }
    if (rx >= layout.x[j] && rx < layout.x[j] + layout.advance[j]) return j;
  }
  if (firstAfter == n) return n;
  // Right of a line's end, the answer is the feed or space that ended the line, so the caret stays
  // on it: in "ab\ncd" a point past "ab" gives 2, not 3. A line broken between two characters has
  // no such unit, and the next line's first index is given.
  const char16_t before = runs[0].text[firstAfter - 1];
  return before == u'\n' || before == u' ' ? firstAfter - 1 : firstAfter;
}
