// A book the server describes: a title page with title and author, then numbered pages shown two at a
// time. An editable book (one that holds all its pages) is a small multi-page text editor with word
// wrap whose changed pages go back to the server. The spellbook and the combat ability book build on
// its page-pair model, mouse handling and closing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gump/gump.h"

class UnicodeInputControl;

// One page: its lines (a line holds at most 79 UTF-16 units; a page at most 20 lines and as many as
// the fit rule allows) and whether it changed since it was last sent.
struct BookPage {
  std::vector<std::u16string> lines;
  bool changed = false;
};

constexpr int kBookMaxLines = 20;
constexpr int kBookMaxColumns = 79;
constexpr int kBookPageHeight = 178;
constexpr int kBookWrapWidth = 156;
constexpr int kBookArt = 510;
constexpr int kBookPageSound = 85;

class BookGump : public Gump {
 public:
  // Header version: 1 for a book opened by 0x93, 2 by 0xD4 (the header goes back in the same form).
  BookGump(int x, int y, int art, WorldObject* owner, const std::string& titleUtf8, const std::string& authorUtf8,
           int pageCount, bool holdsAllPages, bool editable, int headerVersion);

  void onMouseDown(int x, int y) override;
  void onMouseUp(int x, int y) override;
  void onRightMouseUp(int x, int y) override;
  void onMouseDrag(int x, int y) override;
  void onMouseTick() override;
  void onKey(int key) override;
  void onChildChanged(Gump*) override { headerChanged = true; }
  void commitOnFocusLoss() override { redrawPages(); }
  bool isBookGump() const override { return true; }

  virtual void redrawPages();
  virtual void nextPages();
  virtual void previousPages();
  virtual void onCornerClick(int x, int y);
  virtual void onCornerDoubleClick(int x, int y);

  // The server's header for a book already open: only the title and author change.
  void setHeader(const std::string& titleUtf8, const std::string& authorUtf8);
  // A page the server sent (numbered from 1); a number outside the held pages, or a page of more
  // lines than a page holds, is refused (false).
  bool setPage(int pageNumber, const std::vector<std::u16string>& lines);
  // Sends the changed header and every changed page in ascending order (books holding all pages).
  void commitChanges();

  // What the book shows and holds.
  int currentPage() const { return current; }
  int pageCount() const { return m_pageCount; }
  bool holdsAllPages() const { return m_holdsAll; }
  bool editable() const { return m_editable; }
  const std::u16string& title() const { return m_title; }
  const std::u16string& author() const { return m_author; }
  // The lines of a page (empty for a page never written or not held).
  std::vector<std::u16string> pageLines(int pageNumber) const;
  // Pages the store has allocated (written or typed into).
  size_t allocatedPages() const { return m_store.size(); }
  int lineHeight() const { return m_lineHeight; }

  struct Caret {
    int page = 0;  // the page number the caret stands on
    int line = 0;
    int column = 0;
  };
  const Caret& caret() const { return m_caret; }
  UnicodeInputControl* titleInput = nullptr;
  UnicodeInputControl* authorInput = nullptr;
  bool headerChanged = false;

 protected:
  // The spellbook and the ability book: the family's state without the editor's inputs.
  struct Family {};
  BookGump(Family, int x, int y, WorldObject* owner, int layerCount, int width, int height);
  void onDestroy() override;
  // The mouse state the book family shares.
  int current = 0;
  bool pressed = false;
  int clickState = 0;
  uint32_t pressTime = 0;
  bool dragging = false;
  bool closing = false;
  int m_pageCount = 0;
  int m_lineHeight = 1;
  bool m_holdsAll = false;
  bool m_editable = false;
  int m_headerVersion = 2;
  bool inCorner(int art, bool right, int x, int y) const;
  // Press bookkeeping of the family: front, pressed, click state and press point.
  void trackPress(int x, int y);
  // The release of a press: ends a drag, or turns a double click into a corner double click; true for
  // the release of a single press (the writable book's corner click).
  bool endPress(int x, int y);
  void playPageSound() const;

 private:
  BookPage* pageFor(int pageNumber, bool create);
  const BookPage* pageFor(int pageNumber) const;
  bool shown(int pageNumber) const { return pageNumber >= 1 && pageNumber <= m_pageCount && (pageNumber == current || pageNumber == current + 1); }
  bool fits(int lines) const { return lines <= kBookMaxLines && lines * m_lineHeight <= kBookPageHeight; }
  void requestVisiblePages();
  void showInputs(bool shown);
  void turnTo(int left);
  void placeCaret(int pageNumber, int x, int y);
  // Editor steps over page numbers; each marks what it changes.
  struct Wrap {
    bool changed = false;
    bool nextPage = false;
  };
  Wrap wrapLine(int pageNumber, int line);
  void wrapFrom(int pageNumber, int line);
  bool pushLastLineDown(int pageNumber);
  bool pullLineUp(int pageNumber, int line);
  void joinLines(int upperPage, int upperLine, int lowerPage);
  void backspace();
  void enter();
  void insert(char16_t unit);
  bool moveRight();
  void moveKey(int vk);
  void clampColumn();
  void followCaret();
  const std::u16string& lineText(int pageNumber, int line) const;

  std::map<int, BookPage> m_store;  // by page number; a book not holding all pages keeps its spread
  std::u16string m_title, m_author;
  Caret m_caret;
};

// A line of a page as the server sends it (UTF-8), cut to what a line holds.
std::u16string DecodeBookLine(const char* utf8);

// The open book of a world object, or null.
BookGump* FindBookGumpOf(const WorldObject* owner);
