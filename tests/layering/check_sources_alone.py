#!/usr/bin/env python3
"""Every source compiles alone: a batched build hides a missing include.

A batched (unity) build compiles several sources of a target in one compiler run, so a source that
uses a name without including its header still compiles there when a source before it in the batch
included that header; a build that compiles a source at a time (CMake's default, a developer's own
build folder) then stops at it. This check takes the build's own compile commands and parses each
source of every batch but its first (which the batch already compiled with nothing before it) alone,
with the same flags, syntax only. A build that compiles a source at a time has nothing to check.

usage: check_sources_alone.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Flags that name the compiler run's output or dependency file: a syntax-only run writes neither.
OUTPUT_FLAGS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_FLAGS = {"-MD", "-MMD", "-c"}


def batch_sources(unity_file):
    with open(unity_file, encoding="utf-8", errors="replace") as f:
        return [m.group(1) for m in map(INCLUDE.match, f) if m]


def alone_command(entry, source):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = [words[0]]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in OUTPUT_FLAGS_WITH_VALUE:
            skip = True
            continue
        if word in OUTPUT_FLAGS or word == entry["file"] or os.path.basename(word) == os.path.basename(entry["file"]):
            continue
        out.append(word)
    # Warnings are the build's to report; this run looks for what stops a compile.
    return out + ["-fsyntax-only", "-w", source], entry["directory"]


def check(job):
    command, directory, source = job
    run = subprocess.run(command, cwd=directory, capture_output=True, text=True, errors="replace")
    return source, run.returncode, run.stderr


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    work = []
    for entry in entries:
        if "/Unity/unity_" not in entry["file"]:
            continue
        for source in batch_sources(entry["file"])[1:]:
            command, directory = alone_command(entry, source)
            work.append((command, directory, source))
    if not work:
        print("every source is compiled alone by this build: nothing to check")
        return 0
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, status, errors in pool.map(check, work):
            if status != 0:
                failed.append(source)
                print(f"{source}: does not compile alone (it leans on a source before it in its batch)")
                print(errors.strip()[:4000])
    print(f"{len(work)} sources compiled alone, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
