#!/usr/bin/env bash
# Builds the Debian package from a configured and built build directory, installs it with
# apt, checks the installed desktop files, and starts and closes the installed program on
# a virtual X server of its own. Needs root: it installs system packages, so CTest never
# runs it. The package stays installed.
#
#   tests/package/check_installed_package.sh <build directory>
set -euo pipefail

on_display=0
if [ "${1-}" = --on-display ]; then
    on_display=1
    shift
fi

readonly APP_ID=example.kerbolan.Kerbolan
readonly WINDOW_TITLE='^Kerbolan \(V1\.1\)$'

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

[ $# -eq 1 ] || { echo "usage: $0 <build directory>" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: must run as root (it installs the package)" >&2; exit 2; }
build=$(realpath "$1")
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPackConfig.cmake; configure and build it first"

# The whole check runs again on a display of its own, with openbox and a fresh session.
if [ "$on_display" -eq 0 ]; then
    exec "$(dirname "$0")/../../tools/with-virtual-display" --screen 1024x768 -- "$0" --on-display "$build"
fi

work=$(mktemp -d)
# apt reads a local package as its own unprivileged user.
chmod 755 "$work"
pids=()
cleanup() {
    local pid tries=30
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    # Whatever ignores SIGTERM for 3 s is killed, so that waiting for it cannot hang.
    while [ $tries -gt 0 ] && kill -0 "${pids[@]}" 2>/dev/null; do
        sleep 0.1
        tries=$((tries - 1))
    done
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

step "building the package"
timeout 300 cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/kerbolan_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kerbolan_*_amd64.deb, found: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -f "$deb" Depends | grep -qw fonts-liberation2 || fail "the package does not depend on fonts-liberation2"
dpkg-deb -f "$deb" Recommends | grep -qw qt6-wayland || fail "the package does not recommend qt6-wayland"

# Debian's rules: any error or warning of lintian fails (notes and pedantic tags do not).
check_lintian() {
    local findings
    findings=$(timeout 300 lintian --fail-on none --tag-display-limit 0 "$deb" 2>&1) \
        || fail "lintian did not run: $findings"
    echo "$findings"
    ! grep -Eq '^[EW]: ' <<<"$findings" || fail "lintian reports errors or warnings"
}

# What a software centre makes of the files: appstreamcli compose on the package's tree
# must find the icon (64 pixels at least) and raise no error or warning.
check_appstream_compose() {
    local tree=$work/tree findings status=0
    dpkg-deb -x "$deb" "$tree"
    findings=$(timeout 300 appstreamcli compose --no-color --no-net --print-report=full --origin=kerbolan \
                   --result-root="$work/compose" "$tree" 2>&1) || status=$?
    echo "$findings"
    [ "$status" -eq 0 ] || fail "appstreamcli compose failed with exit code $status"
    ! grep -Eq '^ *[EW]: ' <<<"$findings" || fail "appstreamcli compose reports errors or warnings"
    ls "$work"/compose/usr/share/swcatalog/icons/kerbolan/64x64/*.png >/dev/null 2>&1 \
        || fail "appstreamcli compose made no 64x64 icon"
}

# The icon at 16, 24, 32, 48, 64, 128 and 256 pixels: 16, 24 and 32 are the pixel art as
# drawn, 48 is the 24-pixel art and the larger ones the 32-pixel art with each pixel
# repeated, not a smoothed enlargement. The art's background, teal, is transparent, and
# nothing else is.
check_icons() {
    local icons=$work/tree/usr/share/icons/hicolor resources size art icon differing
    resources=$(realpath "$(dirname "$0")/../../resources")
    for size in 16 24 32 48 64 128 256; do
        [ "$(identify -format '%wx%h' "$icons/${size}x$size/apps/kerbolan.png")" = "${size}x$size" ] \
            || fail "the ${size}x$size icon is missing or has another size"
    done
    for entry in 16:MAINICON16 24:MAINICON24 32:MAINICON 48:MAINICON24 64:MAINICON 128:MAINICON 256:MAINICON; do
        size=${entry%%:*}
        art=${entry#*:}
        icon=$icons/${size}x$size/apps/kerbolan.png
        differing=$(convert "$resources/$art.bmp" -sample "${size}x$size" -alpha set -transparent '#008080' png32:- \
                    | compare -metric AE - "$icon" null: 2>&1) || true
        [ "$differing" = 0 ] || fail "the ${size}x$size icon is not $art.bmp enlarged pixel for pixel with its teal transparent ($differing pixels differ)"
        [ "$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{w/2,h/2}.a]' info:)" = "0 1" ] \
            || fail "the ${size}x$size icon is not transparent in its corner and opaque in its middle"
    done
}

step "lintian"
check_lintian
step "appstreamcli compose on the package's files"
check_appstream_compose
step "the icons"
check_icons

step "installing $(basename "$deb")"
(cd "$work" && DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y "./$(basename "$deb")") \
    || fail "apt-get install"

desktop=/usr/share/applications/$APP_ID.desktop
metainfo=/usr/share/metainfo/$APP_ID.metainfo.xml
for file in /usr/bin/kerbolan "$desktop" "$metainfo" /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/kerbolan.png \
            /usr/share/man/man1/kerbolan.1.gz /usr/share/doc/kerbolan/copyright /usr/share/doc/kerbolan/changelog.Debian.gz; do
    dpkg -S "$file" >/dev/null 2>&1 || fail "$file is not installed by the package"
done

step "validating the desktop entry and the metainfo"
# Warnings leave the exit code 0, so any output counts as a finding.
findings=$(timeout 60 desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $findings"
[ -z "$findings" ] || fail "desktop-file-validate: $findings"
findings=$(timeout 60 appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $findings"
echo "$findings"
! grep -Eq '^[EW]:' <<<"$findings" || fail "appstreamcli reports errors or warnings"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "/usr/share/icons/hicolor/32x32/apps/$icon.png" ] || fail "no icon file for Icon=$icon"
# The tool asks for Arial by name; the font dependency must stand in for it.
timeout 30 fc-match -f '%{family}\n' Arial | grep -q 'Liberation Sans' || fail "Arial does not resolve to Liberation Sans"

step "starting /usr/bin/kerbolan on the virtual X server $DISPLAY"
/usr/bin/kerbolan >"$work/kerbolan.log" 2>&1 &
kerbolan=$!
pids+=("$kerbolan")
window=$(timeout 10 xdotool search --sync --onlyvisible --name "$WINDOW_TITLE" | head -n 1) || true
[ -n "$window" ] || { cat "$work/kerbolan.log" >&2; fail "no visible window titled 'Kerbolan (V1.1)'"; }
# The desktop entry finds its window by WM_CLASS.
wm_class=$(timeout 5 xprop -id "$window" WM_CLASS) || true
grep -q '"kerbolan", "kerbolan"' <<<"$wm_class" || fail "WM_CLASS does not match StartupWMClass: $wm_class"

step "closing it with Alt+F4"
timeout 10 xdotool windowactivate --sync "$window" || fail "the window could not be activated"
timeout 10 xdotool key --clearmodifiers alt+F4
# The program is ended if it does not end by itself within 10 s.
killed=0
if ! timeout 10 tail --pid="$kerbolan" -s 0.1 -f /dev/null; then
    kill -KILL "$kerbolan" 2>/dev/null && killed=1
fi
status=0
wait "$kerbolan" || status=$?
[ "$killed" -eq 0 ] || fail "kerbolan still ran 10 s after Alt+F4"
[ "$status" -eq 0 ] || { cat "$work/kerbolan.log" >&2; fail "kerbolan ended with exit code $status"; }

echo "OK: the installed package validates, starts and closes cleanly"
