#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real editor under Xvfb on a file and saves what a user sees:
#   screenshots/main.png, view-menu.png, about.png, find.png and replace.png, and the main window
#   again as docs/screenshot.png, the picture that the README and the metainfo show
# Usage: scripts/screenshot.sh BUILD_DIR FILE
set -euo pipefail
build=${1:-build}
file=${2:-samples/sample.gxt}
out=screenshots
mkdir -p "$out"
program=$(realpath "$build/src/app/tekimo")
file=$(realpath "$file")
out=$(realpath "$out")

# The program keeps its settings beside itself: run a copy in a scratch folder so
# that no stored placement changes what the pictures show.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/tekimo"

export scratch file out
xvfb-run -a -s "-screen 0 1024x720x24" bash -c '
  set -euo pipefail
  export XDG_RUNTIME_DIR="$scratch/xdg"; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  "$scratch/tekimo" "$file" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(xdotool search --sync --onlyvisible --name "Tekimo" | head -n 1)
  sleep 1.5
  shot() { import -window root -crop 840x660+0+0 +repage "$out/$1"; }
  xdotool mousemove --window "$win" 60 140 click 1
  sleep 0.5
  shot main.png
  import -window "$win" "$out/window.png"
  xdotool key --window "$win" alt+v
  sleep 0.8
  shot view-menu.png
  xdotool key Escape
  sleep 0.3
  # The tool bar'"'"'s button: without a window manager the menu'"'"'s keys do not always reach it.
  xdotool mousemove --window "$win" 114 34 click 1
  sleep 1
  shot about.png
  xdotool key Escape
  sleep 0.3
  xdotool mousemove --window "$win" 60 104 click 1
  sleep 0.3
  xdotool key --window "$win" ctrl+f
  sleep 0.8
  sleep 0.8
  shot find.png
  xdotool key Escape
  sleep 0.3
  # Keys typed in the find dialog stay there: back to the list first.
  xdotool mousemove --window "$win" 60 104 click 1
  sleep 0.3
  xdotool key --window "$win" ctrl+h
  sleep 0.8
  xdotool key ctrl+a
  xdotool type --delay 50 "~r~"
  xdotool key Tab ctrl+a
  xdotool type --delay 50 "~g~"
  sleep 0.5
  shot replace.png
  xdotool key Escape
  sleep 0.3
'
mkdir -p docs
mv "$out/window.png" docs/screenshot.png
echo "screenshots: docs/screenshot.png $out/main.png $out/view-menu.png $out/about.png $out/find.png $out/replace.png"
