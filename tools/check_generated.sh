#!/usr/bin/env bash
# Re-runs the generators of committed content (the scene generator, the art build and
# the sound build: about 2 s of the three on two cores)
# and fails when their output differs from what is committed: generated files are
# changed through their generator, never by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/scenes/build_scenes.py
python3 tools/scenes/build_trade_windows.py
python3 tools/scenes/build_windows.py
python3 tools/scenes/build_skin_windows.py
python3 tools/art/build.py >/dev/null
python3 tools/audio/build.py >/dev/null
outputs=(content/scenes content/templates content/textures tools/art/manifest.txt content/sounds content/music
  tools/audio/manifest.txt docs/sound.md)
changed=$(git status --porcelain -- "${outputs[@]}")
# Pictures on disk that the art build no longer makes.
stale=$(comm -23 <(cd content/textures && find . -name '*.png' | sed 's|^\./||; s|\.png$||' | sort) \
                 <(sort tools/art/manifest.txt))
stale+=$(comm -23 <(cd content && find sounds music -name '*.wav' | sed 's|\.wav$||' | sort) \
                  <(sort tools/audio/manifest.txt) | sed 's/^/sound /')
if [ -n "$changed" ] || [ -n "$stale" ]; then
  echo "check_generated: generated content differs from its generators:" >&2
  [ -n "$changed" ] && echo "$changed" >&2
  [ -n "$stale" ] && echo "$stale" | sed 's/^/   not made by tools\/art or tools\/audio: /' >&2
  echo "run the generators (tools/scenes/build_scenes.py, build_trade_windows.py, build_windows.py, build_skin_windows.py," \
    "tools/art/build.py, tools/audio/build.py with python3), then commit" >&2
  exit 1
fi
echo "check_generated: scenes, pictures and sounds match their generators"
