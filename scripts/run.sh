#!/usr/bin/env bash
# Sets up, builds and starts the telegram generator on the bundled sample launch. The launch is
# copied into build/sample_launch first: the generator writes its telegrams beside the launch,
# and the checked-in examples stay as they are.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
drosmin="$here/build/telegram/ui/drosmin"
work="$here/build/sample_launch"
mkdir -p "$work"
for file in "$here"/examples/launch/*.info "$here"/examples/launch/*.crd "$here"/examples/launch/*.tu; do
  cp -f "$file" "$work/"
done
sample=$(ls "$work"/*.info | head -n 1)
cd "$(dirname "$drosmin")"
exec "$drosmin" "$sample"
