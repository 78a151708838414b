#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The soak test: the real editor under Xvfb, on a copy of a file, takes random keys,
# typed texts and clicks as real input events (XTEST, through xdotool), with saves
# (Ctrl+S) in between. Every message box is answered at random, every file dialog
# closed. It must not crash, and every file it writes must read back
# (tekimo-cli info). The menu's exit can be hit: a clean exit is counted and the
# program started again.
#
# Usage: scripts/soak.sh BUILD_DIR FILE SECONDS [SEED]
# Leaves BUILD_DIR/soak/: the program's output (tekimo.log), the run's own log
# (soak.log) and any file that did not read back (bad-*.gxt).
set -uo pipefail

build=${1:-build}
file=${2:-samples/sample.gxt}
seconds=${3:-600}
seed=${4:-$((RANDOM * 32768 + RANDOM))}

if [[ -z ${TEKIMO_SOAK_ON_DISPLAY:-} ]]; then
  out=$(realpath -m "$build/soak")
  rm -rf "$out"
  mkdir -p "$out/run"
  cp "$build/src/app/tekimo" "$out/run/tekimo"  # its settings file goes beside it
  cp "$file" "$out/run/work.gxt"
  cp "$build/src/cli/tekimo-cli" "$out/tekimo-cli"  # a rebuild meanwhile cannot touch the copies
  export TEKIMO_SOAK_ON_DISPLAY=1 TEKIMO_SOAK_OUT=$out
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$build" "$file" "$seconds" "$seed"
fi

out=$TEKIMO_SOAK_OUT
[[ -n ${TEKIMO_SOAK_TRACE:-} ]] && PS4='+ $EPOCHREALTIME ' && set -x
run=$out/run
cli=$out/tekimo-cli
export XDG_RUNTIME_DIR=$run/xdg HOME=$run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cd "$run" || exit 1
RANDOM=$seed

log() { echo "$*" >>"$out/soak.log"; }
pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }

keys=(a b c e k n r s t x y z A B K N Z 0 1 5 9 space comma period minus equal bracketleft bracketright
  numbersign less greater asciitilde backslash grave apostrophe semicolon
  Up Down Left Right Home End Prior Next Tab ISO_Left_Tab Return KP_Enter Escape BackSpace Delete F2 F3 F10
  Insert Menu shift+Down shift+Up shift+End ctrl+a ctrl+c ctrl+x ctrl+v ctrl+z ctrl+y ctrl+f ctrl+o
  ctrl+Home ctrl+End alt+f alt+e alt+v alt+h alt+j alt+n alt+y)
# Katakana as an input method commits it, and characters that code page 932 cannot hold.
texts=("アイウ" "ミッション" "ｶﾀｶﾅ" "完了！" "〜①" "é" "€" "😀" "~r~" "~k~~PED_FIREWEAPON~")
answers=(Return Escape space Tab y n)

pid=0
main=0
events=0 keys_sent=0 clicks=0 typed=0 saves=0 reads=0 exits=0 boxes=0 dialogs=0
declare -A seen

start_program() {
  ./tekimo work.gxt >>"$out/tekimo.log" 2>&1 &
  pid=$!
  main=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "Tekimo" | head -n 1)
  [[ -n $main ]] || { log "the window did not show"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$main")"
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
  sleep 0.5
}

# Reads back every .gxt file in the folder that changed since it was last read.
check_files() {
  local f sig
  # The backups the save option keeps must read back as well as the files saved.
  for f in "$run"/*.gxt "$run"/*.gxt.bak; do
    [[ -e $f ]] || continue
    sig=$(stat -c '%i %s %y' "$f")
    [[ ${seen[$f]:-} == "$sig" ]] && continue
    seen[$f]=$sig
    if "$cli" info "$f" >/dev/null 2>>"$out/cli.log"; then
      reads=$((reads + 1))
    else
      cp "$f" "$out/bad-$reads-$(basename "$f")"
      log "FAIL: $(basename "$f") does not read back: $(tail -n 1 "$out/cli.log")"
      failed=1
    fi
  done
}

# Answers the boxes and closes the file dialogs that are open.
handle_windows() {
  local w name
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ $w == "$main" ]] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case $name in
      開く | 名前を付けて保存)
        dialogs=$((dialogs + 1))
        xdotool windowfocus "$w" key Escape 2>/dev/null
        ;;
      Tekimo)
        boxes=$((boxes + 1))
        xdotool windowfocus "$w" key "$(pick "${answers[@]}")" 2>/dev/null
        ;;
    esac
  done
}

# False once the program has gone; a clean exit starts it again, a crash fails.
alive() {
  ((pid > 0)) && kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid"
  local rc=$?
  check_files
  if ((rc != 0)); then
    log "FAIL: the program ended with status $rc after $events events"
    failed=1
    return 1
  fi
  exits=$((exits + 1))
  log "clean exit after $events events; starting again"
  start_program
}

random_event() {
  local r=$((RANDOM % 100)) x y b
  if ((r < 55)); then
    xdotool key --delay 5 "$(pick "${keys[@]}")"
    keys_sent=$((keys_sent + 1))
  elif ((r < 60)); then
    xdotool type --delay 5 "$(pick "${texts[@]}")"
    typed=$((typed + 1))
  else
    x=$((wx + RANDOM % ww)) y=$((wy + RANDOM % wh))
    # Press and release rather than click, which waits a tenth of a second.
    case $((RANDOM % 8)) in
      0) xdotool mousemove "$x" "$y" mousedown 1 mouseup 1 mousedown 1 mouseup 1 ;;
      1) xdotool mousemove "$x" "$y" mousedown 3 mouseup 3 ;;
      2) b=$(pick 4 5) && xdotool mousemove "$x" "$y" mousedown "$b" mouseup "$b" ;;
      *) xdotool mousemove "$x" "$y" mousedown 1 mouseup 1 ;;
    esac
    clicks=$((clicks + 1))
  fi
  events=$((events + 1))
}

failed=0
log "seed $seed, $seconds s, file $file"
check_files
reads=0
start_program || failed=1
end=$((SECONDS + seconds))
while ((failed == 0 && SECONDS < end)); do
  random_event
  sleep 0.01
  alive || break
  handle_windows
  if ((RANDOM % 25 == 0)); then
    xdotool key ctrl+s
    saves=$((saves + 1))
    sleep 0.3
    alive || break
    handle_windows
    check_files
  fi
done

if ((failed == 0)) && alive; then
  xdotool key ctrl+s
  sleep 0.5
  handle_windows
fi
if ((pid > 0)) && kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null
fi
check_files

left=$(find "$run" -maxdepth 1 -type f ! -name '*.gxt' ! -name '*.gxt.bak' ! -name tekimo ! -name '*.ini' | wc -l)
summary="soak: seed $seed, $SECONDS s, $events events ($keys_sent keys, $typed texts typed, $clicks clicks),"
summary+=" $saves saves asked, $reads written files read back, $boxes boxes answered, $dialogs file dialogs closed,"
summary+=" $exits clean exits, $left stray files"
log "$summary"
cat "$out/soak.log"
if ((failed != 0)); then
  echo "--- the program's last output:"
  tail -n 20 "$out/tekimo.log"
  exit 1
fi
