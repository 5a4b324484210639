#!/usr/bin/env bash
# Checks the Windows package that scripts/build-windows.sh made: the zip holds
# the two programs, the licence and the readme; the installer, run silently
# under Wine, puts them under Program Files with a Start-menu entry and an
# uninstaller, the installed simulator starts, and the uninstaller takes it
# all away again. Run inside a private network namespace (the simulator
# opens a socket): scripts/test-windows.sh does.
#   tests/windows/package.sh <folder with the zip and the installer>
set -euo pipefail
dist=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

zip=$(ls "$dist"/Velmora-*-windows-x64.zip)
setup=$(ls "$dist"/Velmora-*-setup.exe)
name=$(basename "$zip" .zip)
listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
expected="$name/ $name/LICENSE.txt $name/README.txt $name/Velmora.exe $name/velmora-ampsim.exe "
[ "$listed" = "$expected" ] || fail "zip contents: $listed"
version=${name#Velmora-}
version=${version%-windows-x64}
# The editor says its version in its properties.
unzip -p "$zip" "$name/Velmora.exe" | strings -el -n 3 | grep -A1 -x ProductVersion | grep -qx "$version" ||
    fail "Velmora.exe carries no version $version"
# Programs that need nothing but Windows' own DLLs.
for exe in Velmora.exe velmora-ampsim.exe; do
    unzip -p "$zip" "$name/$exe" >"/tmp/velmora-check.exe"
    dlls=$(x86_64-w64-mingw32-objdump -p /tmp/velmora-check.exe | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z')
    for dll in $dlls; do
        case "$dll" in
            libstdc++* | libgcc* | libwinpthread* | zlib* | libpng* | libjpeg*) fail "$exe needs $dll" ;;
        esac
    done
    rm -f /tmp/velmora-check.exe
done

export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/velmora-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=${VELMORA_WINE:-/usr/lib/wine/wine64}
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
"$wine" wineboot --init >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w

c=$WINEPREFIX/drive_c
"$wine" "$setup" /S
wineserver -w
installed="$c/Program Files/Velmora"
for f in Velmora.exe velmora-ampsim.exe LICENSE.txt README.txt Uninstall.exe; do
    [ -f "$installed/$f" ] || fail "not installed: $f"
done
cmp -s "$installed/Velmora.exe" <(unzip -p "$zip" "$name/Velmora.exe") ||
    fail "the installed Velmora.exe is not the zip's"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora"
[ -f "$menu/Velmora.lnk" ] || fail "no Start-menu entry"
[ -f "$menu/Uninstall Velmora.lnk" ] || fail "no Start-menu entry for the uninstaller"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' /v UninstallString |
    grep -q 'Uninstall.exe' || fail "no uninstall entry"

# The installed simulator starts and binds its port.
log=$(mktemp)
"$wine" "$installed/velmora-ampsim.exe" --bind 127.0.0.1 --model 1 --name Check </dev/null >"$log" 2>&1 &
sim=$!
for _ in $(seq 1 100); do
    grep -q 'on 127.0.0.1:3456' "$log" && break
    sleep 0.1
done
kill "$sim" 2>/dev/null || true
grep -q 'VN-880 "Check" on 127.0.0.1:3456' "$log" || fail "the simulator did not start: $(cat "$log")"
rm -f "$log"
wineserver -k
wineserver -w

"$wine" "$installed/Uninstall.exe" /S
wineserver -w
[ ! -e "$installed/Velmora.exe" ] || fail "the uninstaller left Velmora.exe"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder"
if "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' >/dev/null 2>&1; then
    fail "the uninstaller left its entry"
fi
echo "PASS: the zip and the installer ($(basename "$setup"))"
