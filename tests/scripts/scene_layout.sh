#!/usr/bin/env bash
# No piece of the hand-laid scenes stands on another's ground (a stall under a
# roof, a villager on a house): the scene generator checks every pair.
set -euo pipefail
python3 "$2/tools/scenes/build_scenes.py" --check
