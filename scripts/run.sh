#!/usr/bin/env bash
# Builds Velmora and runs it on its built-in example desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ ! -x build/default/src/velmora ]; then
  echo "The velmora program is not built yet."
  exit 1
fi
exec build/default/src/velmora "$@"
