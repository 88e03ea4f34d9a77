#!/usr/bin/env bash
# Kills a writer of the user defaults at random moments and checks every read afterwards.
# Usage: scripts/kill-test.sh [kills, default 1000]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target DefaultsKillTest
build/default/tools/DefaultsKillTest "$kills"
