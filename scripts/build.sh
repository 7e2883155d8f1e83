#!/usr/bin/env bash
# Configures and builds into ./build (or $WM_BUILD_DIR): the targets named as
# arguments, or everything when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${WM_BUILD_DIR:-build}
export CCACHE_BASEDIR="$PWD"
# Worktrees of one repository share cached objects.
export CCACHE_NOHASHDIR=1
GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)
# WM_SANITIZE=1: AddressSanitizer and UndefinedBehaviorSanitizer (give it a build
# folder of its own).
SANITIZE=OFF
[ "${WM_SANITIZE:-0}" = 1 ] && SANITIZE=ON
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=${WM_BUILD_TYPE:-RelWithDebInfo} -DWM_SANITIZE=$SANITIZE
elif [ -n "${WM_SANITIZE:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -DWM_SANITIZE=$SANITIZE >/dev/null
fi
TARGETS=()
[ $# -gt 0 ] && TARGETS=(--target "$@")
cmake --build "$BUILD_DIR" -j"${WM_JOBS:-$(nproc)}" "${TARGETS[@]}"
