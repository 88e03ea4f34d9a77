#!/usr/bin/env bash
# The picture check runs what the README says, not a copy of it: in a small repository of one
# picture, it passes as the README names it (no arguments, the build in build/default), and fails
# once the README's command for the picture changes.
# Usage: tests/check-pictures-test.sh BUILD   (the build folder holding the program and tools)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scripts" "$work/docs" "$work/build"
cp "$source/scripts/check-pictures.sh" "$work/scripts/"
ln -s "$source/examples" "$work/examples"
ln -s "$build" "$work/build/default"
cp "$source/docs/status-menu-letters.png" "$work/docs/"

readme_with() {
  cat >"$work/README.md" <<README
# The status menu

    printf '$1' | scripts/run.sh --png /tmp/on.png
    cp /tmp/on-menu-bar.png docs/status-menu-letters.png

![The status menu with the letters on](docs/status-menu-letters.png)
README
}

readme_with 'permission on\nwait 1s\nopen menu\n'
if ! "$work/scripts/check-pictures.sh" >"$work/said" 2>&1; then
  cat "$work/said"
  echo "FAIL: the README's own command, run as the README names the check"
  exit 1
fi
grep -q '^1 README pictures made by 2 README commands' "$work/said" || {
  cat "$work/said"
  echo "FAIL: the check did not say it made the picture with the README's two commands"
  exit 1
}

readme_with 'open menu\n'
if "$work/scripts/check-pictures.sh" >"$work/said" 2>&1; then
  cat "$work/said"
  echo "FAIL: a README command that makes another picture passed"
  exit 1
fi
grep -q 'docs/status-menu-letters.png is not the picture its README command makes' "$work/said" || {
  cat "$work/said"
  echo "FAIL: the check did not name the picture that changed"
  exit 1
}

# After scripts/run.sh alone the program is built and the tools are not: the check says what to
# build instead of failing on the first tool.
mkdir -p "$work/thin/tools" "$work/thin/Velmora.app/Contents/MacOS"
ln -s "$build/Velmora.app/Contents/MacOS/velmora" "$work/thin/Velmora.app/Contents/MacOS/velmora"
cat >"$work/README.md" <<README
# The badges

    build/default/tools/BadgesExample docs/badges-example.png

![Badges](docs/badges-example.png)
README
status=0
"$work/scripts/check-pictures.sh" "$work/thin/Velmora.app/Contents/MacOS/velmora" "$work/thin/tools" \
  >"$work/said" 2>&1 || status=$?
if [ "$status" -ne 2 ] ||
  ! grep -q "^check-pictures: $work/thin/tools/BadgesExample is not there; build first (cmake --build --preset default)$" "$work/said"; then
  cat "$work/said"
  echo "FAIL: a build without the tools did not say what to build first (status $status)"
  exit 1
fi

echo "the picture check runs the README's own commands"
