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
has --disc || args+=(--disc build/release/disc)
shot=""
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || has --headless; then
  # Headless: a bounded run that writes its last frame, unless told otherwise.
  has --frames || args+=(--frames 400)
  if ! has --screenshot && ! has --help; then
    shot=build/release/last-frame.png
    args+=(--screenshot "$shot")
  fi
fi
build/release/bin/game "${args[@]}"
if [ -n "$shot" ] && [ -f "$shot" ]; then echo "last frame written to $shot"; fi
