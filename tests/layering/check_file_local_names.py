#!/usr/bin/env python3
"""Names that two sources of one program or library both keep to themselves.

The batched build (KZ_UNITY_BUILD) compiles a target's sources several to a compiler run, one after
the other in one file. Two sources that each keep a helper of the same name in an anonymous namespace
or as `static` then share one scope: the same signature fails to compile, but an overload binds the
other file's calls silently (a width helper taking `const char*` beside one taking `std::string`), so
the batched build runs other code than the one compiled a source at a time. Which sources share a
batch changes whenever a file is added, so the check asks more: no two sources of a target define the
same file-local name at all. A macro a source defines and leaves defined counts too, against any
source of the target that defines or spells the same name.

File-local here: every name declared at namespace scope inside an anonymous namespace (functions,
variables, constants, types, aliases, the enumerators of an unscoped enum, templates); outside one,
`static` functions and variables, and constants (`const` or `constexpr` objects, which have internal
linkage too); and the types and aliases a source file defines at namespace scope, which two sources
cannot both define in one batch either.

The sources are read as text, without the headers, so the check takes a second or two for the whole
tree: comments, literals and preprocessor lines are set aside, braces are followed to tell namespace
scope from class, function and initializer bodies, and each declaration at namespace scope gives its
names.

Usage: check_file_local_names.py MANIFEST...   each line of a manifest: TARGET<TAB>LANGUAGE<TAB>SOURCE
       check_file_local_names.py --names SOURCE...   lists the file-local names each source defines
"""
import re
import sys
from collections import defaultdict

_TOKEN = re.compile(r"""
    (?P<ws>[ \t\r\f\v]+|\\\n)
  | (?P<nl>\n)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\ \n]{0,16})\()
  | (?P<str>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<num>\.?[0-9](?:[eEpP][+-]|'[0-9a-zA-Z_]|[0-9a-zA-Z_.])*)
  | (?P<chr>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])+')
  | (?P<id>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>::|->\*?|<<=?|>>=?|\.\.\.|\.\*|[-+*/%&|^!=<>]=|&&|\|\||\+\+|--|<=>|.)
""", re.VERBOSE | re.DOTALL)


_DIRECTIVE = re.compile(r"[ \t]*#")


class Token:
    __slots__ = ("text", "line")

    def __init__(self, text, line):
        self.text = text
        self.line = line


def tokenize(text):
    """Tokens of the code (literals stand as one token "STR" or "NUM"), and the macros the
    source leaves defined at its end, each with the line of its last definition."""
    tokens, macros = [], {}
    pos, line, at_line_start = 0, 1, True
    while pos < len(text):
        if at_line_start:
            m = _DIRECTIVE.match(text, pos)
            if m:
                end = pos
                while True:
                    nl = text.find("\n", end)
                    if nl < 0:
                        nl = len(text)
                        break
                    if nl > 0 and text[nl - 1] == "\\":
                        end = nl + 1
                        continue
                    break
                directive = re.sub(r"/\*.*?\*/|//.*", " ", text[m.end():nl].replace("\\\n", " "))
                words = directive.split()
                if len(words) >= 2 and words[0] == "define":
                    macros[re.match(r"[A-Za-z_]\w*", words[1]).group(0)] = line
                elif len(words) >= 2 and words[0] == "undef":
                    macros.pop(words[1], None)
                line += text.count("\n", pos, nl)
                pos = nl
                continue
        m = _TOKEN.match(text, pos)
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if kind == "raw":
            close = text.find(")" + m.group("delim") + '"', m.end())
            end = len(text) if close < 0 else close + len(m.group("delim")) + 2
            tokens.append(Token("STR", line))
            line += text.count("\n", pos, end)
            pos, at_line_start = end, False
            continue
        value = m.group(0)
        if kind == "nl":
            line += 1
            at_line_start = True
        elif kind == "ws":
            line += value.count("\n")
        elif kind == "comment":
            line += value.count("\n")
        else:
            at_line_start = False
            tokens.append(Token("STR" if kind in ("str", "chr") else "NUM" if kind == "num" else value, line))
        pos = m.end()
    return tokens, macros


_OPEN = {"(": ")", "[": "]", "{": "}"}
_CLASS_KEYS = {"class", "struct", "union", "enum"}
_SKIPPED_CALLS = {"alignas", "decltype", "noexcept", "__attribute__", "__declspec", "static_assert", "sizeof",
                  "alignof", "requires", "throw"}


def skip_balanced(tokens, i):
    """The index after the group that opens at tokens[i]."""
    close = _OPEN[tokens[i].text]
    opener, depth = tokens[i].text, 0
    while i < len(tokens):
        t = tokens[i].text
        if t == opener:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        elif t in _OPEN and t != opener:
            i = skip_balanced(tokens, i)
            continue
        i += 1
    return i


def skip_angles(tokens, i):
    """The index after a template argument list opening at tokens[i] ('<')."""
    depth = 0
    while i < len(tokens):
        t = tokens[i].text
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
        elif t == ">>":
            depth -= 2
        elif t in ("(", "[", "{"):
            i = skip_balanced(tokens, i)
            continue
        elif t == ";":
            return i
        i += 1
        if depth <= 0:
            return i
    return i


class Scanner:
    def __init__(self, tokens):
        self.tokens = tokens
        self.names = {}  # name -> line of its first definition
        self.aliases = {}  # alias name -> what it names: the same alias twice may share a batch

    def add(self, token):
        self.names.setdefault(token.text, token.line)

    def block(self, i, anonymous):
        """Declarations at namespace scope from tokens[i] to the closing brace; the index after it."""
        toks = self.tokens
        while i < len(toks):
            if toks[i].text == "}":
                return i + 1
            if toks[i].text == ";":
                i += 1
                continue
            i = self.declaration(i, anonymous)
        return i

    def declaration(self, i, anonymous):
        toks = self.tokens
        start = i
        # namespace X {, namespace {, inline namespace, namespace A = B;
        j = i + 1 if toks[i].text == "inline" and i + 1 < len(toks) and toks[i + 1].text == "namespace" else i
        if toks[j].text == "namespace":
            k = j + 1
            while k < len(toks) and toks[k].text not in ("{", ";", "="):
                k += 1
            if k < len(toks) and toks[k].text == "{":
                return self.block(k + 1, anonymous or k == j + 1)
            while k < len(toks) and toks[k].text != ";":
                k += 1
            return k + 1
        if toks[i].text == "extern" and i + 2 < len(toks) and toks[i + 1].text == "STR" and toks[i + 2].text == "{":
            return self.block(i + 3, anonymous)
        # The head: tokens up to the first body, initializer or the end. Bodies and initializers are
        # skipped; a class body's enumerators are read when the class is an unscoped enum.
        head, after_body = [], []
        body_kind = None
        seen_equals = False
        while i < len(toks):
            t = toks[i].text
            if t == ";":
                i += 1
                break
            if t == "}":
                break  # an unbalanced close: the caller's block ends here
            if t == "template" and i + 1 < len(toks) and toks[i + 1].text == "<" and not seen_equals:
                i = skip_angles(toks, i + 1)
                continue
            if t == "<" and not seen_equals and body_kind is None and not (head and head[-1].text == "operator"):
                head.append(toks[i])
                i = skip_angles(toks, i)
                head.append(Token(">", toks[i - 1].line))
                continue
            if t == "=":
                seen_equals = True
            if t in ("(", "["):
                end = skip_balanced(toks, i)
                if body_kind is None and not seen_equals:
                    head.extend(toks[i:end])
                else:
                    after_body.extend(toks[i:end])
                i = end
                continue
            if t == "{":
                end = skip_balanced(toks, i)
                if body_kind is None and not seen_equals:
                    kind = self.body_kind(head)
                    if kind == "function":
                        self.declared(head, anonymous, function=True)
                        return end
                    if kind in ("class", "enum"):
                        body_kind = kind
                        if kind == "enum":
                            self.enumerators(toks[i + 1:end - 1], head, anonymous)
                    else:
                        seen_equals = True  # a brace initializer: Rect kArea{...}
                after_body.append(Token("{}", toks[i].line))
                i = end
                continue
            if body_kind is None and not seen_equals:
                head.append(toks[i])
            else:
                after_body.append(toks[i])
            i += 1
        if body_kind is not None:
            self.class_defined(head, anonymous)
            rest = [t for t in after_body if t.text != "{}"]
            if any(t.text not in (";",) for t in rest):
                # struct X {...} g_x; : the declarators after the body
                self.declared([Token("struct", 0), Token("X", 0)] + rest, anonymous, function=False)
        elif head:
            self.declared(head + after_body, anonymous, function=None)
        if i == start:
            i += 1
        return i

    @staticmethod
    def body_kind(head):
        words = [t.text for t in head]
        paren = next((k for k, w in enumerate(words) if w == "(" and (k == 0 or words[k - 1] not in _SKIPPED_CALLS)),
                     len(words))
        for k, w in enumerate(words[:paren]):
            if w in _CLASS_KEYS and (k == 0 or words[k - 1] != "enum"):
                return "enum" if w == "enum" else "class"
        return "function" if paren < len(words) else "initializer"

    def class_defined(self, head, anonymous):
        words = [t.text for t in head]
        for k, w in enumerate(words):
            if w in _CLASS_KEYS:
                k += 1
                while k < len(words) and words[k] in ("class", "struct", "[", "alignas"):
                    k = k + 1 if words[k] != "[" else words.index("]", k) + 2
                name = next((head[m] for m in range(k, len(words)) if re.match(r"[A-Za-z_]", words[m])
                             and words[m] not in ("final",)), None)
                if name is not None and (k + 1 >= len(words) or words[k + 1] != "::"):
                    if name.text not in ("STR", "NUM"):
                        self.add(name)
                return

    def enumerators(self, body, head, anonymous):
        words = [t.text for t in head]
        if "enum" in words and words.index("enum") + 1 < len(words) and words[words.index("enum") + 1] in ("class", "struct"):
            return  # scoped: the enumerators stay inside the type
        expect_name, depth = True, 0
        for t in body:
            if t.text in ("(", "[", "{"):
                depth += 1
            elif t.text in (")", "]", "}"):
                depth -= 1
            elif depth == 0 and t.text == ",":
                expect_name = True
            elif depth == 0 and expect_name and re.match(r"[A-Za-z_]", t.text):
                self.add(t)
                expect_name = False

    def declared(self, tokens, anonymous, function):
        """The names a declaration without a class body declares, when they are file-local."""
        words = [t.text for t in tokens]
        if not words or words[0] in ("static_assert", "friend", "asm", "__asm__"):
            return
        if words[0] == "using":
            if len(words) >= 3 and words[2] == "=" and words[1] != "namespace":
                self.add(tokens[1])
                self.aliases[tokens[1].text] = " ".join(words[3:])
            return
        if "extern" in words[:1] or (words[0] == "inline" and "extern" in words):
            return
        typedef = "typedef" in words
        # Split into declarators at top-level commas; the first carries the specifiers.
        parts, current, depth = [], [], 0
        for t in tokens:
            if t.text in ("(", "[", "{", "<"):
                depth += 1
            elif t.text in (")", "]", "}", ">"):
                depth -= 1
            elif t.text == ">>":
                depth -= 2
            if t.text == "," and depth == 0:
                parts.append(current)
                current = []
            else:
                current.append(t)
        parts.append(current)
        specifiers = set()
        for index, part in enumerate(parts):
            name, is_function, before = self.declarator(part)
            if name is None:
                continue
            if index == 0:
                specifiers = {t.text for t in before}
            if typedef or anonymous or "static" in specifiers:
                self.add(name)
                continue
            if is_function or function:
                continue
            if "inline" in specifiers or "extern" in specifiers:
                continue
            if "constexpr" in specifiers or self.const_object(before if index == 0 else part, name):
                self.add(name)

    @staticmethod
    def const_object(before, name):
        """A const-qualified object: const among its specifiers, or after its last '*'."""
        words = [t.text for t in before if t is not name]
        if "*" in words:
            return "const" in words[len(words) - 1 - words[::-1].index("*"):]
        return "const" in words

    @staticmethod
    def declarator(part):
        """(name token, declares a function, the tokens before the name) of one declarator, or
        (None, ...) when it declares no new name (a qualified one defines something declared elsewhere)."""
        words = [t.text for t in part]
        depth, k = 0, 0
        # The name stands before the first top-level '(' (a function, unless '(' opens '(*name)'),
        # '=', '[', '{', ':' (a bit-field) or the end.
        limit = len(words)
        for k, w in enumerate(words):
            if w in ("(", "[", "{", "<"):
                attribute = w == "[" and (k + 1 < len(words) and words[k + 1] == "[" or k > 0 and words[k - 1] == "[")
                if depth == 0 and w in ("(", "[", "{") and not attribute and (k == 0 or words[k - 1] not in _SKIPPED_CALLS):
                    limit = k
                    break
                depth += 1
            elif w in (")", "]", "}", ">"):
                depth -= 1
            elif w == ">>":
                depth -= 2
            elif depth == 0 and w in ("=", ":", "{}"):
                limit = k
                break
        if limit < len(words) and words[limit] == "(" and limit + 2 < len(words) and words[limit + 1] in ("*", "&", "&&"):
            # (*name)(...): a pointer to a function or an array is an object
            m = limit + 1
            while m < len(words) and words[m] in ("*", "&", "&&", "const"):
                m += 1
            if m < len(words) and re.match(r"[A-Za-z_]", words[m]) and words[m] not in ("STR", "NUM"):
                qualified = m + 1 < len(words) and words[m + 1] == "::"
                return (None if qualified else part[m]), False, part[:m]
            return None, False, []
        is_function = limit < len(words) and words[limit] == "("
        m = limit - 1
        while m >= 0 and words[m] in ("]", ")"):
            m = -1  # an attribute or call before the name: nothing to name here
        if m < 0:
            return None, False, []
        # operator overloads: "operator" and the symbol form the name
        for o in range(limit - 1, -1, -1):
            if words[o] == "operator":
                if o > 0 and words[o - 1] == "::":
                    return None, True, []
                return Token("operator" + "".join(words[o + 1:limit]), part[o].line), True, part[:o]
        if not re.match(r"[A-Za-z_]", words[m]) or words[m] in ("STR", "NUM") or words[m] in (
                "const", "volatile", "int", "char", "bool", "void", "auto", "unsigned", "long", "short",
                "float", "double", "signed"):
            return None, False, []
        if m > 0 and words[m - 1] in ("::", "~"):
            return None, is_function, []
        if m == 0 and is_function:
            return None, True, []  # no type before it: a macro's use (TEST_F(...) {...}) or a constructor
        return part[m], is_function, part[:m]


def file_local_names(path):
    """{name: line} of the file-local names the source defines, and {macro: line} of the macros it
    leaves defined, and the set of every identifier it spells."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    tokens, macros = tokenize(text)
    scanner = Scanner(tokens)
    i = 0
    while i < len(tokens):
        i = scanner.block(i, False)
    return scanner.names, macros, {t.text for t in tokens}, scanner.aliases


def check(manifests):
    targets = defaultdict(list)
    for manifest in manifests:
        with open(manifest, encoding="utf-8") as f:
            for row in f:
                fields = row.rstrip("\n").split("\t")
                if len(fields) == 3:
                    targets[(fields[0], fields[1])].append(fields[2])
    cache, clashes, sources = {}, [], 0
    for (target, _), files in sorted(targets.items()):
        files = sorted(set(files))
        if len(files) < 2:
            continue
        where = defaultdict(list)
        for path in files:
            if path not in cache:
                cache[path] = file_local_names(path)
                sources += 1
            names, macros, _, aliases = cache[path]
            for name, line in names.items():
                where[name].append((f"{path}:{line}", aliases.get(name)))
        for name, found in sorted(where.items()):
            places = [place for place, _ in found]
            same_alias = found[0][1] is not None and all(alias == found[0][1] for _, alias in found)
            if len(places) > 1 and not same_alias:
                clashes.append(f"{target}: {name} is file-local in " + " and ".join(places))
        for path in files:
            for macro, line in cache[path][1].items():
                users = [p for p in files if p != path and macro in cache[p][2]]
                if users:
                    clashes.append(f"{target}: the macro {macro} of {path}:{line} stays defined for " + ", ".join(users))
    if clashes:
        print("file-local names that two sources of one target share (in a batch, one binds the other's use):")
        print("\n".join(clashes))
        return 1
    print(f"file-local names: each target's unique ({sources} sources, {len(targets)} targets)")
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "--names":
        for path in argv[1:]:
            names, macros, _, _ = file_local_names(path)
            for name, line in sorted(names.items(), key=lambda x: x[1]):
                print(f"{path}:{line}: {name}")
            for name, line in sorted(macros.items(), key=lambda x: x[1]):
                print(f"{path}:{line}: #define {name}")
        return 0
    if not argv:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    return check(argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
