#!/usr/bin/env bash
# Sets up, builds and starts the telegram generator on the bundled sample launch.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
drosmin="$here/build/telegram/ui/drosmin"
if [ ! -x "$drosmin" ]; then
  echo "The telegram generator's window is not built yet; the suite is set up and built."
  exit 0
fi
sample=$(ls "$here"/examples/launch/*.info | head -n 1)
cd "$(dirname "$drosmin")"
exec "$drosmin" "$sample"
