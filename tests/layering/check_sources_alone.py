#!/usr/bin/env python3
"""Every source compiles alone: a batched build hides a missing include.

A batched (unity) build compiles several sources of a target in one compiler run, so a source that
uses a name without including its header still compiles there when a source before it in the batch
included that header; a build that compiles a source at a time (CMake's default, a developer's own
build folder) then stops at it. This check takes the build's own compile commands and parses each
source of every batch but its first (which the batch already compiled with nothing before it) alone,
with the same flags, syntax only. A build that compiles a source at a time has nothing to check.

A third of a parse is the standard library's and the test libraries' headers, the same for every
source of a set of flags: with clang, those a set's sources include are parsed once into a precompiled
header, which each parse of that set takes in first (GCC loads its precompiled headers whole, which
costs it more than it saves). A missing include of one of those is then not found here (the project's
own headers are what a batch hides); a source that does not parse with the precompiled header is
parsed again without it, and only what fails both ways is reported.

usage: check_sources_alone.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
# Flags that name the compiler run's output or dependency file: a syntax-only run writes neither.
OUTPUT_FLAGS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_FLAGS = {"-MD", "-MMD", "-c"}
# The headers taken into the precompiled header: the C++ library's (no macros of theirs leak into a
# source's names) and the test and benchmark libraries'. Not the C, POSIX, SDL or X headers.
PRECOMPILED = re.compile(r'^([a-z_]+|gtest/gtest\.h|gmock/gmock\.h|benchmark/benchmark\.h)$')


def batch_sources(unity_file):
    with open(unity_file, encoding="utf-8", errors="replace") as f:
        return [m.group(1) for m in map(INCLUDE.match, f) if m]


def flags_of(entry):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in OUTPUT_FLAGS_WITH_VALUE:
            skip = True
            continue
        if word in OUTPUT_FLAGS or word == entry["file"]:
            continue
        out.append(word)
    # Warnings are the build's to report; this run looks for what stops a compile.
    return words[0], tuple(out + ["-w"])


def library_headers(sources):
    found = set()
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as f:
            found.update(h for h in SYSTEM_INCLUDE.findall(f.read()) if PRECOMPILED.match(h))
    return sorted(found)


def is_clang(compiler):
    run = subprocess.run([compiler, "--version"], capture_output=True, text=True)
    return "clang" in run.stdout


def precompile(folder, compiler, flags, directory, headers, kind):
    """The precompiled header of a set of flags in FOLDER; None when it could not be made."""
    if not headers or not is_clang(compiler):
        return None
    header = os.path.join(folder, "library.h")
    with open(header, "w", encoding="utf-8") as f:
        f.writelines(f"#include <{h}>\n" for h in headers)
    # Both compilers take FOLDER/library.h.gch for "-include FOLDER/library.h" when it was made with
    # the same flags (and parse the text of library.h otherwise).
    run = subprocess.run([compiler, *flags, "-x", kind, header, "-o", header + ".gch"], cwd=directory,
                         capture_output=True, text=True)
    return header if run.returncode == 0 else None


def parse(job):
    compiler, flags, directory, source, header = job
    plain = [compiler, *flags, "-fsyntax-only", source]
    if header:
        run = subprocess.run([compiler, *flags, "-include", header, "-fsyntax-only", source], cwd=directory,
                             capture_output=True, text=True, errors="replace")
        if run.returncode == 0:
            return source, 0, ""
    run = subprocess.run(plain, cwd=directory, capture_output=True, text=True, errors="replace")
    return source, run.returncode, run.stderr


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    groups = {}
    for entry in entries:
        if "/Unity/unity_" not in entry["file"]:
            continue
        key = flags_of(entry) + (entry["directory"], entry["file"].endswith(".c"))
        groups.setdefault(key, []).extend(batch_sources(entry["file"])[1:])
    if not groups:
        print("every source is compiled alone by this build: nothing to check")
        return 0
    failed = []
    count = 0
    with tempfile.TemporaryDirectory() as scratch, concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        def made(n, key, sources):
            compiler, flags, directory, is_c = key
            folder = os.path.join(scratch, str(n))
            os.mkdir(folder)
            kind = "c-header" if is_c else "c++-header"
            return precompile(folder, compiler, flags, directory, library_headers(sources), kind)

        headers = pool.map(lambda g: made(g[0], *g[1]), enumerate(groups.items()))
        work = []
        for ((compiler, flags, directory, _), sources), header in zip(groups.items(), headers):
            work += [(compiler, flags, directory, source, header) for source in sources]
        count = len(work)
        for source, status, errors in pool.map(parse, work):
            if status != 0:
                failed.append(source)
                print(f"{source}: does not compile alone (it leans on a source before it in its batch)")
                print(errors.strip()[:4000])
    print(f"{count} sources compiled alone, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
