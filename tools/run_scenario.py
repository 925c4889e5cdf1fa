#!/usr/bin/env python3
"""Runs one scenario file through the real game and checks its expectations.

Usage: run_scenario.py RUNEDEEP SCENARIO.txt

A scenario is an input file (see `runedeep --help`) with three more kinds of line:

  options --seed 11 --play new --seconds 14     command-line options of the run
  expect scene == dungeon2                      on the report at the end of the run
  expect-at 9.5 levelName == village            on the report at game time 9.5

A line `run` ends one run of the game and starts the next in the same data
folder (a game saved, the app closed, a continue): each run has its own
options, input and expectations, and the runs go in the order of the file.

An expectation is `PATH OP VALUE`. PATH names a value of the report: `gold`,
`backpack[0]`, `worn[2].itemstrength`, `entities[0].position[1]`, `backpack.length`;
two more paths name the run itself: `exit` (its exit code) and `output` (what it wrote),
and `file:NAME` is the text of a file of the data folder after the run (empty if absent).
`data.NAME...` names the JSON file NAME.json that the run left in its data folder
(`data.leaderboards.leaderboard_arena[0]`).
OP is one of == != < > <= >= contains lacks. VALUE is a number, true, false, null, a
"quoted text" (with JSON escapes), a [JSON list], a bare text, or `@T`: the same PATH on the report at
game time T (`expect currentmap != @11.0`: the floor changed since); `#` outside quotes
starts a comment. Without an `expect exit` line the run must exit with 0.
The game runs headless with a fresh data folder and --report (and a --report-at for
each expect-at time); the options of the file come after, so they may override.
"""
import json
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile

OPS = ["==", "!=", "<=", ">=", "<", ">", "contains", "lacks"]
STEP = re.compile(r"\.([A-Za-z_][A-Za-z0-9_]*)|\[(-?\d+)\]")


def parse_value(text):
    if re.fullmatch(r"@\d+(\.\d+)?", text):
        return Earlier(float(text[1:]))
    if text in ("true", "false"):
        return text == "true"
    if text == "null":
        return None
    if len(text) >= 2 and (text[0] == text[-1] == '"' or (text[0] == "[" and text[-1] == "]")):
        return json.loads(text)
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text


class Earlier:
    """A VALUE written `@T`: the expectation's path on the report at game time T."""

    def __init__(self, at):
        self.at = at


class Expectation:
    def __init__(self, number, line, at, path, op, value):
        self.number, self.line, self.at, self.path, self.op, self.value = number, line, at, path, op, value


def without_comment(line):
    """The line up to a `#` that stands outside double quotes."""
    quoted = escaped = False
    for i, ch in enumerate(line):
        if escaped:
            escaped = False
        elif ch == "\\" and quoted:
            escaped = True
        elif ch == '"':
            quoted = not quoted
        elif ch == "#" and not quoted:
            return line[:i]
    return line


class Run:
    def __init__(self):
        self.options, self.expects, self.lines = [], [], set()


def parse(path):
    runs, problems = [Run()], []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = without_comment(raw).strip()
            words = line.split()
            if not words:
                continue
            if words == ["run"]:
                runs.append(Run())
                continue
            current = runs[-1]
            current.lines.add(number)
            if words[0] == "options":
                current.options += shlex.split(line[len("options"):])
            elif words[0] in ("expect", "expect-at"):
                rest = line[len(words[0]):].strip()
                at = None
                if words[0] == "expect-at":
                    head, _, rest = rest.partition(" ")
                    try:
                        at = float(head)
                    except ValueError:
                        problems.append(f"{path}:{number}: expect-at needs a time first")
                        continue
                m = re.match(r"(\S+)\s+(==|!=|<=|>=|<|>|contains|lacks)\s+(.*)$", rest.strip())
                if not m:
                    problems.append(f"{path}:{number}: expected `PATH OP VALUE` with OP one of {' '.join(OPS)}")
                    continue
                if at is not None and m.group(1).startswith("file:"):
                    problems.append(f"{path}:{number}: a file of the data folder is read after the run only")
                    continue
                current.expects.append(Expectation(number, line, at, m.group(1), m.group(2),
                                                   parse_value(m.group(3).strip())))
    return runs, problems


def lookup(report, path):
    """The value at path, or raises KeyError with the step that is missing."""
    m = re.match(r"[A-Za-z_][A-Za-z0-9_-]*", path)
    if not m:
        raise KeyError(path)
    value = report[m.group(0)]
    rest = path[m.end():]
    while rest:
        step = STEP.match(rest)
        if not step:
            raise KeyError(rest)
        name, index = step.groups()
        if name == "length":
            value = len(value)
        elif name is not None:
            value = value[name]
        else:
            value = value[int(index)]
        rest = rest[step.end():]
    return value


def holds(actual, op, expected):
    if op == "contains":
        return isinstance(actual, (str, list)) and expected in actual
    if op == "lacks":
        return isinstance(actual, (str, list)) and expected not in actual
    if op in ("==", "!="):
        same = actual == expected
        if isinstance(actual, (int, float)) and isinstance(expected, (int, float)) and not isinstance(actual, bool):
            same = math.isclose(actual, expected, rel_tol=1e-6, abs_tol=1e-6)
        return same if op == "==" else not same
    if not isinstance(actual, (int, float)) or isinstance(actual, bool) or not isinstance(expected, (int, float)):
        return False
    return {"<": actual < expected, ">": actual > expected, "<=": actual <= expected, ">=": actual >= expected}[op]


def check(scenario, run_number, expects, run, args, data):
    """The failures of one run's expectations."""
    # The JSON files the run left in its data folder, by name: `data.leaderboards...`.
    saved = {}
    if os.path.isdir(data):
        for name in os.listdir(data):
            if name.endswith(".json"):
                try:
                    with open(os.path.join(data, name)) as f:
                        saved[name[:-5]] = json.load(f)
                except (OSError, ValueError):
                    pass
    reports = {}
    for line in run.stdout.splitlines():
        if line.startswith("{"):
            try:
                j = json.loads(line)
            except ValueError:
                continue
            reports[j.get("reportAt")] = j
    facts = {"exit": run.returncode, "output": run.stdout + run.stderr}
    if not any(e.path == "exit" for e in expects):
        expects.insert(0, Expectation(0, "expect exit == 0 (always, unless the file expects another)", None, "exit",
                                      "==", 0))

    def report_at(at):
        if at is None:
            return reports.get(None)
        return next((r for t, r in reports.items() if t is not None and math.isclose(t, at)), None)

    def value_at(at, path):
        """(value, found) of path on the report at game time at (None: the end)."""
        report = {"data": saved} if path.startswith("data.") else report_at(at)
        try:
            return (lookup(report, path), True) if report is not None else (None, False)
        except (KeyError, IndexError, TypeError):
            return None, False

    where = scenario if run_number is None else f"{scenario} (run {run_number})"

    def data_file(name):
        path = os.path.normpath(os.path.join(data, name))
        if not path.startswith(os.path.normpath(data) + os.sep) or not os.path.isfile(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    failures = []
    for e in expects:
        if e.path in facts:
            actual, found = facts[e.path], True
        elif e.path.startswith("file:"):
            actual, found = data_file(e.path[len("file:"):]), True
        else:
            actual, found = value_at(e.at, e.path)
        expected = e.value
        if found and isinstance(expected, Earlier):
            expected, found = value_at(expected.at, e.path)
        if not found:
            failures.append(f"{where}:{e.number}: {e.line}: no such value in the report")
        elif not holds(actual, e.op, expected):
            failures.append(f"{where}:{e.number}: {e.line}: got {json.dumps(actual)[:300]}")
    if failures:
        shown = [line if len(line) < 2000 else line[:2000] + " ..." for line in run.stdout.splitlines()]
        failures.append(f"--- {shlex.join(args)}\n--- output:\n" + "\n".join(shown) + "\n" + run.stderr[-4000:])
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, scenario = sys.argv[1], sys.argv[2]
    runs, problems = parse(scenario)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    with open(scenario, encoding="utf-8") as f:
        lines = f.read().split("\n")
    failures, count, failed = [], 0, 0
    with tempfile.TemporaryDirectory(prefix="rd-scenario-") as data:
        game_dir = os.path.join(data, "game")
        for k, r in enumerate(runs):
            if len(runs) > 1 and not r.lines:
                continue
            # Each run reads its own lines; the others stay as blank lines, so
            # the game's messages keep the file's line numbers.
            own = os.path.join(data, f"run{k}.txt") if len(runs) > 1 else scenario
            if len(runs) > 1:
                with open(own, "w", encoding="utf-8") as f:
                    f.write("\n".join(l if n in r.lines else "" for n, l in enumerate(lines, 1)))
            args = [binary, "--headless", "--data-dir", game_dir, "--input", own, "--report"]
            times = {e.at for e in r.expects if e.at is not None} | \
                {e.value.at for e in r.expects if isinstance(e.value, Earlier)}
            for t in sorted(times):
                args += ["--report-at", repr(t)]
            args += r.options
            run = subprocess.run(args, capture_output=True, text=True, timeout=600)
            found = check(scenario, k + 1 if len(runs) > 1 else None, r.expects, run, args, game_dir)
            failures += found
            failed += max(len(found) - 1, 0)  # less the run's output
            count += len(r.expects)
    name = os.path.basename(scenario)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        print(f"{name}: {failed} of {count} expectations failed", file=sys.stderr)
        return 1
    print(f"{name}: {count} expectations hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
