#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark of a build (BUILD_DIR/bench/bench_*) and prints its figures.
# Usage: scripts/bench.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: scripts/bench.sh BUILD_DIR}
[ -d "$build/bench" ] || { echo "bench.sh: no $build/bench (configure with TEKIMO_BENCH=ON)" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

mapfile -t benches < <(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort)
[ ${#benches[@]} -gt 0 ] || { echo "bench.sh: no bench_* executables in $build/bench" >&2; exit 1; }

failed=()
for exe in "${benches[@]}"; do
  name=$(basename "$exe")
  echo "== $name"
  "$exe" || failed+=("$name")
  echo
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi
