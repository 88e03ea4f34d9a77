#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
# Usage: scripts/test.sh [preset]   (default: "default"; "sanitize" adds ASan and UBSan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
