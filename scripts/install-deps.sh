#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Quick when everything is present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
    qt6-base-dev qt6-qpa-plugins      # widgets, images, timers, threads, UDP sockets
    qt6-multimedia-dev                # the fanfare
    libespeak-ng-dev espeak-ng-data   # the spoken prompts
    libsimpleini-dev libicu-dev       # settings and awards files
    cmake ninja-build g++ pkg-config  # the build (pkg-config finds espeak-ng and SimpleIni)
    xvfb xauth                        # screenshots of the real window
    clang-format git                  # make test checks the layout of the sources
)
# Wanted by make deb and the package's test, which skips what is missing: tried, never required.
optional=(
    dpkg-dev file                     # the package's dependencies from its libraries
    appstream desktop-file-utils      # the package's metadata is validated (lintian: if present)
)

missing_of() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_optional < <(missing_of "${optional[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=""
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    updated=1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "Trying: ${missing_optional[*]} (make deb and its test; skipped when not available)"
    { [ -n "$updated" ] || timeout 120 $sudo apt-get update; } >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive timeout 300 $sudo apt-get install -y "${missing_optional[@]}" \
        >/dev/null 2>&1 || echo "Not installed: ${missing_optional[*]}"
fi
exit 0
