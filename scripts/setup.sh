#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on a Debian 12 machine.
# Idempotent: returns in seconds when everything is already there. Run as root.
set -euo pipefail

PACKAGES=(
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix mingw-w64-tools binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth x11-utils
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  cmake ninja-build googletest bison flex dpkg-dev xz-utils
  gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386 ffmpeg
  g++ pkg-config libfreetype-dev xfonts-wqy fonts-wqy-zenhei xfonts-base
)

log() { echo "setup: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  log "adding the i386 architecture"
  as_root dpkg --add-architecture i386
  NEED_UPDATE=1
fi

# Source entries: bookworm main for TinyXML, trixie main (source only) for the HLSL compiler.
MIRROR=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
MIRROR=${MIRROR:-http://deb.debian.org/debian}
SRC_LIST=/etc/apt/sources.list.d/velumbra-src.sources
if [ ! -f "$SRC_LIST" ]; then
  log "adding deb-src entries"
  as_root tee "$SRC_LIST" >/dev/null <<SRC
Types: deb-src
URIs: $MIRROR
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: $MIRROR
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  NEED_UPDATE=1
fi

MISSING=$(missing_packages)
if [ -n "$MISSING" ] || [ -n "${NEED_UPDATE:-}" ]; then
  log "apt-get update"
  as_root apt-get update -qq
fi
MISSING=$(missing_packages)
if [ -n "$MISSING" ]; then
  log "installing:" $MISSING
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $MISSING >/dev/null
fi

# Dependency sources, installed from Debian's source packages into a shared cache:
# TinyXML (bookworm) and vkd3d-shader (inside trixie's wine package, for the test platform's
# HLSL compiler).
CACHE=${VELUMBRA_DEPS:-/var/cache/velumbra}
as_root mkdir -p "$CACHE"
fetch_source() { # name package/release marker
  local name=$1 package=$2 marker=$3
  [ -e "$CACHE/$marker" ] && return 0
  log "fetching the $name source package"
  local tmp; tmp=$(mktemp -d "$CACHE/tmp.XXXXXX")
  (cd "$tmp" && apt-get source --download-only -qq "$package" >/dev/null)
  echo "$tmp"
}
if [ ! -f "$CACHE/tinyxml/tinyxml.cpp" ]; then
  tmp=$(fetch_source tinyxml tinyxml/bookworm tinyxml/tinyxml.cpp)
  rm -rf "$CACHE/tinyxml"; mkdir -p "$CACHE/tinyxml"
  tar -xzf "$tmp"/tinyxml_*.orig.tar.gz -C "$CACHE/tinyxml" --strip-components=1
  # Debian's fixes, but not the patch that forces the STL build on.
  tar -xJf "$tmp"/tinyxml_*.debian.tar.xz -C "$tmp"
  grep -v -e '^#' -e '^$' "$tmp/debian/patches/series" | grep -v enforce-use-stl |
    while read -r patch; do patch -s -d "$CACHE/tinyxml" -p1 <"$tmp/debian/patches/$patch"; done
  rm -rf "$tmp"
fi
if [ ! -f "$CACHE/vkd3d/libs/vkd3d/config.h" ]; then
  tmp=$(fetch_source wine wine/trixie vkd3d/libs/vkd3d/config.h)
  rm -rf "$CACHE/vkd3d"; mkdir -p "$CACHE/vkd3d"
  tar -xJf "$tmp"/wine_*.orig.tar.xz -C "$CACHE/vkd3d" --strip-components=1 \
      --wildcards '*/libs/vkd3d' '*/include/wine/list.h' '*/include/wine/rbtree.h'
  rm -rf "$tmp"
fi
log "ok"
