#!/usr/bin/env python3
"""The include direction of src/: a file may include headers of its own folder
and of the folders below it, never of a folder above it.

The order, lowest first (folders on one line stand side by side and may not
include each other):

    platform
    kernel
    definitions
    nc
    resources
    view
    stock
    run
    shell
    main.cpp

A folder may be held to fewer folders below it (ONLY): resources, the menus
and dialogs as data, includes only the platform.

Two ways up are allowed: a service header (a name ending in _services.h) of
the folder that owns the service, which lower folders call through as the
design's seams, and the lines of the allow-list (upward_includes.txt), each
with its reason. The list may only shrink: an entry that no longer matches an
include line fails the check too, so a line that goes must leave the list.

    check_include_order.py SOURCE_DIR            check (exit 1 on any fault)
    check_include_order.py SOURCE_DIR --measure  figures: upward lines, cycles
    check_include_order.py --self-test           the check on small trees of its own
"""
import os
import re
import sys
import tempfile

LAYERS = [
    ["platform"],
    ["kernel"],
    ["definitions"],
    ["nc"],
    ["resources"],
    ["view"],
    ["stock"],
    ["run"],
    ["shell"],
    ["main"],
]
LEVEL = {folder: i for i, row in enumerate(LAYERS) for folder in row}
ONLY = {"resources": {"platform"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ALLOW_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "upward_includes.txt")


def folder_of(path):
    """The top folder of a path relative to src/ ("main" for main.cpp)."""
    head = path.split("/", 1)
    return head[0] if len(head) == 2 else "main"


def include_lines(src):
    """(file, header) for every quoted include of a header under src/."""
    lines = []
    for d, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(d, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                if os.path.exists(os.path.join(src, header)):
                    lines.append((rel, header))
    return sorted(lines)


def is_upward(rel, header):
    a, b = folder_of(rel), folder_of(header)
    if a == b:
        return False
    if a not in LEVEL or b not in LEVEL:
        return True  # a folder the order does not know is a fault to name
    return LEVEL[b] >= LEVEL[a]


def is_beyond_only(rel, header):
    """A line down to a folder that its folder's ONLY entry leaves out."""
    a, b = folder_of(rel), folder_of(header)
    return a != b and a in ONLY and b not in ONLY[a] and not is_upward(rel, header)


def is_seam(header):
    return header.endswith("_services.h")


def read_allow_list(allow_file):
    """{(file, header): reason}; lines are 'file -> header  # reason'."""
    entries = {}
    faults = []
    with open(allow_file, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            body, _, reason = line.partition("#")
            parts = [p.strip() for p in body.split("->")]
            if len(parts) != 2 or not all(parts) or not reason.strip():
                faults.append("%s:%d: not 'file -> header  # reason': %s" % (allow_file, number, line))
                continue
            entries[(parts[0], parts[1])] = reason.strip()
    return entries, faults


def folder_cycles(lines):
    """The groups of folders that reach each other through include lines."""
    graph = {}
    for rel, header in lines:
        a, b = folder_of(rel), folder_of(header)
        if a != b:
            graph.setdefault(a, set()).add(b)
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def measure(src, lines):
    cross = [(a, b) for a, b in lines if folder_of(a) != folder_of(b)]
    upward = [(a, b) for a, b in cross if is_upward(a, b)]
    seams = [(a, b) for a, b in upward if is_seam(b)]
    shell_files = sum(len(fs) for _, _, fs in os.walk(os.path.join(src, "shell")))
    shell_top = len([n for n in os.listdir(os.path.join(src, "shell"))
                     if os.path.isfile(os.path.join(src, "shell", n))])
    print("cross-folder include lines: %d" % len(cross))
    print("upward include lines: %d (%d of them through service headers)" % (len(upward), len(seams)))
    by_header = {}
    for _, b in upward:
        by_header[b] = by_header.get(b, 0) + 1
    for b, n in sorted(by_header.items(), key=lambda kv: -kv[1])[:15]:
        print("  %4d %s" % (n, b))
    print("folder cycles (all include lines): %s" % (folder_cycles(lines) or "none"))
    rest = [(a, b) for a, b in lines if not is_seam(b)]
    print("folder cycles (outside the service headers): %s" % (folder_cycles(rest) or "none"))
    print("files in shell: %d (%d at its top)" % (shell_files, shell_top))


def check(lines, allow_file=ALLOW_FILE, quiet=False):
    allowed, faults = read_allow_list(allow_file)
    present = set(lines)
    for rel, header in lines:
        if is_upward(rel, header) and not is_seam(header) and (rel, header) not in allowed:
            faults.append("src/%s includes %s, a header of a higher folder (%s above %s)"
                          % (rel, header, folder_of(header), folder_of(rel)))
        if is_beyond_only(rel, header):
            faults.append("src/%s includes %s, but %s includes only %s"
                          % (rel, header, folder_of(rel), ", ".join(sorted(ONLY[folder_of(rel)]))))
    for rel, header in sorted(allowed):
        if (rel, header) not in present or not is_upward(rel, header) or is_seam(header):
            faults.append("allow-list entry no longer needed, remove it: %s -> %s" % (rel, header))
    if quiet:
        return 1 if faults else 0
    for fault in faults:
        print(fault)
    if faults:
        print("%d fault(s); the order is in %s" % (len(faults), os.path.abspath(__file__)))
        return 1
    print("include order holds: %d lines checked, %d allowed upward" % (len(lines), len(allowed)))
    return 0


def self_test():
    """Small trees: what must pass passes, and each kind of fault fails."""
    cases = [
        # (name, {file: text}, allow-list text, expected result)
        ("downward lines pass", {"nc/a.cpp": '#include "kernel/k.h"\n', "kernel/k.h": ""}, "", 0),
        ("an upward line fails", {"kernel/k.cpp": '#include "nc/a.h"\n', "nc/a.h": ""}, "", 1),
        ("side folders are ordered", {"view/v.cpp": '#include "stock/s.h"\n', "stock/s.h": ""}, "", 1),
        ("a service header is a seam", {"kernel/k.cpp": '#include "view/x_services.h"\n',
                                       "view/x_services.h": ""}, "", 0),
        ("an allowed line passes", {"kernel/k.cpp": '#include "nc/a.h"\n', "nc/a.h": ""},
         "kernel/k.cpp -> nc/a.h  # why\n", 0),
        ("an entry needs a reason", {"kernel/k.cpp": '#include "nc/a.h"\n', "nc/a.h": ""},
         "kernel/k.cpp -> nc/a.h\n", 1),
        ("a stale entry fails", {"kernel/k.cpp": "", "nc/a.h": ""}, "kernel/k.cpp -> nc/a.h  # why\n", 1),
        ("main may include anything", {"main.cpp": '#include "shell/w.h"\n', "shell/w.h": ""}, "", 0),
        ("resources include the platform", {"resources/r.h": '#include "platform/p.h"\n', "platform/p.h": ""},
         "", 0),
        ("resources include nothing else below", {"resources/r.h": '#include "definitions/d.h"\n',
                                                  "definitions/d.h": ""}, "", 1),
        ("an unknown folder fails", {"extra/e.cpp": '#include "kernel/k.h"\n', "kernel/k.h": ""}, "", 1),
    ]
    failed = 0
    for name, files, allow, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, "src", rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            allow_file = os.path.join(root, "allow.txt")
            with open(allow_file, "w", encoding="utf-8") as f:
                f.write(allow)
            got = check(include_lines(os.path.join(root, "src")), allow_file, quiet=True)
        if got != expected:
            print("self-test failed: %s (result %d, expected %d)" % (name, got, expected))
            failed += 1
    print("self-test: %d of %d cases as expected" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    if argv[1] == "--self-test":
        return self_test()
    src = os.path.join(argv[1], "src")
    lines = include_lines(src)
    if "--measure" in argv[2:]:
        measure(src, lines)
        return 0
    return check(lines)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
