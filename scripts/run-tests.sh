#!/usr/bin/env bash
# Installs what is missing, builds Velmora with its tests and runs every test:
# first the whole suite, then the unit, network and GUI tests and one
# end-to-end session once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the threaded ones with ThreadSanitizer.
# Then it builds the Debian package and checks that apt could install it.
# Last comes the Windows stage: the cross build, its tests and the smoke test
# under Wine, and the Windows package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

jobs=$(nproc)
cmake -S . -B build -G Ninja -DVELMORA_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# Everything that runs in-process, once more with AddressSanitizer and
# UndefinedBehaviorSanitizer: the unit, network and GUI tests (pages and
# widgets off the desktop), and one short end-to-end session with the editor
# and the simulators built so.
cmake -S . -B build-sanitize -G Ninja -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_APP=ON \
    -DVELMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" -L 'unit|net|gui')
(cd build-sanitize && ctest --output-on-failure --no-tests=error -R '^e2e_user_session_sanitized$')

# The tests whose code runs threads of its own, once more with ThreadSanitizer:
# the communicator's sender and transports (also over the lossy link), and
# the Utility page's sweep.
cmake -S . -B build-tsan -G Ninja -DVELMORA_BUILD_TESTS=ON -DVELMORA_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target comm_net_tests lossy_link_tests utility_page_tests
(cd build-tsan && ctest --output-on-failure -j "$jobs" --no-tests=error -R '^(comm_net_tests|lossy_link_tests|utility_page_tests)$')

# The Debian package from the first build: its metadata and files, and
# whether apt finds every dependency among Debian's packages (a simulation,
# nothing is installed).
rm -f build/velmora_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/velmora_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
# The package holds what `cmake --install` installs, and the maintainer
# scripts that tell udev (tested by package_maintainer_scripts), executable.
stage=$(mktemp -d)
cmake --install build --prefix "$stage/usr" >/dev/null
diff -u <(cd "$stage" && find . ! -type d | sed 's|^\./|/|' | LC_ALL=C sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | LC_ALL=C sort) ||
    { echo "the package's files differ from the installed tree (+ in the package)" >&2; exit 1; }
dpkg-deb -e "$deb" "$stage/control"
for script in postinst postrm; do
    [ -x "$stage/control/$script" ] && cmp -s "$stage/control/$script" "packaging/debian/$script" ||
        { echo "the package's $script is missing, not executable or not ours" >&2; exit 1; }
done
rm -rf "$stage"
# The libraries the binaries link must be among the dependencies: without
# dpkg-shlibdeps, CPack would quietly list the hand-written ones only.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libfreetype6 libhidapi-libusb0 liboscpack1 libpng16-16 libjpeg62-turbo; do
    case ", $depends," in
        *", $lib "* | *", $lib,"*) ;;
        *) echo "the package does not depend on $lib: $depends" >&2; exit 1 ;;
    esac
done
# As on a machine with nothing installed (an empty package status), so
# every dependency must resolve from Debian's archive, not from what this
# build machine happens to have.
empty_status=$(mktemp)
apt-get install -s -o Dir::State::status="$empty_status" "./$deb" | tail -n 3
rm -f "$empty_status"

# The Windows stage: the cross build with its package, the unit and network
# tests, the package and the editor's smoke test (with this build's Linux
# simulator on a second host), all under Wine.
windows_start=$(date +%s)
scripts/build-windows.sh
VELMORA_LINUX_AMPSIM="$PWD/build/bin/velmora-ampsim" scripts/test-windows.sh -j "$jobs"
echo "Windows stage: $(($(date +%s) - windows_start)) s"
