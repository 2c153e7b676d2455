#!/usr/bin/env bash
# package_test.sh CPACK CPACK_CONFIG VERSION
# Builds the .deb, checks its contents and control fields, extracts it to a temporary
# root and runs the installed program there headless.
set -euo pipefail
cpack=$1 config=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/bin/pilo \
  ./usr/share/pilo/assets/Default.png \
  ./usr/share/pilo/assets/plist/action1.plist \
  ./usr/share/applications/pilo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/pilo.svg \
  ./usr/share/man/man6/pilo.6.gz; do
  grep -qxF "$path" "$work/contents" || fail "package lacks $path"
done
# Nothing of the build or the tests rides along.
if grep -E 'pilo-manpage|_tests$|\.a$|/include/' "$work/contents"; then
  fail "package carries build-only files"
fi

[ "$(dpkg-deb -f "$deb" Package)" = pilo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[ -n "$depends" ] || fail "empty Depends"
# The shared-library scan writes versioned names for every library the program links.
for lib in libc6 libsdl2 libsqlite3 libcurl; do
  grep -qE "(^|, )$lib[^,]* \(>= " <<<"$depends" || fail "Depends lacks a scanned $lib entry"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The manual page renders without warnings and names every flag --help prints.
zcat "$root/usr/share/man/man6/pilo.6.gz" >"$work/pilo.6"
warnings=$(groff -man -ww -z -Tutf8 "$work/pilo.6" 2>&1) || true
[ -z "$warnings" ] || fail "manual page warnings: $warnings"
groff -man -Tutf8 -P-cbou "$work/pilo.6" 2>/dev/null >"$work/pilo.txt"
"$root/usr/bin/pilo" --help >"$work/help.txt"
flags=$(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u)
[ -n "$flags" ] || fail "--help lists no flags"
for flag in $flags; do
  grep -qF -- "$flag" "$work/pilo.txt" || fail "manual page lacks $flag"
done
grep -qF "pilo $version" "$work/pilo.txt" || fail "manual page lacks the version"

# Run from the installed place: the assets must come from beside the program.
env -u PILO_ASSETS -u PILO_DATA_DIR "$root/usr/bin/pilo" --headless --frames 30 \
  --data-dir "$work/data" --screenshot "$work/shot.png" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; fail "installed program failed"; }
grep -qF "assets from $root/usr/share/pilo/assets" "$work/run.log" ||
  { cat "$work/run.log" >&2; fail "installed program did not use its installed assets"; }
[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG screenshot"
echo "package ok: $(basename "$deb"), $(wc -l <"$work/contents") entries"
