#!/bin/sh
# Two processes save orders into one SQLite file every 200 ms for 30 s;
# every save they were told succeeded must be in the database, whole.
# The test suite runs a short version of the same test; run this one by hand
# after changes to the database layer:  tests/two-workstations.sh [BUILD_DIR]
set -e
build=${1:-build}
LAMIRA_TEST_ENGINE=sqlite LAMIRA_SAVE_SECONDS=30 LAMIRA_SAVE_INTERVAL_MS=200 \
    "$build/bin/orders" twoWorkstationsSaving
