#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate, and with the entry and the
# MIME type installed into a fresh user data folder the desktop takes an
# order file for application/x-lamira-order, by its name or by its first
# bytes, and opens it with lamira.desktop.
#   desktopentry.sh PACKAGING_DIR LAMIRA_ORDER
set -euo pipefail
PACKAGING=$1
LAMIRA_ORDER=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
expect() { # what, expected, actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected '$2', got '$3'" >&2
        failures=$((failures + 1))
    fi
}

desktop-file-validate "$PACKAGING/lamira.desktop"

# Ours in the user's folder and no system's (not those of a Lamira installed
# on this machine).
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
export XDG_DATA_DIRS="$WORK/system"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications" \
    "$WORK/system"
cp "$PACKAGING/lamira.xml" "$XDG_DATA_HOME/mime/packages/"
cp "$PACKAGING/lamira.desktop" "$XDG_DATA_HOME/applications/"
update-mime-database "$XDG_DATA_HOME/mime"
update-desktop-database "$XDG_DATA_HOME/applications"

echo '{"name": "Кухня", "products": [{"number": 1, "name": "Шкаф", "quantity": 1,
  "rows": [{"number": 1, "name": "Бок", "length": 720, "width": 560, "quantity": 2,
            "material": "ЛДСП 16 мм", "texture": true}]}]}' >"$WORK/order.json"
"$LAMIRA_ORDER" write "$WORK/order.json" "$WORK/Кухня Иванова.dsc"
cp "$WORK/Кухня Иванова.dsc" "$WORK/mailed-order"
# The first twelve bytes of an order file, but not its status text.
head -c 12 "$WORK/Кухня Иванова.dsc" >"$WORK/other.bin"
head -c 400 /dev/zero >>"$WORK/other.bin"

type=application/x-lamira-order
expect "an order file" "$type" "$(xdg-mime query filetype "$WORK/Кухня Иванова.dsc")"
expect "an order file without its extension" "$type" \
    "$(xdg-mime query filetype "$WORK/mailed-order")"
other=$(xdg-mime query filetype "$WORK/other.bin")
[ "$other" != "$type" ] || { echo "FAIL: a file with only the first bytes is taken" >&2; failures=$((failures + 1)); }
expect "the program for order files" lamira.desktop "$(xdg-mime query default "$type")"

exit "$failures"
