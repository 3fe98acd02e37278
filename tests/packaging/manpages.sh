#!/usr/bin/env bash
# Every manual page formats without a warning from man, and names every
# option that its program's --help lists.
#   manpages.sh MAN_DIR BIN_DIR
set -euo pipefail
MAN_DIR=$1
BIN_DIR=$2
export LC_ALL=C.UTF-8 MANWIDTH=80
failures=0
for program in lamira lamira-cut lamira-order; do
    page="$MAN_DIR/$program.1"
    warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: $program.1: $warnings" >&2
        failures=$((failures + 1))
    fi
    # lamira answers --help without a display.
    options=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$BIN_DIR/$program" --help |
        grep -o -E '(^|[ ,])--[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u)
    [ -n "$options" ] || { echo "FAIL: $program --help lists no option" >&2; failures=$((failures + 1)); }
    for option in $options; do
        [ "$option" = --help-all ] && continue # Qt's own options
        if ! grep -q -F -- "${option//-/\\-}" "$page"; then
            echo "FAIL: $program.1 does not name $option" >&2
            failures=$((failures + 1))
        fi
    done
done
exit "$failures"
