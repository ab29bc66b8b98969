// The HTML text control: an HtmlDocument shown in a rectangle of a window, inside an optional
// nine-piece background with an optional scroll bar, with clickable links and, unless read-only, a
// caret, a selection, keyboard editing and a cut buffer shared by every control. External links
// open in the system browser only for http:// and https:// addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/ink_picture.h"
#include "gump/html_document.h"
#include "gump/panel_gump.h"

constexpr int kHtmlSingleLineMax = 100;
constexpr int kHtmlEditMax = 30000;
// The characters of a text read as needed first read.
constexpr size_t kHtmlFirstRead = 4096;

extern std::u16string g_htmlCutBuffer;

class HtmlSharedPicture;

class HtmlTextControl : public PanelGump {
 public:
  HtmlTextControl(Gump* parent, int number, uint32_t flags, int tabToParent, int add);
  ~HtmlTextControl() override;

  void setBounds(int x, int y, int width, int height);
  // Keeps pixels only for a part of the control (in its points; an empty part keeps none), for a
  // window whose controls may reach far past the screen: their pictures then follow what is seen.
  // Without it the control keeps its whole picture.
  void keepPart(const Rect& part);
  // What the bitmap holds (in the control's points) when its picture leaves nothing there transparent,
  // the scroll bar's column aside (the bar draws itself); empty otherwise.
  Rect opaquePart() const;
  // Whether it draws from a picture shared with the controls showing the same text alike (below).
  bool drawsSharedPicture() const { return m_source && !m_document && !m_drawsForOthers; }
  // While a window lays it out: its text, read as needed, is read no further than this many characters
  // for what it draws, and a drawing that needs more is cut short (readCutShort), what it drew then
  // incomplete. SIZE_MAX: as far as its drawing needs.
  void readAtMost(size_t characters) {
    m_readLimit = characters;
    m_cutShort = false;
  }
  bool readCutShort() const { return m_cutShort; }
  // Draws its picture anew (in the account of the window it was made for, as every input it takes).
  void redraw();
  void clearInitialText();
  // Inverts a rectangle of the control's bitmap (the highlight).
  void invertRect(const Rect& rect);

  // From the scroll bar: a dragged thumb, and an arrow step (command 0 up, 1 down).
  void onScrollBarMoved(int offset, int trackLength, ScrollBarControl* bar) override;
  void onScrollBarStep(int command, ScrollBarControl* bar) override;

  void draw(const Rect& clip) override;
  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseDown(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onKey(int key) override;

  // Null while it draws a shared picture (whose document it reads none of its own for).
  HtmlDocument* document() const { return m_document.get(); }
  const Rect& textArea() const { return m_textArea; }
  // The first run's text: what an editable field holds.
  std::u16string text() const;
  // The characters its last drawing laid out, and those of its text read for it; the memory its
  // picture keeps, in pixels (a text's ink its bytes as pixels), and the pixels its drawing wrote. A
  // shared picture counts for the control whose drawing made it, and for no other.
  int laidOutCharacters() const;
  int64_t charactersRead() const;
  int64_t keptPixels() const;
  int64_t drawnPixels() const;
  // The pixels of a shared picture it draws (the rows of its part the picture holds), 0 without one.
  int64_t sharedPixelsShown() const;
  void lookPictures(std::vector<const Bitmap16*>& out) const override;
  // The text's ink it draws from (its own, or a shared picture's) changes its look.
  uint64_t lookOutside() const override;

  int number;
  int tabToParent;
  uint8_t highlighted = 0;
  uint8_t initialTextPending = 1;
  uint8_t dragMoves = 0;
  uint8_t shiftResizes = 0;
  uint8_t resizing = 0;
  uint8_t moving = 0;
  uint8_t callListMode = 0;
  int scrollRange = 0;
  int scrollPosition = 0;
  int selectionAnchor = -1;
  int selectionEnd = -1;
  int backgroundArt[9];
  uint32_t flags;
  // A child; null with flag 0x4.
  ScrollBarControl* scrollBar = nullptr;

 protected:
  void onDestroy() override;

 private:
  friend class HtmlSharedPicture;
  friend void SetHtmlText(HtmlTextControl* control, const std::u16string& text, int textColour);
  friend void SetHtmlTextReadAsNeeded(HtmlTextControl* control, std::shared_ptr<const std::u16string> text,
                                      std::shared_ptr<const HtmlDocument> head, int textColour);
  Gump* reportTarget() const { return parent ? parent : m_owner; }
  ScrollBarControl* liveScrollBar() const;
  bool inTextArea(int x, int y) const;
  void takeFocus();
  void setThumb();
  void scrollCaretIntoView();
  void followLink(int x, int y);
  bool editKey(int key, bool shift);
  bool insertText(const std::u16string& text);
  bool deleteSelection(bool cut);
  void deleteAtAnchor();
  void moveVertically(int lines, bool shift);
  void clampSelection();

  // A read-only text read as needed, unscrolled and not highlighted, is drawn once for every
  // control that shows it at the same size, flags and colour (the areas of a window naming one long
  // line): each draws the part it keeps from that one picture and reads nothing of its own. Scrolled,
  // highlighted, or a link followed in it, the control reads its text and draws its own picture.
  bool staysShared() const;
  void drawAnew();
  void drawShared();
  void ownPicture();
  const HtmlDocument* shownDocument() const;

  // The part the bitmap holds (the whole control unless keepPart said otherwise).
  Rect bitmapPart() const;
  void makeBitmap();
  // Lays the whole text out (what scrolling and a jump to an anchor need), when the last drawing
  // laid out only down to the part kept.
  void layOutWhole();
  // Whether the picture holds only the pixels the text writes in the part kept (a read-only text
  // without frame, background or highlight, not scrolled), and the drawing of it: the text's ink
  // (m_ink) instead of a bitmap.
  bool drawsTextRowsOnly() const;
  void drawTextRows(const Rect& area);
  // What its picture (its bitmap or its text's ink) keeps, in pixels of a bitmap's size; the rows it
  // holds from the top of the part kept.
  int64_t pictureUnits() const;
  int pictureRows() const;
  // Draws its picture (its bitmap or its text's ink) with its first pixel at the screen point (x, y),
  // within the clip.
  void drawPictureAt(const Rect& clip, int64_t x, int64_t y) const;
  // A text given to be read as needed: its body read anew to `limit` characters, or to its end; and
  // after a drawing that laid out (`content`) all that was read, whether more was read for another
  // (not past readAtMost's limit: the drawing is then cut short).
  void readBody(size_t limit);
  // A new text from its top: scroll position 0, range 100, thumb at the top; redrawn.
  void showNewText();
  void readWholeBody();
  bool readsMoreFor(int content);

  Rect m_textArea{0, 0, 1, 1};
  bool m_partKept = false;
  Rect m_keptPart{0, 0, 0, 0};
  Rect m_held{0, 0, 1, 1};  // what the bitmap holds
  // The pixels a see-through text writes in the part kept, its rows from the part's top, when the
  // control keeps those alone (m_inkHeld; its bitmap is then empty).
  InkPicture m_ink;
  bool m_inkHeld = false;
  // A read-only control keeping a part lays its text out only down to that part, until the player
  // scrolls or jumps within it; whether the last drawing laid it all out (scrollRange is known).
  bool m_wholeWanted = false;
  bool m_laidOutWhole = true;
  size_t m_readLimit = SIZE_MAX;
  bool m_cutShort = false;
  std::unique_ptr<HtmlDocument> m_document;
  // The text and its head, when it is read as needed.
  std::shared_ptr<const std::u16string> m_source;
  std::shared_ptr<const HtmlDocument> m_head;
  int m_colour = 0;
  // The picture it draws from while it shares one (drawsSharedPicture), and whether its drawing made
  // it; whether it is the control that draws a shared picture for the others.
  std::shared_ptr<HtmlSharedPicture> m_shared;
  bool m_madeShared = false;
  bool m_drawsForOthers = false;
  Gump* m_owner;
  // What its document holds, charged to the account it was made in.
  MemoryCharge m_documentBytes;
};

// Replaces the control's text: a new document from the text, the control's flags and the colour;
// scroll position 0, range 100, thumb at the top; redrawn.
void SetHtmlText(HtmlTextControl* control, const std::u16string& text, int textColour);
// Gives a read-only control a text (a line others may show too) whose body it reads only as far as
// its drawing needs: what it shows of a long text costs what that part holds, until the player
// scrolls it or jumps in it. `head` is HtmlDocument::HeadOf the text with the control's flags.
void SetHtmlTextReadAsNeeded(HtmlTextControl* control, std::shared_ptr<const std::u16string> text,
                             std::shared_ptr<const HtmlDocument> head, int textColour);
// Whether a read-only control of the size, flags and colour given `text` to read as needed would draw
// `part` (in its points) from a picture already made for another: it would read none of the text.
bool HtmlSharedPictureHolds(const std::shared_ptr<const std::u16string>& text, int width, int height, uint32_t flags,
                            int textColour, const Rect& part);
// Whether an address may be handed to the system browser: http:// or https:// and no control characters.
bool IsOpenableWebAddress(const std::string& address);
