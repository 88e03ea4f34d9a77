#!/usr/bin/env bash
# Makes every picture the README shows with the README's own commands, in a temporary folder, and
# compares each with its file in docs/ byte for byte. A picture that the README shows and no
# command makes fails the check too.
# Usage: scripts/check-pictures.sh PROGRAM TOOLS   (the built velmora and the folder of the tools)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
program=$(realpath "$1")
tools=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made="$work/made"
mkdir "$made"

# The program in a fresh home, as scripts/run.sh runs it; its output is shown only on a failure.
velmora() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  if ! "$program" --home "$home" "$@" >"$work/said" 2>&1; then
    cat "$work/said"
    echo "check-pictures: velmora $* failed" >&2
    exit 1
  fi
}

# The screen and the status menu.
printf 'permission on\nwait 1s\nclick Done\ntap option\n' | velmora --png "$work/first-level.png"
cp "$work/first-level.png" "$made/example-excel-first-level.png"
echo "open menu" | velmora --png "$work/off.png"
cp "$work/off-menu-bar.png" "$made/status-menu-permission-off.png"
printf 'permission on\nwait 1s\nopen menu\n' | velmora --png "$work/on.png"
cp "$work/on-menu-bar.png" "$made/status-menu-letters.png"

# The picture tools.
"$tools/BadgesExample" "$made/badges-example.png"
"$tools/FeedbackFormPictures" "$made"
"$tools/WelcomeWindowPictures" "$made"
"$tools/QuitQuestionPictures" "$made"

# The settings script saves into docs/ of the folder it runs in: here, a folder of its own.
mkdir -p "$work/settings/docs"
(cd "$work/settings" && velmora --script "$source/examples/settings-pictures.txt")
cp "$work"/settings/docs/*.png "$made/"

differ=0
shown=$(grep -o '](docs/[^)]*\.png)' README.md | sed 's/^](docs\///; s/)$//' | sort -u)
for picture in $shown; do
  if [ ! -f "$made/$picture" ]; then
    echo "docs/$picture: the README shows it, but none of its commands made it"
    differ=1
  elif ! cmp "$made/$picture" "docs/$picture"; then
    echo "docs/$picture is not the picture its README command makes"
    differ=1
  fi
done
if [ "$differ" -ne 0 ]; then
  exit 1
fi
echo "$(echo "$shown" | wc -l) README pictures made and equal to docs/"
