#!/usr/bin/env bash
# A crash leaves a report in the data folder: why, the options and the input so
# far (a valid input file that replays the run) and a backtrace; the next start
# names it to the player, once. Each way of failing in turn: a fatal signal, an
# abort, an uncaught exception.
# Usage: crash_report.sh BUILD_DIR SOURCE_DIR
set -u
BUILD_DIR=${1:?build dir}
BIN="$BUILD_DIR/runedeep"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "crash_report: $*" >&2; exit 1; }
# A sanitizer's own report of the fault is expected here, not a finding.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

for how in "segv:SIGSEGV" "abort:SIGABRT" "throw:uncaught exception: a test aid threw"; do
  aid=${how%%:*}
  why=${how#*:}
  DATA="$TMP/$aid"
  cat > "$TMP/in-$aid.txt" <<IN
3.0 axis Horizontal 1
3.5 axis Horizontal 0
3.6 use
4.0 crash $aid
IN
  "$BIN" --headless --data-dir "$DATA" --seed 3 --play new --input "$TMP/in-$aid.txt" --seconds 8 \
    > "$TMP/out-$aid.txt" 2>&1 && fail "$aid: the run did not fail"
  reports=("$DATA"/crash-*.txt)
  [ ${#reports[@]} -eq 1 ] && [ -f "${reports[0]}" ] || fail "$aid: no single crash report in $DATA"
  report=${reports[0]}
  grep -q "^# Runedeep stopped: .*$why" "$report" || fail "$aid: the report does not say why: $(head -1 "$report")"
  grep -q "^options --seed 3 " "$report" || fail "$aid: the report lacks the seed and options"
  grep -q "^3.000 axis Horizontal 1$" "$report" || fail "$aid: the report lacks the stick's input"
  grep -q "^3.600 use$" "$report" || fail "$aid: the report lacks the use button"
  grep -q "^[0-9.]* press MainMenu/buttons/newgame$" "$report" || fail "$aid: the report lacks the new game"
  grep -q "^# Backtrace" "$report" || fail "$aid: the report lacks a backtrace"
  grep -q "crash report was written to $report" "$TMP/out-$aid.txt" || fail "$aid: the console was not told"

  # The report is an input file (with its own seed): it replays the run up to the fault.
  "$BIN" --headless --data-dir "$TMP/replay-$aid" --input "$report" --seconds 3.9 \
    > "$TMP/replay-$aid.txt" 2>&1 || fail "$aid: the report does not replay: $(cat "$TMP/replay-$aid.txt")"

  # The next start tells of it, the one after does not.
  "$BIN" --headless --data-dir "$DATA" --seed 3 --seconds 1 > "$TMP/next-$aid.txt" 2>&1 || fail "$aid: next start failed"
  grep -q "The game stopped unexpectedly last time.*$report" "$TMP/next-$aid.txt" || fail "$aid: next start did not tell"
  "$BIN" --headless --data-dir "$DATA" --seed 3 --seconds 1 > "$TMP/again-$aid.txt" 2>&1 || fail "$aid: third start failed"
  grep -q "stopped unexpectedly" "$TMP/again-$aid.txt" && fail "$aid: told twice"
done
echo "crash_report: the three ways of failing each left a report that replays"
