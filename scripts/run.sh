#!/usr/bin/env bash
# Builds KARO (optimised): the editor and karo-export beside it, then
# launches the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target karo karo-export
exec ./build/karo
