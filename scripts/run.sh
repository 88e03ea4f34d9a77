#!/usr/bin/env bash
# Builds Velmora and runs it on its built-in example desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
# Only the program and its bundle: the tests, benchmarks and tools are not needed to run it.
cmake --build --preset default --target velmora
# Without arguments: a first launch, the permission given, a sequence in Excel, the status menu
# and quitting.
if [ "$#" -eq 0 ]; then
  set -- --script examples/whole-application.txt
fi
# Each run is a first launch in a home of its own, unless one is given: the user's own settings
# and login items are left alone.
case " $* " in
  *" --home "*) ;;
  *)
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    set -- --home "$home" "$@"
    ;;
esac
build/default/Velmora.app/Contents/MacOS/velmora "$@"
