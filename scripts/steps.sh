# Sourced by the set-up scripts, so that no failure is silent: a step may keep its output quiet while
# it works, but when it fails the user is told which step failed and sees its own last lines.
#   . scripts/steps.sh
#   quietly WHAT COMMAND...   runs COMMAND with its output kept in a log; on a failure prints
#                             "NAME: WHAT failed (exit N); its last lines:" and the log's tail
# Any other command that fails ends the script with "NAME: failed (exit N): COMMAND".
# shellcheck shell=bash

steps_name=$(basename "$0")
set -eE  # the trap below is also run for a failure inside a function or a subshell
steps_told=0
steps_failed() {
    # Told once, by the script's own shell (a subshell's failure reaches it as its command's), and
    # not again after quietly has told it better.
    if [ "$BASHPID" = "$$" ] && [ "$steps_told" = 0 ]; then
        echo "$steps_name: failed (exit $1): $2" >&2
        steps_told=1
    fi
}
trap 'steps_failed $? "$BASH_COMMAND"' ERR

quietly() {  # quietly WHAT COMMAND...
    local what=$1 log status=0
    shift
    log=$(mktemp)
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "$steps_name: $what failed (exit $status); its last lines:" >&2
        grep -v '^debconf: ' "$log" | tail -n 20 | sed 's/^/    /' >&2
        steps_told=1
    fi
    rm -f "$log"
    return "$status"
}
