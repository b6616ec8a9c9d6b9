# start_xvfb <WxHxD> <log file>: starts a virtual X server on a free display,
# sets DISPLAY and xvfb_pid (the caller kills it). Returns 1 when it did not
# start within 20 s. Sourced by the test scripts.
start_xvfb() {
    local displayfd display=""
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 "$1" -nolisten tcp >"$2" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 display <&"$displayfd" || true
    exec {displayfd}<&-
    [ -n "$display" ] || return 1
    export DISPLAY=":$display"
}
