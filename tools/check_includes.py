#!/usr/bin/env python3
"""Fails when a source file includes a folder that its row of the folder table allows not.

The table is the one under "Layers and folders" in docs/architecture.md: a row starts
with a folder in backticks (`src/NAME/`), and its last cell names, in backticks, the
folders that NAME may include. A folder may always include itself. The rows must not
allow each other in a circle, and every folder under src/ needs a row.

Usage: check_includes.py [SOURCE_ROOT]   (the repository, by default this script's parent's parent)
"""
import pathlib
import re
import sys

ROW = re.compile(r"^\|\s*`src/([a-z_]+)/`")
NAME = re.compile(r"`([a-z_]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_table(doc):
    rows = {}
    for line in doc.read_text(encoding="utf-8").splitlines():
        m = ROW.match(line)
        if m:
            last = line.rstrip().rstrip("|").rsplit("|", 1)[-1]
            rows[m.group(1)] = set(NAME.findall(last))
    return rows


def find_cycle(rows):
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(rows.get(node, ())):
            if nxt not in rows:
                continue
            if state.get(nxt) == "open":
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(rows):
        if node not in state:
            found = visit(node, [])
            if found:
                start = found.index(found[-1])
                return found[start:]
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    doc = root / "docs" / "architecture.md"
    src = root / "src"
    rows = read_table(doc)
    problems = []
    if not rows:
        problems.append(f"{doc}: no folder rows found")
    for name, allowed in sorted(rows.items()):
        for other in sorted(allowed - set(rows)):
            problems.append(f"{doc}: the row of {name}/ names `{other}`, which has no row")
    cycle = find_cycle(rows)
    if cycle:
        problems.append(f"{doc}: the rows allow a circle: {' -> '.join(cycle)}")
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for name in folders:
        if name not in rows:
            problems.append(f"src/{name}/ has no row in {doc.relative_to(root)}")
    for name in folders:
        allowed = rows.get(name, set()) | {name}
        for path in sorted((src / name).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root)
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if ".." in target.split("/"):
                    problems.append(f"{rel}:{number}: includes {target}: includes are relative to src/, never ..")
                    continue
                if "/" not in target:
                    continue
                folder = target.split("/", 1)[0]
                if folder in folders and folder not in allowed:
                    problems.append(f"{rel}:{number}: includes {target}, but the row of {name}/ does not allow {folder}/")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_includes: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"check_includes: {len(folders)} folders follow docs/architecture.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
