# Shared by scripts/run and scripts/test: installs what is missing and builds out of source.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# poppler-utils reads printed certificates back in the tests; fonts-liberation gives the certificate's Arial a
# free family of the same metrics.
PACKAGES=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
          libgtest-dev libgmock-dev libbenchmark-dev locales
          poppler-utils fonts-liberation
          clang libclang-rt-dev  # libFuzzer for the fuzz targets of the readers
          lld   # links the test programs, each holding the whole program, about four times faster than ld
          xvfb)  # an X server of the tests' own, for what only a real window system has (the primary selection)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# One compiler cache per user, with paths taken relative to the checkout. A compilation with debug information is
# still keyed by the folder it runs in (ccache's hash_dir, which keeps the debug information's folder right), so
# another clone or worktree compiles again what this one has cached.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$ROOT"
# Hash the preprocessed source, never a remembered list of headers: an object can then never be reused for a
# header that has changed since.
export CCACHE_NODIRECT=1

# Parallel jobs for the build and the tests; ORV_JOBS overrides the number of cores.
ORV_JOBS="${ORV_JOBS:-$(nproc)}"

# configure_and_build DIR BUILD_TYPE [extra cmake args...] -- [targets...]
configure_and_build() {
    local dir="$1" type="$2"; shift 2
    local cmake_args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
          -DCMAKE_CXX_COMPILER_LAUNCHER=ccache ${cmake_args[@]+"${cmake_args[@]}"} >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$ROOT/$dir" --parallel "$ORV_JOBS" --target "${targets[@]}"
    else
        cmake --build "$ROOT/$dir" --parallel "$ORV_JOBS"
    fi
}
