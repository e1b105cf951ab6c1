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
    qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtqml-workerscript
    qml6-module-qtcore qml6-module-qttest
    qml6-module-qtquick-shapes
    libsimdjson-dev libbenchmark-dev strace libssh-dev clang-format-14
    openssh-server openssh-client
    xvfb xauth fonts-dejavu-core fonts-noto-color-emoji desktop-file-utils
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n appstream
)
if [ "${1:-}" = test ]; then
    # The sanitized build and the fuzz targets (see README, "Robustness").
    packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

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
    status=0
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" || status=$?

    # The core's tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
    # of every fuzz target on its seed corpus. Unoptimised and in unity files, it builds in a third
    # of the time; the tests spend theirs in system calls. The window's tests stay out: they would
    # double the time; so do the install and catalogue checks, which run no code of the core.
    sanitized="${TOLVO_SANITIZED_BUILD_DIR:-$here/build-sanitized}"
    configure_sanitized() {
        cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=None \
            -DCMAKE_CXX_FLAGS="-O0 -gline-tables-only" -DTOLVO_FUZZ=ON -DTOLVO_BUILD_BENCHMARKS=OFF \
            -DCMAKE_UNITY_BUILD="$1"
    }
    configure_sanitized ON
    mapfile -t checked < <(cmake --build "$sanitized" -- -t targets all \
        | grep -oE '^(tests/[a-z_]+|fuzz)/all' | grep -vE '^tests/(ui|dialogs|resources)/' | sed 's|/all$||')
    if ! cmake --build "$sanitized" --parallel --target "${checked[@]/%//all}"; then
        # Two sources' private names can clash once joined; each on its own they compile.
        echo "The unity build failed; building the sanitized tests file by file."
        configure_sanitized OFF
        cmake --build "$sanitized" --parallel --target "${checked[@]/%//all}"
    fi
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
    for dir in "${checked[@]}"; do
        ctest --test-dir "$sanitized/$dir" --output-on-failure --parallel "$(nproc)" || status=$?
    done
    exit "$status"
    ;;
esac
