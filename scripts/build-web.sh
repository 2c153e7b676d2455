#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL 1, with Debian's emscripten) into
# build/web/: index.html, pilo.js, pilo.wasm and pilo.data (the assets). On a fresh Debian
# machine it installs what it needs with apt-get, then builds the C libraries the engine
# links (zlib, libpng, libjpeg-turbo, SQLite, tinyxml2) from Debian's own source packages,
# fetched through a private apt configuration so that the system's package lists stay as
# they are. The libraries are kept in build/web-deps/ and built again only when their
# source version changes.
#
#   scripts/build-web.sh [--jobs N] [--out DIR] [--deps-only]
#
# Serve the result with `python3 -m http.server -d build/web` or `tests/web/serve.py`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
deps_only=0
while [ $# -gt 0 ]; do
  case "$1" in
  --jobs) jobs=$2; shift 2 ;;
  --out) out=$(realpath -m "$2"); shift 2 ;;
  --deps-only) deps_only=1; shift ;;
  *) echo "usage: $0 [--jobs N] [--out DIR] [--deps-only]" >&2; exit 2 ;;
  esac
done
deps=$root/build/web-deps
prefix=$deps/prefix
log=$deps/logs
mkdir -p "$deps" "$prefix" "$log"

# --- packages: the compiler, the build tools, and what SQLite's amalgamation is made with
packages=(emscripten cmake ninja-build make gcc dpkg-dev xz-utils bzip2 tcl)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

# Debian's emscripten runs its tools on Debian's node: its modules live in /usr/share/nodejs,
# and node's own fetch would take the place of the one emscripten's runtime expects.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
# Nothing of the host's (its GL ES, its zlib) may be found for the WebAssembly build.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=
toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
if [ ! -f "$toolchain" ]; then
  toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
fi
# CMake's checks run their probes through node; without it every type size reads as 9.
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -G Ninja)
cflags="-O2"

# --- Debian's source packages, through apt with a configuration of our own: a deb-src
# line for every Debian archive the system uses, lists and downloads kept under build/.
apt_dir=$deps/apt
sources=(zlib libpng1.6 libjpeg-turbo sqlite3 tinyxml2)
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)")
write_source_list() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local list=$apt_dir/sources.list.d/debian-src.list
  : >"$list.new"
  # One-line sources: every "deb" line becomes a "deb-src" line.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$list.new"
  done
  # deb822 sources: the Debian archives among them, with deb-src as their type.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v out="$apt_dir/sources.list.d/$(basename "$f")" '
      BEGIN { RS = ""; ORS = "\n\n" }
      /debian-archive-keyring|deb\.debian\.org|security\.debian\.org/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print > out
      }' "$f"
  done
  mv "$list.new" "$list"
}

fetch_sources() {
  local want=$deps/src/versions.txt
  if [ -f "$want" ] && [ "$(cat "$deps/src/.fetched" 2>/dev/null)" = "${sources[*]}" ]; then
    return
  fi
  write_source_list
  echo "== fetching Debian's sources: ${sources[*]}"
  apt-get "${apt_opts[@]}" -qq update
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get "${apt_opts[@]}" -qq source --download-only "${sources[@]}")
  (cd "$deps/src" && for dsc in *.dsc; do
    printf '%s %s\n' "$(sed -n 's/^Source: //p' "$dsc")" "$(sed -n 's/^Version: //p' "$dsc")"
  done) >"$want"
  echo "${sources[*]}" >"$deps/src/.fetched"
}

# Unpacks a source package (with Debian's patches) into a fresh folder; prints its path.
unpack() {
  local name=$1
  local dsc
  dsc=$(ls "$deps/src/${name}"_*.dsc | sort -V | tail -1)
  local dir=$deps/work/$name
  rm -rf "$dir"
  mkdir -p "$deps/work"
  dpkg-source --no-check -x "$dsc" "$dir" >"$log/$name-unpack.log" 2>&1
  echo "$dir"
}

version_of() { sed -n "s/^$1 //p" "$deps/src/versions.txt"; }

# Runs `build_NAME` unless the library was built from this version already.
build_lib() {
  local name=$1
  local stamp=$prefix/.built-$name
  local version
  version=$(version_of "$name")
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    return
  fi
  echo "== building $name $version for WebAssembly"
  local start=$SECONDS
  "build_${name//[.-]/_}" >"$log/$name.log" 2>&1 || {
    echo "building $name failed; the end of $log/$name.log:" >&2
    tail -30 "$log/$name.log" >&2
    exit 1
  }
  echo "$version" >"$stamp"
  echo "   $name: $((SECONDS - start)) s"
}

build_zlib() {
  local src
  src=$(unpack zlib)
  cd "$src"
  CFLAGS=$cflags emconfigure ./configure --static --prefix="$prefix"
  emmake make -j "$jobs" libz.a
  emmake make install
}

build_libpng1_6() {
  local src
  src=$(unpack libpng1.6)
  emcmake cmake -S "$src" -B "$src/build" "${cross[@]}" -DCMAKE_C_FLAGS="$cflags" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF \
    -DZLIB_ROOT="$prefix"
  cmake --build "$src/build" -j "$jobs"
  cmake --install "$src/build"
}

build_libjpeg_turbo() {
  local src
  src=$(unpack libjpeg-turbo)
  emcmake cmake -S "$src" -B "$src/build" "${cross[@]}" -DCMAKE_C_FLAGS="$cflags" \
    -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR=lib
  cmake --build "$src/build" -j "$jobs" --target jpeg-static
  cmake --install "$src/build" --component lib || true
  # The static library and its headers are all the game needs.
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$src/build/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$src/build/jconfig.h" \
    "$prefix/include/"
}

build_sqlite3() {
  local src
  src=$(unpack sqlite3)
  # The amalgamation is generated on the host (it needs tclsh and a host compiler), then
  # compiled for WebAssembly: one thread, no loadable extensions.
  mkdir -p "$src/host"
  (cd "$src/host" && ../configure --disable-tcl >/dev/null && make sqlite3.c)
  emcc $cflags -c "$src/host/sqlite3.c" -o "$src/host/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$src/host/sqlite3.o"
  cp "$src/host/sqlite3.h" "$src/host/sqlite3ext.h" "$prefix/include/"
}

build_tinyxml2() {
  local src
  src=$(unpack tinyxml2)
  emcmake cmake -S "$src" -B "$src/build" "${cross[@]}" -DCMAKE_CXX_FLAGS="$cflags" \
    -DBUILD_SHARED_LIBS=OFF -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_LIBDIR=lib
  cmake --build "$src/build" -j "$jobs"
  cmake --install "$src/build"
}

fetch_sources
for lib in "${sources[@]}"; do
  build_lib "$lib"
done

if [ $deps_only -eq 1 ]; then
  exit 0
fi

# --- the game
echo "== building the game for WebAssembly"
game=$root/build/web-build
emcmake cmake -S "$root" -B "$game" "${cross[@]}" -DPILO_WEB_OUTPUT_DIR="$out" \
  -DPILO_BUILD_SDL=OFF -DPILO_BUILD_TESTS=OFF -DPILO_BUILD_TOOLS=OFF \
  -DPILO_BUILD_JAVA_TESTS=OFF -DPILO_WERROR="${PILO_WERROR:-OFF}" >"$log/game-configure.log" ||
  { tail -30 "$log/game-configure.log" >&2; exit 1; }
cmake --build "$game" -j "$jobs"
ls -l "$out"
