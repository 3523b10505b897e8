# Sourced by the run and test scripts: makes sure the Debian packages that the build needs are
# installed, installing them when run as root, otherwise printing the exact install line.
zelkpick_require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing ${missing[*]}" >&2
        DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
    else
        echo "zelkpick needs these packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

ZELKPICK_BUILD_PACKAGES=(g++ cmake make libcli11-dev libboost-dev libasound2-dev librandom123-dev
    libcairo2-dev nlohmann-json3-dev)
ZELKPICK_TEST_PACKAGES=(libgtest-dev libbenchmark-dev tmux clang clang-format libclang-rt-14-dev
    valgrind xvfb xterm xdotool imagemagick fonts-dejavu-core x11-utils strace librsvg2-bin
    dpkg-dev man-db zsh fish slurm-wlm munge python3-jsonschema)
