#!/usr/bin/env bash
# Runs the README's picture commands as the README writes them, in a temporary folder, and
# compares each picture the README shows with its file in docs/ byte for byte. A picture that the
# README shows and no command makes fails the check too.
#
# The picture commands are the README's command lines (indented four spaces) that run the program
# or a tool, or copy a file, and that save a picture: with --png, into docs, or through a pictures
# script. Each runs in a folder whose docs/ is where the made pictures go, with three changes:
# "scripts/run.sh" runs the built program in a fresh home, as run.sh does once it has built it;
# "build/default/" is the build folder holding PROGRAM and TOOLS; /tmp/ is a temporary folder; and
# the optional arguments in brackets are left out.
#
# Usage: scripts/check-pictures.sh [PROGRAM TOOLS]
#   PROGRAM  the built velmora (default build/default/Velmora.app/Contents/MacOS/velmora)
#   TOOLS    the folder of the picture tools (default build/default/tools)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

case $# in
  0) set -- build/default/Velmora.app/Contents/MacOS/velmora build/default/tools ;;
  2) ;;
  *)
    echo "usage: scripts/check-pictures.sh [PROGRAM TOOLS]" >&2
    exit 2
    ;;
esac
for built in "$1" "$2"; do
  if [ ! -e "$built" ]; then
    echo "check-pictures: $built is not there; build first (cmake --build --preset default)" >&2
    exit 2
  fi
done
program=$(realpath "$1")
tools=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
made="$work/made"
mkdir "$made" "$work/tmp" "$work/run"
ln -s "$made" "$work/run/docs"
ln -s "$source/examples" "$work/run/examples"

# What scripts/run.sh does once the program is built: a run in a home of its own.
run_program() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  "$program" --home "$home" "$@"
}

commands=$(sed -n 's/^    //p' README.md |
  grep -E '^(cp |scripts/run\.sh|.*\| *scripts/run\.sh|build/default/)' |
  grep -E -- '--png|(^| )docs(/|$| )|-pictures\.txt' || true)
if [ -z "$commands" ]; then
  echo "check-pictures: the README has no picture commands" >&2
  exit 1
fi

# A build of the program alone (scripts/run.sh) has no tools: say what to build before running any.
for tool in $(grep -oE 'build/default/tools/[A-Za-z0-9_]+' <<<"$commands" | sort -u); do
  if [ ! -x "$tools/${tool#build/default/tools/}" ]; then
    echo "check-pictures: $2/${tool#build/default/tools/} is not there; build first (cmake --build --preset default)" >&2
    exit 2
  fi
done

while IFS= read -r command; do
  runnable=$(printf '%s\n' "$command" | sed -E \
    -e 's# \[[^]]*\]##g' \
    -e 's#scripts/run\.sh#run_program#g' \
    -e 's#build/default/Velmora\.app/Contents/MacOS/velmora#"$program"#g' \
    -e 's#build/default/tools/#"$tools"/#g' \
    -e 's#/tmp/#"$work"/tmp/#g')
  # The output is shown only on a failure.
  if ! (cd "$work/run" && export TMPDIR="$work" && eval "$runnable") >"$work/said" 2>&1; then
    cat "$work/said"
    echo "check-pictures: the README's command failed: $command" >&2
    exit 1
  fi
done <<<"$commands"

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
echo "$(echo "$shown" | wc -l) README pictures made by $(echo "$commands" | wc -l) README commands and equal to docs/"
