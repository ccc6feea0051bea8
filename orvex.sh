#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   ./orvex.sh run    install what is missing, build the program, start it
#   ./orvex.sh test   install what is missing, build the program and the tests, run the
#                     whole test suite headless, under C.UTF-8 and under ru_RU.UTF-8
#   ./orvex.sh build  install what is missing, build the program as run does, and no more
#   ./orvex.sh deps   install what is missing for the tests, and nothing else (CI, before
#                     its format check)
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}

# Installs the packages of the given lists that are not installed yet.
install_missing() {
  local missing=() list pkg
  for list in "$@"; do
    while read -r pkg; do
      [[ -z "$pkg" || "$pkg" == \#* ]] && continue
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done <"$list"
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The Russian desktop's locale, which the suite runs under besides C, made from Debian's
# locale sources when the machine lacks it.
make_russian_locale() {
  locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && return 0
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
}

# Configure's status lines are left out; its warnings (such as a missing chmcmd) show.
configure_and_build() {
  cmake -S . -B "$build" --log-level=NOTICE "$@"
  cmake --build "$build" -j"$(nproc)"
}

# The program and the files beside it, optimised, without the tests and the benchmarks.
# ORVEX_WERROR=ON (CI) makes its warnings errors.
build_program() {
  install_missing "$run_packages"
  build=${ORVEX_BUILD_DIR:-build}
  configure_and_build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DORVEX_WERROR=${ORVEX_WERROR:-OFF} -DORVEX_SANITIZE=OFF
}

run_packages=deps/debian-packages.txt
test_packages=deps/debian-packages-test.txt
case "$mode" in
  run)
    build_program
    exec "$build/bin/orvex"
    ;;
  build)
    build_program
    ;;
  test)
    install_missing "$run_packages" "$test_packages"
    make_russian_locale
    # A build of its own, with the sanitizers, so that it never mixes with the run build.
    build=${ORVEX_BUILD_DIR:-build-test}
    configure_and_build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DORVEX_WERROR=ON \
      -DORVEX_SANITIZE=${ORVEX_SANITIZE:-ON}
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=detect_leaks=0
    # The whole suite under C and again under the users' Russian locale, whose decimal
    # separator is a comma; both runs are reported before a failure of either stops.
    failed=()
    for lang in C.UTF-8 ru_RU.UTF-8; do
      echo "== the suite under $lang"
      LANG=$lang LC_ALL=$lang ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
        --timeout 600 || failed+=("$lang")
    done
    if ((${#failed[@]})); then
      echo "the suite failed under: ${failed[*]}" >&2
      exit 1
    fi
    ;;
  deps)
    install_missing "$run_packages" "$test_packages"
    make_russian_locale
    ;;
  *)
    echo "usage: $0 run|build|test|deps" >&2
    exit 2
    ;;
esac
