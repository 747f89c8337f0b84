#!/usr/bin/env bash
# Builds KARO (optimised) and launches the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target karo
exec ./build/karo
