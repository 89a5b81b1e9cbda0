#!/usr/bin/env bash
# Sets up and builds the suite (see build.sh), then runs every benchmark program once, each case
# for a short time, offscreen and in a scratch folder (a benchmark may write a log there).
# Extra arguments go to every program, e.g. --benchmark_min_time=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
find "$here/build" -name '*bench*' -type f -executable | sort | while read -r program; do
  echo "== ${program#"$here/build/"}"
  (cd "$scratch" && "$program" --benchmark_min_time=0.1 "$@")
done
