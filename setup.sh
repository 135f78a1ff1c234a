#!/usr/bin/env bash
# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
cd "$(dirname "$0")"

# "./setup.sh --packages pkg..." installs only those packages (for the extra CI checks).
# "./setup.sh --program" builds the program alone: no tests, tools or benchmarks (run.sh).
only_packages=0
parts=ON
if [ "${1:-}" = --program ]; then
    shift
    parts=OFF
fi
if [ "${1:-}" = --packages ]; then
    shift
    only_packages=1
    packages=("$@")
else
    packages=(cmake g++ qt6-base-dev qt6-charts-dev libqt6sql6-sqlite libgl-dev mdbtools-dev libsqlite3-dev
          sqlite3 poppler-utils libxml2-utils clang-format fonts-dejavu-core fonts-liberation qt6-translations-l10n xvfb xauth desktop-file-utils appstream ccache locales)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installiere: ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

[ "$only_packages" = 0 ] || exit 0

# The tests run under the German locale, as the users do, and a second pass of the number
# and date tests under two others whose conventions differ again (C, and Turkish: its
# capital I has no dot).
wanted_locales=(de_DE.UTF-8 en_US.UTF-8 tr_TR.UTF-8)
have_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
generate=()
for l in "${wanted_locales[@]}"; do
    short=$(echo "$l" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    grep -qx "$short" <<<"$have_locales" || generate+=("$l")
done
if ((${#generate[@]})); then
    echo "Erzeuge Gebietsschemata: ${generate[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    for l in "${generate[@]}"; do
        grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    done
    "${as_root[@]}" locale-gen >/dev/null
fi

build_type=${BUILD_TYPE:-Release}
# ccache keeps rebuilds of unchanged files cheap across build folders and clones: paths
# inside the clone are hashed relative to it, so a fresh clone elsewhere finds them too.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${launcher[@]}" \
    -DBUILD_TESTING=$parts -DSPURWERK_TOOLS=$parts -DSPURWERK_BENCH=$parts ${CMAKE_EXTRA_ARGS:-}
cmake --build build -j"$(nproc)"
