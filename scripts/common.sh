# Shared by scripts/run, scripts/test and scripts/screenshot: install what is missing, then build.
# The preset is $ZELK_PRESET, else the script's own ZELK_DEFAULT_PRESET (release for the program a
# user runs, dev with its tests for scripts/test), else dev.
set -euo pipefail

ZELK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZELK_PRESET=${ZELK_PRESET:-${ZELK_DEFAULT_PRESET:-dev}}
ZELK_BUILD_DIR="$ZELK_ROOT/build/$ZELK_PRESET"

zelk_missing_packages() {
    local pkg
    grep -v '^\s*#' "$ZELK_ROOT/scripts/debian-packages.txt" | grep -v '^\s*$' | while read -r pkg; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != installed ]; then
            echo "$pkg"
        fi
    done
}

zelk_install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "zelk: not a Debian system; install the packages in scripts/debian-packages.txt yourself." >&2
        return 0
    fi
    local missing
    missing=$(zelk_missing_packages)
    [ -z "$missing" ] && return 0
    echo "zelk: installing:" $missing
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Builds the given targets of the preset, or all of them.
zelk_build() {
    cd "$ZELK_ROOT"
    cmake --preset "$ZELK_PRESET" >/dev/null
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build --preset "$ZELK_PRESET" --parallel "$(nproc)" "${targets[@]}"
}
