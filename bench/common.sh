# Shared by the bench scripts, which source it: the Linux source tree they walk and
# search, unpacked once under /tmp/korvex-bench, and the korvex binary they time.
# The sourcing script runs under `set -euo pipefail` and sets REPO to the repository.

BENCH_WORK=/tmp/korvex-bench
LINUX_TREE=$BENCH_WORK/linux-source-6.1
LINUX_TARBALL=/usr/src/linux-source-6.1.tar.xz

# Installs the packages named (the tools the caller found missing) and the Linux source
# when its tarball is missing, then unpacks the tree unless it is there already.
prepare_linux_source() {
    local packages=("$@")
    [ -f "$LINUX_TARBALL" ] || packages=(linux-source-6.1 "${packages[@]}")
    if [ ${#packages[@]} -gt 0 ]; then
        apt-get install -y "${packages[@]}"
    fi
    if [ ! -d "$LINUX_TREE" ]; then
        mkdir -p "$BENCH_WORK"
        tar -xf "$LINUX_TARBALL" -C "$BENCH_WORK"
    fi
}

# Sets KORVEX to the binary given ($1), or when none is given to a Release build in the
# build directory $2, configured and built first (quietly: the figures are the output).
choose_korvex() {
    KORVEX=${1:-}
    if [ -z "$KORVEX" ]; then
        cmake -S "$REPO" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF >/dev/null
        ninja -C "$2" korvex >/dev/null
        KORVEX=$2/korvex
    fi
}
