#!/usr/bin/env bash
# The check of file-local names on small targets of two sources: each kind of name two sources keep
# to themselves fails and names it; names that may share a batch pass.
set -u
check=$(dirname "$0")/check_file_local_names.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
count=0

# expect NAME WANT(pass|fail) PATTERN FIRST SECOND: FIRST and SECOND as the two sources of one target
# (a SECOND of "-" puts FIRST's text into two targets instead).
expect() {
  local name=$1 want=$2 pattern=$3 dir=$work/$1 out rc
  mkdir -p "$dir"
  printf '%s\n' "$4" > "$dir/a.cpp"
  if [ "$5" = "-" ]; then
    cp "$dir/a.cpp" "$dir/b.cpp"
    printf 'one\tCXX\t%s\ntwo\tCXX\t%s\n' "$dir/a.cpp" "$dir/b.cpp" > "$dir/manifest"
  else
    printf '%s\n' "$5" > "$dir/b.cpp"
    printf 'one\tCXX\t%s\none\tCXX\t%s\n' "$dir/a.cpp" "$dir/b.cpp" > "$dir/manifest"
  fi
  out=$(python3 "$check" "$dir/manifest" 2>&1)
  rc=$?
  count=$((count + 1))
  if [ "$want" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: expected a pass, got: $out"
    status=1
  elif [ "$want" = fail ] && { [ $rc -ne 1 ] || ! grep -qF -- "$pattern" <<<"$out"; }; then
    echo "FAIL $name: expected a failure naming '$pattern', got: $out"
    status=1
  else
    echo "ok $name"
  fi
}

# The case the batched build met: an overload in each file's anonymous namespace.
expect overload fail "one: TextWidth is file-local in $work/overload/a.cpp:4 and $work/overload/b.cpp:5" '
#include "graphics/fonts.h"
namespace {
int TextWidth(int font, const char* text) { return MeasureWidth(font, text); }
}  // namespace
int Draw() { return TextWidth(1, "a"); }' '
#include <string>
namespace {
// The header font: {
int TextWidth(int font, const std::string& text) {
  return MeasureWidth(font, text.c_str());
}
}  // namespace
int Paint() { return TextWidth(1, std::string("}")); }'

expect static_function fail "one: Clamp is file-local" '
static int Clamp(int v) { return v < 0 ? 0 : v; }' '
static double Clamp(double v, double top) { return v > top ? top : v; }'

expect constants fail "one: kRowHeight is file-local" '
constexpr int kWidth = 10, kRowHeight = 17;' '
namespace kz {
const int kRowHeight = 20;
}'

expect types_and_aliases fail "one: Row is file-local" '
namespace {
struct Row {
  int y;
};
}' '
namespace {
using Row = std::pair<int, int>;
}'

expect unscoped_enumerators fail "one: kIdle is file-local" '
namespace {
enum Mode { kIdle = 0, kBusy = compute(1, 2) };
}' '
namespace {
constexpr int kIdle = 3;
}'

expect templates_and_variables fail "one: g_seen is file-local" '
namespace {
template <typename T>
T Largest(const std::vector<T>& v) { return *std::max_element(v.begin(), v.end()); }
std::vector<int> g_seen;
}' '
static std::map<int, std::string> g_seen = {{1, "a"}};
static void (*g_hook)(int) = nullptr;'

expect attributes fail "one: g_spare is file-local" '
[[maybe_unused]] static int g_spare[4] = {};' '
namespace {
[[maybe_unused]] const char* g_spare = "x";
}'

expect brace_initialized fail "one: g_stale is file-local" '
namespace {
std::atomic<bool> g_stale{false};
}' '
static bool g_stale = true;'

expect function_pointer fail "one: g_hook is file-local" '
namespace {
void (*g_hook)(int) = nullptr;
}' '
static void (*g_hook)(int, int);'

expect macro_left_defined fail "the macro PI of $work/macro_left_defined/a.cpp:2 stays defined for" '
#define PI 3
int Area(int r) { return PI * r * r; }' '
int Round(double PI) { return static_cast<int>(PI); }'

# Names that may share a batch: one alias for the same type, names the check keeps apart from the
# file's scope (members, locals, parameters, scoped enumerators, qualified definitions, macro uses),
# a macro taken back, external names (a link error, not a batch's), and the same names in two targets.
expect may_share pass "" '
#include "x.h"
#define R2(a, b) a "\n" b
const char* kText = R2("{", "namespace {");
#undef R2
namespace {
using G = datagen::SceneGraphics;
enum class Kind { Land, Coin };
}
struct Shared;
int Widget::Width() const { static const int kCache = 3; return kCache; }
void Helper(int Width);
const char* kName = R"x(})x";
TEST_F(WidgetTest, Draws) { int w = 0; EXPECT_EQ(w, 0); }
INSTANTIATE_TEST_SUITE_P(All, WidgetTest, ::testing::Values(1, 2));' '
namespace {
using G = datagen::SceneGraphics;
enum class Other { Land, Coin };
class Panel {
 public:
  int Width() const;
  static constexpr int kCache = 4;
};
}
int Widget::Height() const { int kCache = 2; return kCache; }
void Helper(int Width) {}
TEST_F(WidgetTest, Draws2) {}
INSTANTIATE_TEST_SUITE_P(All2, WidgetTest, ::testing::Values(3));'

expect two_targets pass "" '
namespace {
int TextWidth(int font, const char* text) { return font; }
constexpr int kRowHeight = 17;
}' -

echo "$count cases"
exit $status
