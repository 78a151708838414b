#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a fuzz build, one after the other, for an equal share
# of the given seconds; each starts from its committed corpus (fuzz/corpus/NAME)
# and what earlier runs found (BUILD/corpus/NAME). A crash, a failed check, a
# hang or a leak in any target fails the run; its input is kept as
# BUILD/NAME-crash-... and the end of its log is shown.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=${1:?build directory}
seconds=${2:?seconds in all}
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t targets < <(grep -v '^$' "$build/fuzz/targets.txt")
share=$((seconds / ${#targets[@]}))
((share < 1)) && share=1
echo "fuzzing ${#targets[@]} targets for $share s each"

status=0
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  mkdir -p "$work"
  seeds=()
  [[ -d $root/fuzz/corpus/$target ]] && seeds=("$root/fuzz/corpus/$target")
  log=$build/$target.log
  "$build/fuzz/$target" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" "$work" "${seeds[@]}" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  corp=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1)
  printf '%-20s %10s runs  %s  %s  exit %d\n' "$target" "${runs:-?}" "${cov:-cov: ?}" "${corp:-corp: ?}" "$rc"
  if ((rc != 0)); then
    status=1
    tail -n 40 "$log"
  fi
done
exit $status
