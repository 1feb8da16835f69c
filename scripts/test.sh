#!/usr/bin/env bash
# Installs the dependencies, then builds and runs the whole test suite twice:
# a normal build, and one with AddressSanitizer and UndefinedBehaviorSanitizer.
# GUI and OpenGL tests run on a virtual X display (Xvfb, Mesa llvmpipe).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || { echo "dependency installation failed"; exit 1; }

jobs=$(nproc 2>/dev/null || echo 4)
xvfb=(xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX")

status=0
summaries=()

run_suite() {
  local dir=$1; shift
  echo "== Configuring $dir =="
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_WERROR=ON "$@" || { summaries+=("$dir: configuration failed"); return 1; }
  echo "== Building $dir =="
  cmake --build "$dir" -j "$jobs" || { summaries+=("$dir: build failed"); return 1; }
  echo "== Testing $dir =="
  local log="$dir/ctest.log"
  "${xvfb[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summaries+=("$dir: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1)")
  return "$rc"
}

failed_summary=""
for suite in build build-asan; do
  extra=()
  [ "$suite" = build-asan ] && extra=(-DVEXAR_SANITIZE=ON)
  if ! run_suite "$suite" "${extra[@]}"; then
    status=1
    [ -n "$failed_summary" ] || failed_summary="${summaries[-1]}"
  fi
done

echo
echo "== Summary =="
printf '%s\n' "${summaries[@]}"
# CTest's summary line closes the output: the first failing suite's, else the last one's.
last="${failed_summary:-${summaries[-1]:-no tests ran}}"
echo "${last#*: }"
exit "$status"
