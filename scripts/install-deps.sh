#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (skips what is there).
# --web adds what the browser build and its tests need: Debian's emscripten, chromium, and
# the Python modules the tests drive it with.
set -euo pipefail
web_packages=()
if [ "${1:-}" = "--web" ]; then
  web_packages=(emscripten chromium python3-websocket python3-pil make gcc dpkg-dev xz-utils
    bzip2 tcl)
fi
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg-dev libsqlite3-dev libtinyxml2-dev libcurl4-openssl-dev
  libssl-dev libsdl2-dev libsdl2-mixer-dev libx11-dev openjdk-17-jdk-headless python3 dpkg-dev file
  groff-base locales lintian desktop-file-utils appstream android-liblog-dev xvfb x11-utils
  xdotool libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri clang-16 libc++-16-dev
  libc++abi-16-dev tcl aapt zipalign apksigner android-framework-res
  libgradle-android-plugin-java libguava-java proguard-cli)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
web_missing=()
for p in "${web_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || web_missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#web_missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get install -y -qq "${missing[@]}"
fi
if [ ${#web_missing[@]} -gt 0 ]; then
  # The browser's recommendations (a desktop's worth of services) are not needed headless.
  echo "installing: ${web_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${web_missing[@]}"
fi
