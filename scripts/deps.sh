# Installs the Debian packages named in "$@" that are missing. Sourced by the
# other scripts; needs root or sudo when something is missing.
install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        echo "==> packages: all installed"
        return 0
    fi
    # apt's output goes to a log; a failure shows its end.
    local logs="${BOUTON_LOGS:-${root:-.}/build/logs}"
    mkdir -p "$logs"
    local log="$logs/packages.log"
    echo "==> installing ${#missing[@]} packages (log: $log)"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "error: these packages are missing and I am neither root nor able to use sudo: ${missing[*]}" >&2
            echo "       install them with: apt-get install ${missing[*]}" >&2
            return 1
        fi
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    echo "installing: ${missing[*]}" >"$log"
    if ! { $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
        echo "error: apt-get could not install: ${missing[*]}; the end of $log:" >&2
        tail -n 20 "$log" | sed 's/^/    /' >&2
        return 1
    fi
}

# Packages to build the library and the demonstration.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev
    libpng-dev zlib1g-dev libx11-dev libxext-dev libxdamage-dev fonts-dejavu-core fonts-crosextra-caladea)
# Packages the demonstration's tour needs on a machine without a display.
TOUR_PACKAGES=(xvfb xdotool x11-apps)
# Packages for the shared library's ABI check (abigail-tools), the reference
# documentation (doxygen, graphviz for its state diagram) and the Debian
# packages (debhelper, lintian); ccache keeps the package build's objects.
PACKAGING_PACKAGES=(abigail-tools doxygen graphviz debhelper dpkg-dev fakeroot lintian ccache)
# Packages for the tests, benchmarks and fuzzers.
# fonts-kacst-one (Arabic, 51 kB) and fonts-motoya-l-cedar (Japanese, 1.1 MB): the
# smallest fallback faces for those scripts. DejaVu Sans draws the Arabic and
# Hebrew golden labels itself; the Latin + CJK label needs the Japanese face.
TEST_PACKAGES=(fonts-kacst-one fonts-motoya-l-cedar libgtest-dev libbenchmark-dev clang libclang-rt-14-dev valgrind xvfb xdotool x11-apps)
# The examples of buttons inside a program's own window: Dear ImGui with its
# SDL2 and OpenGL 2 backends, and OpenGL headers.
TEST_PACKAGES+=(libimgui-dev libgl-dev)
# Accessibility: libsystemd's headers for the AT-SPI bridge (sd-bus, loaded at
# run time); for the screen reader test, a private D-Bus session
# (dbus-run-session), the accessibility bus (at-spi2-core) and libatspi's
# Python binding; for the test with a real screen reader, Orca and
# speech-dispatcher (its dummy module speaks into ALSA's null device).
BUILD_PACKAGES+=(libsystemd-dev)
TEST_PACKAGES+=(dbus-daemon at-spi2-core python3-pyatspi orca speech-dispatcher)
# Cairo: the reference renderer of the rounded-corner test and of the looks'
# benchmark (never linked into the library).
TEST_PACKAGES+=(libcairo2-dev)
# Pango with cairo: bouton-bench draws the state image with them too, for the render's ratio.
TEST_PACKAGES+=(libpango1.0-dev)
# A window manager for the Dear ImGui example's test under Xvfb (focus and
# window activation as on a desktop).
TEST_PACKAGES+=(openbox)
# The Wayland tests: sway (headless, its output read back by grim; the
# tests drive it through a virtual pointer and keyboard of their own, built
# with wayland-client, wayland-scanner and xkbcommon, which need xkb-data's
# keymaps), and weston (the reference compositor, run with its X11 backend
# in Xvfb, driven by xdotool) with libdecor's cairo plugin, which draws
# SDL's window decorations there.
WAYLAND_PACKAGES=(sway grim libwayland-dev libwayland-bin libxkbcommon-dev xkb-data
    weston libdecor-0-plugin-1-cairo xvfb xdotool x11-apps)
# The build without X11: ccache keeps its objects between runs.
NO_X11_PACKAGES=(ccache)
# The start-up benchmark's desktop font set: the faces GTK and Qt desktops
# pull in (over 100 faces with the project's own).
DESKTOP_FONT_PACKAGES=(fonts-urw-base35 fonts-liberation fonts-liberation2 fonts-cantarell fonts-hack fonts-noto-mono)
