#!/usr/bin/env bash
# Configures and builds into ./build (or $WM_BUILD_DIR): the targets named as
# arguments, or everything when none is named. With --configure first, it only
# configures and brings the build files up to date (CTest then knows every test).
set -euo pipefail
cd "$(dirname "$0")/.."
CONFIGURE_ONLY=0
if [ "${1:-}" = --configure ]; then
  CONFIGURE_ONLY=1
  shift
fi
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
if [ $CONFIGURE_ONLY = 1 ]; then
  # Ninja re-runs CMake only when a CMakeLists.txt changed; other generators always do.
  if [ -f "$BUILD_DIR/build.ninja" ]; then
    cmake --build "$BUILD_DIR" --target build.ninja >/dev/null
  else
    cmake -S . -B "$BUILD_DIR" >/dev/null
  fi
  exit 0
fi
TARGETS=()
[ $# -gt 0 ] && TARGETS=(--target "$@")
cmake --build "$BUILD_DIR" -j"${WM_JOBS:-$(nproc)}" "${TARGETS[@]}"
