#!/usr/bin/env bash
# Installs what Tolvo needs from Debian 12 and configures and builds it.
# Usage: scripts/setup.sh [run|test]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVO_BUILD_DIR:-$here/build}"

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-qpa-plugins
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-dialogs qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtqml-workerscript qml6-module-qt-labs-folderlistmodel
    qml6-module-qtcore qml6-module-qttest qml6-module-qt5compat-graphicaleffects
    qml6-module-qtquick-shapes
    libsimdjson-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core fonts-noto-color-emoji desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --parallel

case "${1:-}" in
run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Tolvo is built at $build/Tolvo/tolvo; no display is available here to show its window."
        exit 0
    fi
    exec "$build/Tolvo/tolvo"
    ;;
test)
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    ctest --output-on-failure --parallel "$(nproc)"
    ;;
esac
