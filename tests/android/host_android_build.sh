#!/usr/bin/env bash
# Builds libpilo.so the way the Android app does, as near as this machine allows: clang
# with LLVM's libc++ (Debian's libc++-16-dev, older than the NDK's, so a standard-library
# feature the NDK lacks fails here too), every C++ library it needs built from source
# archives through android/cmake/android_deps.cmake, statically, and only pilo_jni and
# what it links. The archives come from WORK/pins.cmake (debian_source_archives.sh).
# Usage: host_android_build.sh SOURCE_DIR WORK
set -euo pipefail
src=$(realpath "$1")
work=$(realpath -m "$2")
build=$work/build
jobs=$(nproc)
if [ "$jobs" -gt 6 ]; then jobs=6; fi
for tool in clang-16 clang++-16; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
done
cmake -S "$src" -B "$build" -G Ninja -C "$work/pins.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++ \
  -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$src/android/cmake/android_deps.cmake" \
  -DPILO_DEPS_FROM_SOURCE=ON -DPILO_WERROR=ON \
  -DPILO_BUILD_TESTS=OFF -DPILO_BUILD_SDL=OFF -DPILO_BUILD_TOOLS=OFF \
  -DPILO_BUILD_JAVA_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log"; echo "configure failed: $work/configure.log" >&2; exit 1; }
cmake --build "$build" --target pilo_jni -j "$jobs" >"$work/build.log" 2>&1 ||
  { grep -A20 -m3 "^FAILED:" "$work/build.log" | head -n 120; echo "build failed: $work/build.log" >&2; exit 1; }
lib=$build/src/host/jni/libpilo.so
[ -f "$lib" ] || { echo "no $lib" >&2; exit 1; }
echo "built $lib with clang-16, libc++ and the dependency provider"
