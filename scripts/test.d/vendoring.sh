#!/usr/bin/env bash
# The library built inside another project, as FetchContent (or
# add_subdirectory) makes it: a small project takes this source tree,
# links bouton::bouton and clicks a button on the headless backend. Finding
# GoogleTest or Google Benchmark is forbidden to that build, so nothing of
# the tests, benchmarks, fuzzers or tools may come along.
#
# Usage: vendoring.sh <repository root>
set -euo pipefail
root="$(cd "${1:?usage: vendoring.sh <repository root>}" && pwd)"
fail() { echo "vendoring test: FAILED: $*" >&2; exit 1; }

tmp="$(mktemp -d /tmp/bouton-vendoring.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/project"
cat >"$tmp/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(uses-bouton LANGUAGES CXX)
include(FetchContent)
FetchContent_Declare(bouton SOURCE_DIR "$root")
FetchContent_MakeAvailable(bouton)
add_executable(uses-bouton main.cpp)
target_link_libraries(uses-bouton PRIVATE bouton::bouton)
foreach(unwanted bouton_tests bouton_x11_tests bouton-bench bouton-snapshot bouton-demo bouton-make-pictures)
  if(TARGET \${unwanted})
    message(FATAL_ERROR "a vendored bouton made \${unwanted}")
  endif()
endforeach()
CMAKE
cat >"$tmp/project/main.cpp" <<'CPP'
// One button on the headless backend, pressed and released: one click.
#include <bouton/bouton.h>
#include <bouton/headless.h>
#include <cstdio>
using namespace bouton;
int main() {
    if (!platform::init("headless") || !platform::open_window(0, 0, 0, 200, 100, "", 0)) return 1;
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 100, 30, "OK", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    platform::headless::move(0, 20, 20);
    platform::headless::press();
    platform::headless::release();
    int clicks = 0;
    while (const auto event = platform::poll_event())
        if (TraiterEvenementBouton(event, platform::event_gadget(), platform::event_type()) == 1) ++clicks;
    platform::shutdown();
    std::printf("clicks: %d\n", clicks);
    return clicks == 1 ? 0 : 1;
}
CPP

echo "-- configuring a project that fetches the library (GoogleTest and Google Benchmark out of reach)"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$tmp/project" -B "$tmp/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log" >&2; fail "the project does not configure"; }
echo "-- building it"
cmake --build "$tmp/build" -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { tail -n 40 "$tmp/build.log" >&2; fail "the project does not build"; }
echo "-- running it"
"$tmp/build/uses-bouton" >"$tmp/run.log" 2>&1 || { cat "$tmp/run.log" >&2; fail "the program did not get its click"; }
echo "vendoring test: passed"
