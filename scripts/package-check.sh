#!/usr/bin/env bash
# Installs the package that scripts/package.sh builds into this machine with
# apt-get and runs the installed programs as an ordinary user, as a workshop
# would: lamira (offscreen) finds its data folder, opens a read-only database
# read-only and answers --help without a display; lamira-cut cuts a golden
# job to its expected result and writes a report in the shipped fonts; the
# manual pages are found by man. The package is removed again afterwards
# unless it was installed before.
#
# Needs root (or sudo without a password) for apt-get; without it the check
# is skipped with a note. One check at a time per machine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${LAMIRA_BUILD_DIR:-build}
case "$BUILD_DIR" in
/*) ;;
*) BUILD_DIR="$ROOT/$BUILD_DIR" ;;
esac
CHECK_USER=lamira-check

if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then
        exec sudo -n LAMIRA_BUILD_DIR="$BUILD_DIR" "$0" "$@"
    fi
    echo "package check skipped: apt-get needs root"
    exit 0
fi

LAMIRA_BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/package.sh" >/dev/null
DEB=$(ls "$BUILD_DIR"/lamira_*.deb)

exec 9>/tmp/lamira-package-check.lock
flock 9

failures=0
fail() {
    echo "package check: FAILED: $*" >&2
    failures=$((failures + 1))
}

WORK=$(mktemp -d /tmp/lamira-package.XXXXXX)
chmod 0755 "$WORK"
was_installed=no
dpkg-query -W -f='${Status}' lamira 2>/dev/null | grep -q 'install ok installed' && was_installed=yes
created_user=no
cleanup() {
    if [ "$was_installed" = no ]; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 lamira >/dev/null 2>&1 || true
    fi
    if [ "$created_user" = yes ]; then
        userdel -r "$CHECK_USER" >/dev/null 2>&1 || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$DEB" >"$WORK/apt.log" 2>&1 || { cat "$WORK/apt.log" >&2; exit 1; }

if ! id -u "$CHECK_USER" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/sh "$CHECK_USER"
    created_user=yes
fi
HOME_DIR=$(getent passwd "$CHECK_USER" | cut -d: -f6)
RUNTIME="$WORK/runtime"
mkdir -m 0700 "$RUNTIME"
chown "$CHECK_USER" "$RUNTIME"
cp "$ROOT/tests/cutting/golden/cut-101/job.json" "$ROOT/tests/cutting/golden/cut-101/expected.json" "$WORK/"
chmod 0644 "$WORK"/*.json
mkdir "$WORK/out"
chown "$CHECK_USER" "$WORK/out"

# The user's own environment, nothing of the caller's.
as_user() {
    runuser -u "$CHECK_USER" -- env -i HOME="$HOME_DIR" USER="$CHECK_USER" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 XDG_RUNTIME_DIR="$RUNTIME" "$@"
}

# The installed programs, not the build's.
for program in lamira lamira-cut lamira-order; do
    [ "$(command -v $program)" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
done

# The main window on the user's data folder.
DATA="$HOME_DIR/.local/share/Lamira/Lamira 2.0 SE"
out=$(as_user QT_QPA_PLATFORM=offscreen lamira --quit-after 0 2>"$WORK/lamira.err") \
    || fail "lamira ended with status $?: $(cat "$WORK/lamira.err")"
[ "$out" = "Lamira 2.0 SE: main window shown, database $DATA/Orders.mdb" ] \
    || fail "lamira said: $out"
[ -f "$DATA/Orders.mdb" ] || fail "no Orders.mdb in $DATA"

# A database the user may not change opens read-only.
as_user mkdir "$HOME_DIR/shared"
as_user cp "$DATA/Orders.mdb" "$HOME_DIR/shared/"
chmod 0444 "$HOME_DIR/shared/Orders.mdb"
chmod 0555 "$HOME_DIR/shared"
out=$(as_user QT_QPA_PLATFORM=offscreen lamira --database "$HOME_DIR/shared/Orders.mdb" \
    --quit-after 0 2>&1) || fail "lamira on a read-only database ended with status $?: $out"
case "$out" in
*"(только чтение)"*) ;;
*) fail "a read-only database was not opened read-only: $out" ;;
esac

# --help without a display.
as_user lamira --help >"$WORK/help.txt" 2>&1 && grep -q -- '--database' "$WORK/help.txt" \
    || fail "lamira --help: $(cat "$WORK/help.txt")"

# lamira-cut on a golden job, and a report in the shipped fonts.
as_user lamira-cut "$WORK/job.json" -o "$WORK/out/result.json" \
    || fail "lamira-cut ended with status $?"
# The same values under the same keys; the golden file keeps its own layout.
cmp -s <(jq -S . "$WORK/out/result.json") <(jq -S . "$WORK/expected.json") \
    || fail "lamira-cut gave another result than tests/cutting/golden/cut-101/expected.json"
as_user lamira-cut "$WORK/job.json" --report full --pdf "$WORK/out/report.pdf" \
    || fail "lamira-cut --report ended with status $?"
pdffonts "$WORK/out/report.pdf" 2>/dev/null | grep -q LiberationSans \
    || fail "the report is not set in Liberation Sans"

for page in lamira lamira-cut lamira-order; do
    as_user man -w "$page" >/dev/null 2>&1 || fail "man finds no page $page"
done

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "package check: $(basename "$DEB") installed and run as $CHECK_USER"
