#!/usr/bin/env bash
# Measures the City scene's frame on the software renderer (Mesa's llvmpipe,
# off-screen, 1280 x 720, seed 7): the frame time beside a window that is
# only cleared and presented, with the rasterizer on one thread and on its
# default threads, then where one frame's GPU time goes (per camera, pass
# and draw); with Xvfb installed (Debian: xvfb), the frame time in a real
# X window too, whose buffer swap waits for the rasterizer. Needs the
# release build (cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench/benchmarks
game=build/release/app/game
for program in "$bench" "$game"; do
  if [ ! -x "$program" ]; then
    echo "error: $program is missing; build the release preset first" >&2
    exit 1
  fi
done

echo "== frame time, one rasterizer thread (LP_NUM_THREADS=1)"
LP_NUM_THREADS=1 "$bench" --benchmark_filter=BM_CityFrameSoftwareRenderer | tail -n 1
echo "== frame time, the rasterizer's default threads"
env -u LP_NUM_THREADS "$bench" --benchmark_filter=BM_CityFrameSoftwareRenderer | tail -n 1
if command -v xvfb-run >/dev/null 2>&1; then
  screen=(-a -s "-screen 0 1920x1080x24")
  echo "== frame time in an X window (Xvfb), one rasterizer thread"
  LP_NUM_THREADS=1 xvfb-run "${screen[@]}" "$bench" --benchmark_filter=BM_CityFrameSoftwareRenderer | tail -n 1
  echo "== frame time in an X window (Xvfb), the rasterizer's default threads"
  env -u LP_NUM_THREADS xvfb-run "${screen[@]}" "$bench" --benchmark_filter=BM_CityFrameSoftwareRenderer | tail -n 1
fi
echo "== GPU time of a frame by camera, pass and draw (one thread)"
LP_NUM_THREADS=1 "$game" --scene City --headless --seed 7 --frames 330 --profile-render | grep -v '^\['
