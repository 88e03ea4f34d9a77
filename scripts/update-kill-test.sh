#!/usr/bin/env bash
# Kills the built program at random moments of a large update's download, unpack and swap, and
# checks after every kill that a whole bundle that starts stands in its place, with at most one
# update folder beside it.
# Usage: scripts/update-kill-test.sh [kills, default 40]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-40}"
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target velmora_tests velmora
VELMORA_UPDATE_KILLS="$kills" build/default/tests/velmora_tests --gtest_also_run_disabled_tests \
  --gtest_filter='UpdateProgramTest.DISABLED_KillsAtRandomMomentsOfALargeUpdateLeaveAWholeBundleThatStarts'
