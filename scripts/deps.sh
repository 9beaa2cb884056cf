# Sourced by scripts/run and scripts/test: installs the Debian packages the build, the program and the
# tests need, when some are missing.
# qt6-translations-l10n: Qt's own German texts (standard buttons, print and file dialogs).
# poppler-utils: the print test reads the printed page's text back with pdftotext.
ZORVIX_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6printsupport6 libgl-dev libmariadb-dev
                 mariadb-server mariadb-client openssl libgtest-dev libbenchmark-dev qt6-translations-l10n
                 poppler-utils)

zorvix_install_deps() {
    local missing=()
    for p in "${ZORVIX_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [[ $(id -u) -ne 0 ]]; then
        if command -v sudo >/dev/null; then sudo="sudo"; else
            echo "Please install as root: apt-get install ${missing[*]}" >&2; return 1
        fi
    fi
    $sudo apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

zorvix_build() {
    local root=$1
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}

# The tests built a second time with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan: without
# optimisation and with line tables only (the quickest to build; the tests wait on the database more than on
# the processor; reports name their lines), without the benchmarks, and without listing the tests at build
# time (CTest runs the plain build's tests).
zorvix_build_sanitized() {
    local root=$1
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" \
          -DZORVIX_SANITIZE=ON -DZORVIX_BENCH=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
    cmake --build "$root/build-asan" -j "$(nproc)"
}
