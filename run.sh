#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lamira on the default database
# (Orders.mdb beside the program). Extra arguments go to the program, e.g.
#   ./run.sh --database /path/to/other.mdb
#   ./run.sh order.dsc
# The program starts in its own folder, where "Справка" finds
# "HELP Lamira 2.0 SE.chm"; relative paths given to --database and
# --open-job, and an order file, are taken from the folder run.sh was called
# from.
set -euo pipefail
CALLER=$(pwd)
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
BIN=$(cd "${LAMIRA_BUILD_DIR:-build}/bin" && pwd)

absolute() {
    case "$1" in
        /* | postgresql://* | postgres://*) printf '%s' "$1" ;;
        *) printf '%s/%s' "$CALLER" "$1" ;;
    esac
}
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --database | --open-job)
            args+=("$1")
            shift
            [ $# -gt 0 ] && args+=("$(absolute "$1")") && shift
            ;;
        --database=* | --open-job=*)
            args+=("${1%%=*}=$(absolute "${1#*=}")")
            shift
            ;;
        -*)
            args+=("$1")
            shift
            ;;
        *)
            # An order file named relative to the caller's folder.
            if [ -e "$CALLER/$1" ]; then
                args+=("$(absolute "$1")")
            else
                args+=("$1")
            fi
            shift
            ;;
    esac
done
cd "$BIN"
exec ./lamira ${args[@]+"${args[@]}"}
