#!/usr/bin/env bash
# package_test.sh CMAKE CPACK CPACK_CONFIG BUILD_DIR SOURCE_DIR VERSION MAINTAINER
# Builds the .deb, checks its contents and control fields, runs the distribution's
# validators on it, extracts it to a temporary root and runs the installed program
# there headless; then checks that a plain install keeps the program in bin/.
set -euo pipefail
cmake=$1 cpack=$2 config=$3 build=$4 source=$5 version=$6 maintainer=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

"$cpack" -G DEB --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for path in ./usr/games/pilo \
  ./usr/share/pilo/assets/Default.png \
  ./usr/share/pilo/assets/plist/action1.plist \
  ./usr/share/applications/pilo.desktop \
  ./usr/share/icons/hicolor/scalable/apps/pilo.svg \
  ./usr/share/metainfo/org.example.pilo.metainfo.xml \
  ./usr/share/man/man6/pilo.6.gz \
  ./usr/share/doc/pilo/copyright \
  ./usr/share/doc/pilo/changelog.gz; do
  grep -qxF "$path" "$work/contents" || fail "package lacks $path"
done
# Nothing of the build or the tests rides along, and the program is there once.
if grep -E 'pilo-manpage|_tests$|\.a$|/include/|^\./usr/bin/' "$work/contents"; then
  fail "package carries build-only files or a second program"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pilo ] || fail "package name"
[ "$(field Version)" = "$version" ] || fail "package version"
[ "$(field Section)" = games ] || fail "section: $(field Section)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "maintainer '$(field Maintainer)', configured '$maintainer'"
depends=$(field Depends)
echo "Depends: $depends"
[ -n "$depends" ] || fail "empty Depends"
# The shared-library scan writes versioned names for every library the program links.
for lib in libc6 libsdl2 libsqlite3 libcurl; do
  grep -qE "(^|, )$lib[^,]* \(>= " <<<"$depends" || fail "Depends lacks a scanned $lib entry"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/pilo"
metainfo="$root/usr/share/metainfo/org.example.pilo.metainfo.xml"

# What a distribution's reviewer runs. lintian is left with informational tags only:
# arch-dep-package-has-big-usr-share (the assets could go to an arch-independent
# package; one .deb is simpler to install by hand), binary-has-unneeded-section .comment
# (CPack's strip keeps it, a distribution's dh_strip drops it) and hardening-no-* (this
# build keeps the project's flags; configured with dpkg-buildflags' CXXFLAGS, CPPFLAGS
# and LDFLAGS the fortify tag goes, and bindnow with its hardening=+all).
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
grep -E '^[A-Z]: ' "$work/lintian.log" || true
desktop-file-validate "$root/usr/share/applications/pilo.desktop" ||
  fail "desktop-file-validate refuses the desktop entry"
# The tree check also matches the metainfo's launchable with the installed desktop entry.
# --no-net: the screenshots are checked against docs/screenshots below instead of fetched.
appstreamcli validate-tree --no-net --pedantic --explain "$root" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli refuses the metadata"; }

# Every linked library's licence is stated (named by package, its version suffix aside);
# the sanitizer runtimes of a sanitizer build, a package nobody ships, aside too.
for package in $(sed -E 's/ \([^)]*\)//g; s/,/ /g; s/\|/ /g' <<<"$depends"); do
  [[ $package == libasan* || $package == libubsan* ]] && continue
  stem=$(sed -E 's/t64$//; s/[-.0-9]+$//' <<<"$package")
  grep -qE "(^|[ ,])$stem" "$doc/copyright" || fail "copyright says nothing of $package"
done
# A new version needs its changelog entry and its release in the metainfo.
changelog_version=$(zcat "$doc/changelog.gz" | sed -nE '1s/^pilo \(([^)]+)\).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog starts at '$changelog_version', not $version"
release=$(grep -oE '<release version="[^"]+"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "metainfo's newest release is '$release', not $version"
shots=$(grep -oE '<image>[^<]+</image>' "$metainfo" | sed -E 's|<image>(.*)</image>|\1|')
[ -n "$shots" ] || fail "metainfo has no screenshots"
for url in $shots; do
  [ -f "$source/docs/screenshots/$(basename "$url")" ] || fail "no docs/screenshots file for $url"
done

# The manual page renders without warnings and names every flag --help prints.
zcat "$root/usr/share/man/man6/pilo.6.gz" >"$work/pilo.6"
warnings=$(groff -man -ww -z -Tutf8 "$work/pilo.6" 2>&1) || true
[ -z "$warnings" ] || fail "manual page warnings: $warnings"
groff -man -Tutf8 -P-cbou "$work/pilo.6" 2>/dev/null >"$work/pilo.txt"
"$root/usr/games/pilo" --help >"$work/help.txt"
flags=$(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u)
[ -n "$flags" ] || fail "--help lists no flags"
for flag in $flags; do
  grep -qF -- "$flag" "$work/pilo.txt" || fail "manual page lacks $flag"
done
grep -qF "pilo $version" "$work/pilo.txt" || fail "manual page lacks the version"

# Run from the installed place: the assets must come from beside the program.
env -u PILO_ASSETS -u PILO_DATA_DIR "$root/usr/games/pilo" --headless --frames 30 \
  --data-dir "$work/data" --screenshot "$work/shot.png" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; fail "installed program failed"; }
grep -qF "assets from $root/usr/share/pilo/assets" "$work/run.log" ||
  { cat "$work/run.log" >&2; fail "installed program did not use its installed assets"; }
[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no PNG screenshot"

# A plain install keeps bin/ and leaves the Debian-only files out.
"$cmake" --install "$build" --prefix "$work/plain" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
[ -x "$work/plain/bin/pilo" ] || fail "plain install lacks bin/pilo"
[ ! -e "$work/plain/games" ] && [ ! -e "$work/plain/share/doc/pilo" ] ||
  fail "plain install carries the Debian-only files"
[ -f "$work/plain/share/metainfo/org.example.pilo.metainfo.xml" ] ||
  fail "plain install lacks the metainfo"
echo "package ok: $(basename "$deb"), $(wc -l <"$work/contents") entries"
