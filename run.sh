#!/usr/bin/env bash
# Installs what is missing, builds the program (release, in build/; no tests, tools or
# benchmarks) and starts Spurwerk.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh --program
exec ./build/src/app/spurwerk "$@"
