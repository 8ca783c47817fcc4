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
    dpkg-dev file                     # make deb: the package's dependencies from its libraries
    appstream desktop-file-utils      # the package's metadata is validated (lintian: if present)
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
