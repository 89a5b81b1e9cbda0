#!/usr/bin/env bash
# Sets up, builds and starts the telegram generator on the bundled sample launch; with the
# argument "pelagor" starts the BUFR maker on it instead, with "vestrel" the archive viewer in
# its folder, with "korvane" the archive corrector with its open dialog in the launch's folder.
# The launch is copied into
# build/sample_launch first: the programs write their files beside the launch, and the
# checked-in examples stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-drosmin}
case "$program" in
  drosmin | pelagor | vestrel | korvane) ;;
  *) echo "usage: $0 [drosmin|pelagor|vestrel|korvane]" >&2; exit 2 ;;
esac
bash "$here/scripts/build.sh"
work="$here/build/sample_launch"
mkdir -p "$work"
for file in "$here"/examples/launch/*.info "$here"/examples/launch/*.crd "$here"/examples/launch/*.tu; do
  cp -f "$file" "$work/"
done
sample=$(ls "$work"/*.info | head -n 1)
if [ "$program" = pelagor ]; then
  pelagor="$here/build/bufr/ui/pelagor"
  cd "$(dirname "$pelagor")"
  exec "$pelagor" -I "$sample"
fi
if [ "$program" = korvane ]; then
  korvane="$here/build/corrector/ui/korvane"
  cd "$(dirname "$korvane")"
  exec "$korvane" "$work"
fi
if [ "$program" = vestrel ]; then
  # The viewer takes no arguments: its open dialog starts in the current folder.
  cd "$work"
  exec "$here/build/viewer/ui/vestrel"
fi
drosmin="$here/build/telegram/ui/drosmin"
cd "$(dirname "$drosmin")"
exec "$drosmin" "$sample"
