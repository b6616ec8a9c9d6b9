# One line per step: `step <title> <log name> <command...>` prints the
# title and the log file's path, sends everything the command prints to
# that log (build/logs/<log name>.log, or $BOUTON_LOGS), and on failure
# shows the log's last lines. Sourced by demo.sh and test.sh.
BOUTON_LOGS="${BOUTON_LOGS:-${root:-.}/build/logs}"
step() {
    local title="$1" log="$BOUTON_LOGS/$2.log"
    shift 2
    mkdir -p "$BOUTON_LOGS"
    echo "==> $title (log: $log)"
    if ! "$@" >"$log" 2>&1; then
        echo "error: $title failed; the end of $log:" >&2
        tail -n "${BOUTON_LOG_LINES:-40}" "$log" | sed 's/^/    /' >&2
        return 1
    fi
}
