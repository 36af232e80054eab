#!/usr/bin/env bash
# Set up, build the release configuration and the sample disc, and run the game on it.
# Extra arguments go to the game (see: ./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVK_TESTS=OFF >/dev/null
cmake --build build/release
args=("$@")
has() { case " ${args[*]:-} " in *" $1 "*) return 0 ;; esac; return 1; }
# The defaults go in front, so the user's own options follow them (and a last option left without
# its value is reported as such).
defaults=()
has --disc || defaults+=(--disc build/release/disc)
shot=""
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || has --headless; then
  # Headless: a bounded run that writes its last frame, unless told otherwise.
  has --frames || defaults+=(--frames 400)
  if ! has --screenshot && ! has --help; then
    shot=build/release/last-frame.png
    defaults+=(--screenshot "$shot")
  fi
fi
[ -z "$shot" ] || rm -f "$shot"
status=0
build/release/bin/game "${defaults[@]}" "${args[@]}" || status=$?
if [ -n "$shot" ] && [ -f "$shot" ]; then echo "last frame written to $shot"; fi
exit "$status"
