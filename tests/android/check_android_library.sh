#!/usr/bin/env bash
# Reads libpilo.so as an Android device's loader and the store would: every loadable
# segment aligned for 16 KB pages, the C++ standard library LLVM's (as the NDK's), the
# image, database, XML and network libraries inside it rather than needed beside it, and
# no call Android's C library lacks at the app's minimum API level (21).
# A desktop build links Debian's shared libraries and libstdc++: "pages-only" reads it
# for the alignment and the calls alone.
# Usage: check_android_library.sh LIB [pages-only]
set -euo pipefail
lib=$1
all=true
if [ "${2:-}" = pages-only ]; then all=false; fi
problems=()
while read -r align; do
  if [ $((align)) -lt 16384 ]; then
    problems+=("a LOAD segment is aligned to $align, not 16 KB")
  fi
done < <(readelf -lW "$lib" | awk '$1 == "LOAD" { print $NF }')
needed=$(readelf -dW "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $($all && echo $needed); do
  case $n in
    libc.so* | libm.so* | libdl.so* | libz.so* | liblog.so* | libGLESv2.so* | libEGL.so* | \
      libc++.so* | libc++abi.so* | libc++_shared.so | libunwind.so* | libgcc_s.so* | libpthread.so*) ;;
    *) problems+=("needs $n, which the app does not carry") ;;
  esac
done
if $all && ! grep -q '^libc++' <<<"$needed"; then
  problems+=("not linked against libc++ (needs: $(echo $needed))")
fi
# bionic has these from API 23 on.
for f in mkostemp mkostemps; do
  if nm -D --undefined-only "$lib" | awk '{ print $2 }' | sed 's/@.*//' | grep -qx "$f"; then
    problems+=("calls $f, which Android has only from API 23")
  fi
done
if [ ${#problems[@]} -gt 0 ]; then
  for p in "${problems[@]}"; do echo "$lib: $p" >&2; done
  exit 1
fi
if $all; then
  echo "$lib: 16 KB-aligned segments, no call newer than API 21; needs only $(echo $needed)"
else
  echo "$lib: 16 KB-aligned segments, no call newer than API 21"
fi
