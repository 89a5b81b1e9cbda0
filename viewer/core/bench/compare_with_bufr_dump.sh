#!/usr/bin/env bash
# Decodes the 9000-level message of the decoding benchmark with the viewer's decode program
# and with ecCodes' bufr_dump -jf, each as a whole process, and prints wall time, CPU time and
# peak memory of both. Usage: compare_with_bufr_dump.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/viewer/core/vestrel_bufr_decode_bench" --write "$work/levels9000.bin"
echo "message: $(stat -c %s "$work/levels9000.bin") octets"
measure() {
    local name=$1
    shift
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" > "$work/out" 2> /dev/null
        cat "$work/time"
    done | sort -n | head -1 | while read -r wall user sys kib; do
        printf '%-14s wall %6.3f s  cpu %6.3f s  peak %7d KiB  output %d octets\n' \
            "$name" "$wall" "$(echo "$user + $sys" | bc)" "$kib" "$(stat -c %s "$work/out")"
    done
}
measure vestrel_decode "$build/viewer/core/vestrel_decode" "$work/levels9000.bin"
measure "bufr_dump -jf" bufr_dump -jf "$work/levels9000.bin"
