// kz-screen-watch: watches rectangles of the screen for a short-lived sight, for the end-to-end runs.
//
//   kz-screen-watch SECONDS ORIGIN BEFORE.ppm [--together] RECT:COUNT[:COLOUR] [RECT:COUNT[:COLOUR]...]
//
// ORIGIN ("X,Y") is where the window stands on the screen, BEFORE a capture of the window (binary
// PPM) taken before the step, and each RECT ("WIDTHxHEIGHT+X+Y", in the window) is judged by the
// pixels that differ from BEFORE, or with a COLOUR by the pixels of that colour. A COLOUR is either
// RRGGBB, or a test of the channels for a colour that the world's light shades: comparisons joined
// by "," that all hold, each of r, g, b or a number on either side, one side with +N or -N, among
// > >= < <= == (for instance "r>g+60,b>g+60": a magenta however lit). COUNT is at least
// that many, or with a leading "=" exactly that many (=0: none). A rectangle is seen when one look at
// the screen finds its count; with --together all rectangles must be seen in the same look, else each
// may be seen at its own moment. The program looks again and again, from one process, until every
// rectangle has been seen or SECONDS have passed. It prints "watching" once it has looked at the
// screen the first time (the step it watches for can follow then), and at its end one line per
// rectangle ("seen" or "not seen", with the counts it found); it ends with 0 when all were seen, 1
// when not, 2 when it could not start.
//
// A text that shows for a few seconds is caught however loaded the machine is: a script that started
// an image tool for every look spent longer per look than the text lived.
//
// Two more forms look once, at the newest viewable window whose title matches the extended regular
// expression NAME (ignoring case; the window the scripts' newest_window picks with xdotool):
//
//   kz-screen-watch --window NAME                  prints the window's id (decimal, as xdotool does)
//   kz-screen-watch --pixel NAME X Y               prints "R G B", the pixel at (X, Y) of the window
//   kz-screen-watch --rgb NAME WIDTHxHEIGHT+X+Y    writes the rectangle's pixels as 8-bit RGB, row by
//                                                  row, cut to the window as an image tool's crop is
//
// A wait that polls the screen takes one of these a look, instead of a search, a capture and an image
// tool; each ends with 1 when there is no such window or nothing of the rectangle lies in it, and
// with 3 when the X server has not answered within 20 s (it may be held by another client: the wait
// then looks again).
//
// Two more act as other programs on the display would, for the runs about the ways a client ends:
//
//   kz-screen-watch --untitled                     prints the id of the newest viewable window under
//                                                  the root with no title (a message box without a
//                                                  caption)
//   kz-screen-watch --close NAME                   asks the window NAME to close as a window
//                                                  manager's close button does (WM_DELETE_WINDOW)
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <regex.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// One side of a channel comparison: a channel (0 red, 1 green, 2 blue) or none (-1), plus a number.
struct Operand {
  int channel = -1, add = 0;
  int of(const int rgb[3]) const { return (channel >= 0 ? rgb[channel] : 0) + add; }
};
struct Comparison {
  Operand left, right;
  std::string op;
  bool holds(const int rgb[3]) const {
    const int a = left.of(rgb), b = right.of(rgb);
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    return a == b;
  }
};

struct Watched {
  int x = 0, y = 0, width = 0, height = 0, count = 0;
  bool exactly = false;
  int colour = -1;  // 0xRRGGBB, or -1: the pixels that differ from the picture before (or pass tests)
  std::vector<Comparison> tests;
  std::string text;
  int least = -1, most = 0;
  bool seen = false;
  bool holds(int found) const { return exactly ? found == count : found >= count; }
  // Whether the pixel is one this rectangle counts.
  bool counts(const int rgb[3], const uint8_t* was) const {
    if (colour >= 0) return (rgb[0] << 16 | rgb[1] << 8 | rgb[2]) == colour;
    if (!tests.empty()) {
      return std::all_of(tests.begin(), tests.end(), [rgb](const Comparison& test) { return test.holds(rgb); });
    }
    return rgb[0] != was[0] || rgb[1] != was[1] || rgb[2] != was[2];
  }
};

// "r", "g", "b" or a number, then an optional +N or -N; false when the text is none of these.
bool ParseOperand(const char*& at, Operand& operand) {
  if (*at == 'r' || *at == 'g' || *at == 'b') {
    operand.channel = *at == 'r' ? 0 : *at == 'g' ? 1 : 2;
    ++at;
  } else {
    char* end = nullptr;
    operand.add = int(std::strtol(at, &end, 10));
    if (end == at) return false;
    at = end;
    return true;
  }
  if (*at == '+' || *at == '-') {
    char* end = nullptr;
    const int n = int(std::strtol(at + 1, &end, 10));
    if (end == at + 1) return false;
    operand.add = *at == '+' ? n : -n;
    at = end;
  }
  return true;
}

bool ParseTests(const char* at, std::vector<Comparison>& tests) {
  for (;;) {
    Comparison test;
    if (!ParseOperand(at, test.left)) return false;
    for (const char* op : {">=", "<=", "==", ">", "<"}) {
      if (std::strncmp(at, op, std::strlen(op)) == 0) {
        test.op = op;
        at += std::strlen(op);
        break;
      }
    }
    if (test.op.empty() || !ParseOperand(at, test.right)) return false;
    tests.push_back(test);
    if (*at == 0) return true;
    if (*at++ != ',') return false;
  }
}

bool ReadPpm(const char* path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> picture.width >> picture.height >> maximum;
  if (!in || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) return false;
  in.get();
  picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
  return bool(in);
}

bool ParseRect(const std::string& text, Watched& rect) {
  int used = 0;
  if (std::sscanf(text.c_str(), "%dx%d+%d+%d:%n", &rect.width, &rect.height, &rect.x, &rect.y, &used) != 4 || used == 0) {
    return false;
  }
  const char* rest = text.c_str() + used;
  if (*rest == '=') {
    rect.exactly = true;
    ++rest;
  }
  char* end = nullptr;
  rect.count = int(std::strtol(rest, &end, 10));
  if (end == rest) return false;
  if (*end == ':') {
    const char* colour = end + 1;
    if (std::strpbrk(colour, "<>=") != nullptr) {
      if (!ParseTests(colour, rect.tests)) return false;
      end = const_cast<char*>(colour + std::strlen(colour));
    } else {
      rect.colour = int(std::strtol(colour, &end, 16));
    }
  }
  return *end == 0 && rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.count >= 0;
}

// The channel of a pixel under a colour mask, scaled to 0-255.
int Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long top = mask >> shift;
  return int(((pixel & mask) >> shift) * 255 / top);
}

bool g_xFailed = false;
int OnXError(Display*, XErrorEvent*) {
  g_xFailed = true;
  return 0;
}

// Whether a title property of the window (WM_NAME or _NET_WM_NAME) matches the expression.
bool TitleMatches(Display* display, Window window, Atom property, const regex_t& name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &value) != Success || value == nullptr) {
    return false;
  }
  const bool matches = format == 8 && regexec(&name, std::string(reinterpret_cast<char*>(value), count).c_str(), 0,
                                              nullptr, 0) == 0;
  XFree(value);
  return matches;
}

// The newest (highest id) viewable window under the root whose title matches NAME, or 0.
Window NewestWindow(Display* display, const char* pattern) {
  regex_t name;
  if (regcomp(&name, pattern, REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) return 0;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Window found = 0;
  std::vector<Window> pending{DefaultRootWindow(display)};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
      pending.insert(pending.end(), children, children + count);
      XFree(children);
    }
    XWindowAttributes attributes;
    if (window > found && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable &&
        (TitleMatches(display, window, XA_WM_NAME, name) || TitleMatches(display, window, netName, name))) {
      found = window;
    }
  }
  regfree(&name);
  return found;
}

// The newest viewable child of the root without a title, or 0.
Window NewestUntitledWindow(Display* display) {
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  regex_t any;  // a title of at least one character
  if (regcomp(&any, ".", REG_EXTENDED | REG_NOSUB) != 0) return 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (children[i] > found && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable && !TitleMatches(display, children[i], XA_WM_NAME, any) &&
          !TitleMatches(display, children[i], netName, any)) {
        found = children[i];
      }
    }
  }
  if (children != nullptr) XFree(children);
  regfree(&any);
  return found;
}

// The display for one act or one look, which ends the program (status 3) if it is not done within
// 20 s: an X server that keeps a request waiting must not hold the run up. Null (said) without one.
Display* OpenDisplayForOneLook() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(20));
    std::_Exit(3);
  }).detach();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kz-screen-watch: no display\n");
    return nullptr;
  }
  XSetErrorHandler(OnXError);
  return display;
}

// The forms that act: a window manager's close of the window NAME; the untitled window's id.
int Act(int argc, char** argv) {
  const std::string form = argv[1];
  if (form == "--close" ? argc != 3 : argc != 2) {
    std::fprintf(stderr, "usage: %s --close NAME | --untitled\n", argv[0]);
    return 2;
  }
  Display* display = OpenDisplayForOneLook();
  if (display == nullptr) return 2;
  int result = 1;
  if (form == "--untitled") {
    if (const Window window = NewestUntitledWindow(display)) {
      std::printf("%lu\n", static_cast<unsigned long>(window));
      result = 0;
    }
  } else if (const Window window = NewestWindow(display, argv[2])) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    result = g_xFailed ? 1 : 0;
  }
  XCloseDisplay(display);
  return result;
}

// The probe forms: one look at a pixel or a rectangle of the window NAME.
int Probe(int argc, char** argv) {
  const std::string form = argv[1];
  const bool pixel = form == "--pixel";
  Watched rect;
  rect.width = rect.height = 1;
  if (form == "--window" ? argc != 3
      : pixel ? argc != 5 || std::sscanf(argv[3], "%d", &rect.x) != 1 || std::sscanf(argv[4], "%d", &rect.y) != 1
              : argc != 4 || std::sscanf(argv[3], "%dx%d+%d+%d", &rect.width, &rect.height, &rect.x, &rect.y) != 4) {
    std::fprintf(stderr, "usage: %s --window NAME | --pixel NAME X Y | --rgb NAME WIDTHxHEIGHT+X+Y\n", argv[0]);
    return 2;
  }
  Display* display = OpenDisplayForOneLook();
  if (display == nullptr) return 2;
  int result = 1;
  const Window root = DefaultRootWindow(display);
  const Window window = NewestWindow(display, argv[2]);
  if (form == "--window") {
    if (window != 0) std::printf("%lu\n", static_cast<unsigned long>(window));
    XCloseDisplay(display);
    return window != 0 ? 0 : 1;
  }
  XWindowAttributes attributes;
  int originX = 0, originY = 0;
  Window child = 0;
  if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 &&
      XTranslateCoordinates(display, window, root, 0, 0, &originX, &originY, &child) != 0) {
    // The part of the rectangle inside the window.
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, attributes.width);
    const int bottom = std::min(rect.y + rect.height, attributes.height);
    XImage* image = left < right && top < bottom
                        ? XGetImage(display, root, originX + left, originY + top, unsigned(right - left),
                                    unsigned(bottom - top), AllPlanes, ZPixmap)
                        : nullptr;
    XSync(display, False);
    if (image != nullptr && !g_xFailed) {
      std::vector<uint8_t> rgb;
      rgb.reserve(size_t(right - left) * size_t(bottom - top) * 3);
      for (int y = 0; y < bottom - top; ++y) {
        for (int x = 0; x < right - left; ++x) {
          const unsigned long value = XGetPixel(image, x, y);
          rgb.push_back(uint8_t(Channel(value, image->red_mask)));
          rgb.push_back(uint8_t(Channel(value, image->green_mask)));
          rgb.push_back(uint8_t(Channel(value, image->blue_mask)));
        }
      }
      if (pixel) {
        std::printf("%d %d %d\n", rgb[0], rgb[1], rgb[2]);
      } else {
        std::fwrite(rgb.data(), 1, rgb.size(), stdout);
      }
      result = 0;
    }
    if (image != nullptr) XDestroyImage(image);
  }
  XCloseDisplay(display);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--window") == 0 || std::strcmp(argv[1], "--pixel") == 0 ||
                    std::strcmp(argv[1], "--rgb") == 0)) {
    return Probe(argc, argv);
  }
  if (argc >= 2 && (std::strcmp(argv[1], "--close") == 0 || std::strcmp(argv[1], "--untitled") == 0)) {
    return Act(argc, argv);
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SECONDS X,Y BEFORE.ppm [--together] WIDTHxHEIGHT+X+Y:COUNT[:RRGGBB]...\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  int originX = 0, originY = 0;
  Picture before;
  if (std::sscanf(argv[2], "%d,%d", &originX, &originY) != 2 || !ReadPpm(argv[3], before)) {
    std::fprintf(stderr, "kz-screen-watch: bad origin or picture\n");
    return 2;
  }
  std::vector<Watched> rects;
  int left = before.width, top = before.height, right = 0, bottom = 0;
  bool together = false;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "--together") {
      together = true;
      continue;
    }
    Watched rect;
    rect.text = argv[i];
    if (!ParseRect(rect.text, rect) || rect.x + rect.width > before.width || rect.y + rect.height > before.height) {
      std::fprintf(stderr, "kz-screen-watch: bad rectangle %s\n", argv[i]);
      return 2;
    }
    left = std::min(left, rect.x);
    top = std::min(top, rect.y);
    right = std::max(right, rect.x + rect.width);
    bottom = std::max(bottom, rect.y + rect.height);
    rects.push_back(rect);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kz-screen-watch: no display\n");
    return 2;
  }
  XSetErrorHandler(OnXError);
  const Window root = DefaultRootWindow(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool all = false, looked = false;
  while (!all && std::chrono::steady_clock::now() < deadline) {
    // One look: the bounding box of the rectangles, from the screen (not the window, whose contents
    // an X server may not keep while it is covered).
    XImage* image = XGetImage(display, root, originX + left, originY + top, unsigned(right - left),
                              unsigned(bottom - top), AllPlanes, ZPixmap);
    XSync(display, False);
    if (image == nullptr || g_xFailed) {
      if (image != nullptr) XDestroyImage(image);
      g_xFailed = false;
    } else {
      if (!looked) {
        std::printf("watching\n");
        std::fflush(stdout);
        looked = true;
      }
      bool inThisLook = true;
      for (Watched& rect : rects) {
        int found = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
          for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x - left, y - top);
            const int rgb[3] = {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                Channel(pixel, image->blue_mask)};
            const uint8_t* was = &before.rgb[(size_t(y) * size_t(before.width) + size_t(x)) * 3];
            if (rect.counts(rgb, was)) ++found;
          }
        }
        rect.least = rect.least < 0 ? found : std::min(rect.least, found);
        rect.most = std::max(rect.most, found);
        const bool holds = rect.holds(found);
        if (holds && !together) rect.seen = true;
        inThisLook = inThisLook && holds;
      }
      if (together && inThisLook) {
        for (Watched& rect : rects) rect.seen = true;
      }
      all = true;
      for (const Watched& rect : rects) all = all && rect.seen;
      XDestroyImage(image);
    }
    if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(display);
  for (const Watched& rect : rects) {
    std::printf("%s %s (%d to %d pixels found)\n", rect.text.c_str(), rect.seen ? "seen" : "not seen", rect.least,
                rect.most);
  }
  return all ? 0 : 1;
}
