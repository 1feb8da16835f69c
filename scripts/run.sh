#!/usr/bin/env bash
# Installs the dependencies, builds both programs and runs them:
# calimark writes an example target, vexarview opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVEXAR_BUILD_TESTS=OFF
cmake --build build-release -j "$(nproc 2>/dev/null || echo 4)"

mkdir -p out
./build-release/targetgen/calimark checkerboard 2.5 0 9 6 1 out/checkerboard.ps
echo "Wrote out/checkerboard.ps"

# vexarview runs until its window is closed. Without a display it runs on a
# virtual one (Xvfb, Mesa llvmpipe); stop it there with Ctrl-C.
if [ -n "${DISPLAY:-}" ]; then
  ./build-release/planner/vexarview
else
  echo "No DISPLAY: starting vexarview on a virtual X display (Ctrl-C ends it)."
  xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" ./build-release/planner/vexarview
fi
