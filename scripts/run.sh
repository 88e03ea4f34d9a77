#!/usr/bin/env bash
# Builds Velmora and runs it on its built-in example desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
# Without arguments: the example script, Home > Auto-sum > Sum in Excel.
if [ "$#" -eq 0 ]; then
  set -- --script examples/home-autosum-sum.txt
fi
exec build/default/Velmora.app/Contents/MacOS/velmora "$@"
