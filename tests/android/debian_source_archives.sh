#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries android/cmake/android_deps.cmake
# builds, through a private apt configuration (its own deb-src line, lists and cache
# under WORK; the system's lists are not touched), and writes WORK/pins.cmake: the
# -D settings that point the provider at these archives instead of the pinned
# downloads. Debian's versions are not the pinned ones; the file says which they are.
# apt checks each file against the signed source index. SQLite's source package is the
# full tree, so its amalgamation is made from it (needs tclsh), as the pinned zip holds.
# Usage: debian_source_archives.sh WORK
set -euo pipefail
work=$(realpath -m "$1")
mkdir -p "$work"
dl=$work/debian-sources
pins=$work/pins.cmake
if [ -s "$pins" ]; then
  echo "source archives already fetched into $dl"
  exit 0
fi

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$dl"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
  >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1")
if [ "$(id -u)" -eq 0 ]; then
  # apt's download user cannot write into a build folder.
  apt_opts+=(-o "APT::Sandbox::User=root")
fi
apt-get "${apt_opts[@]}" -qq update
sources=(libpng1.6 libjpeg-turbo sqlite3 tinyxml2 mbedtls curl)
(cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "${sources[@]}" >/dev/null)

orig() { # the upstream archive of a source package
  local f
  f=$(ls "$dl/$1"_*.orig.tar.* | grep -v -e '\.asc$' -e '-www\.' | head -n1)
  [ -n "$f" ] || { echo "no upstream archive of $1 in $dl" >&2; exit 1; }
  echo "$f"
}
version() { basename "$(orig "$1")" | sed -e "s/^$1_//" -e 's/\.orig\.tar\..*//' -e 's/+dfsg.*//'; }

# SQLite: the amalgamation, zipped under one folder as the pinned archive is.
sqlite_version=$(version sqlite3)
sqlite_zip=$dl/sqlite-amalgamation-$sqlite_version.zip
if [ ! -s "$sqlite_zip" ]; then
  tree=$work/sqlite-tree
  rm -rf "$tree" && mkdir -p "$tree/build"
  tar -xf "$(orig sqlite3)" -C "$tree"
  src=$(find "$tree" -mindepth 1 -maxdepth 1 -type d ! -name build)
  (cd "$tree/build" && "$src/configure" --disable-tcl >configure.log 2>&1 &&
    make sqlite3.c >make.log 2>&1) || { echo "making the SQLite amalgamation failed (see $tree/build)" >&2; exit 1; }
  amalgamation=$tree/sqlite-amalgamation-$sqlite_version
  mkdir -p "$amalgamation"
  cp "$tree/build/sqlite3.c" "$tree/build/sqlite3.h" "$tree/build/sqlite3ext.h" "$amalgamation/"
  (cd "$tree" && cmake -E tar cf "$sqlite_zip" --format=zip "$(basename "$amalgamation")")
  rm -rf "$tree"
fi

pin() { # NAME FILE
  echo "set(PILO_DEP_$1_URL \"$2\" CACHE STRING \"\")"
  echo "set(PILO_DEP_$1_SHA256 \"$(sha256sum "$2" | cut -d' ' -f1)\" CACHE STRING \"\")"
}
{
  echo "# Debian's source packages ($codename) in place of the pinned archives."
  pin PNG "$(orig libpng1.6)"
  pin JPEG "$(orig libjpeg-turbo)"
  pin SQLITE "$sqlite_zip"
  pin TINYXML2 "$(orig tinyxml2)"
  pin MBEDTLS "$(orig mbedtls)"
  pin CURL "$(orig curl)"
} >"$pins.new"
mv "$pins.new" "$pins"
echo "Debian's versions stand in for the pinned ones:"
echo "  libpng $(version libpng1.6) (pinned 1.6.43), libjpeg-turbo $(version libjpeg-turbo) (3.0.3),"
echo "  SQLite $sqlite_version (3460000 = 3.46.0), tinyxml2 $(version tinyxml2) (10.0.0),"
echo "  mbedTLS $(version mbedtls) (3.6.0), curl $(version curl) (8.8.0)"
