#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velmora needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev nlohmann-json3-dev libasio-dev
  libcurl4-openssl-dev libplist-dev libplist++-dev
  libcairo2-dev libpango1.0-dev
  libcpp-httplib-dev openssl ca-certificates fonts-dejavu-core
  libpugixml-dev libarchive-dev libssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
