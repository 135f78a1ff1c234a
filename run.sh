#!/usr/bin/env bash
# Installs what is missing, builds a release build in build/ and starts Spurwerk.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
exec ./build/src/app/spurwerk "$@"
