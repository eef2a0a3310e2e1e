#!/usr/bin/env python3
"""A reference figure for the grading benchmark: what a comparable OpenCV pipeline costs on the same stamps.

    python3 bench/opencv_pipeline.py            # needs Debian's python3-opencv and python3-numpy

It reads the benchmark's stamps (0.5, 2, 8, 24 and 60 megapixels) as PNG files from build/bench/stamps, writing them
first with build/bench/orv_bench_stamps when they are missing, and times on each, from the picture in memory:

  1. the background filled from the top-left corner (every pixel within 40 of the corner's colour on each channel,
     4-connected), as a mask;
  2. the outline of the stamp's silhouette (outer contours of what is not background; the largest);
  3. the minimum-area rectangle around the outline, which gives the tilt;
  4. the trial turn: the whole picture turned upright about the stamp's centre (bilinear);
  5. the final turn: the whole picture turned again onto a canvas large enough to hold all of it (bilinear), and
     the stamp's rectangle taken from it.

That is the heavy part of what a grading does (a straightening with a trial and a final turn, a silhouette and its
outline), without the edge finders. It prints the milliseconds per megapixel on one thread (cv2.setNumThreads(1))
and with every core, and the peak resident memory above what the process held before, per pixel. OpenCV spreads
the turns over its threads; the fill and the contours run on one thread whatever the setting.

The iteration counts are those of `orv_bench --benchmark_filter=BM_AutomaticBranch` (8, 5, 3, 2 and 1), and the
figure is their mean, as there.
"""

import argparse
import math
import os
import subprocess
import sys
import time

try:
    import cv2
    import numpy as np
except ImportError as missing:
    sys.exit(f"{missing}: install python3-opencv and python3-numpy (apt-get install python3-opencv python3-numpy)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = [(0.5, 8), (2, 5), (8, 3), (24, 2), (60, 1)]  # megapixels, iterations
TOLERANCE = 40


def stamp_file(folder, megapixels):
    return os.path.join(folder, f"stamp_{megapixels:g}MP.png")


def pipeline(picture):
    """The straightening of one picture; returns the tilt in degrees, the rectangle's size and the stamp's crop."""
    height, width = picture.shape[:2]
    mask = np.zeros((height + 2, width + 2), np.uint8)
    flags = 4 | cv2.FLOODFILL_FIXED_RANGE | cv2.FLOODFILL_MASK_ONLY | (255 << 8)
    cv2.floodFill(picture, mask, (0, 0), 0, (TOLERANCE,) * 3, (TOLERANCE,) * 3, flags)
    silhouette = cv2.bitwise_not(mask[1:-1, 1:-1])
    contours, _ = cv2.findContours(silhouette, cv2.RETR_EXTERNAL, cv2.CHAIN_APPROX_NONE)
    outline = max(contours, key=cv2.contourArea)
    (cx, cy), (rw, rh), angle = cv2.minAreaRect(outline)
    # OpenCV gives the angle of one side in (0, 90]: the turn that brings the nearest side level.
    tilt = angle if angle <= 45 else angle - 90
    if angle > 45:
        rw, rh = rh, rw

    turn = cv2.getRotationMatrix2D((cx, cy), tilt, 1.0)
    trial = cv2.warpAffine(picture, turn, (width, height), flags=cv2.INTER_LINEAR,
                           borderMode=cv2.BORDER_REPLICATE)

    radians = math.radians(abs(tilt))
    canvas_w = int(math.ceil(width * math.cos(radians) + height * math.sin(radians)))
    canvas_h = int(math.ceil(width * math.sin(radians) + height * math.cos(radians)))
    final_turn = cv2.getRotationMatrix2D((cx, cy), tilt, 1.0)
    final_turn[0, 2] += (canvas_w - width) / 2
    final_turn[1, 2] += (canvas_h - height) / 2
    final = cv2.warpAffine(picture, final_turn, (canvas_w, canvas_h), flags=cv2.INTER_LINEAR,
                           borderMode=cv2.BORDER_REPLICATE)
    left = int(round(cx + (canvas_w - width) / 2 - rw / 2))
    top = int(round(cy + (canvas_h - height) / 2 - rh / 2))
    crop = final[max(top, 0):top + int(round(rh)), max(left, 0):left + int(round(rw))]
    del trial  # a grading reads its trial turn; here it only stands for the work
    return tilt, (rw, rh), crop


def status_mib(key):
    """A "Vm...:  1234 kB" figure of /proc/self/status in MiB; 0 when it cannot be read."""
    try:
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith(key):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def reset_peak():
    """Lowers the process's resident high-water mark to its current size (Linux); False where that is refused."""
    try:
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")
        return True
    except OSError:
        return False


def measure(picture, iterations, threads):
    cv2.setNumThreads(threads)
    own_peak = reset_peak()
    before = status_mib("VmRSS:")
    seconds = 0.0
    tilt = float("nan")
    for _ in range(iterations):
        start = time.perf_counter()
        tilt = pipeline(picture)[0]
        seconds += time.perf_counter() - start
    pixels = picture.shape[0] * picture.shape[1]
    peak = (status_mib("VmHWM:") - before) * 1024 * 1024 / pixels if own_peak else float("nan")
    return seconds * 1000 / iterations / (pixels / 1e6), peak, tilt


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--stamps", default=os.path.join(ROOT, "build", "bench", "stamps"),
                        help="folder of the stamp_*MP.png files (default: build/bench/stamps)")
    parser.add_argument("--writer", default=os.path.join(ROOT, "build", "bench", "orv_bench_stamps"),
                        help="the program that writes missing stamps (default: build/bench/orv_bench_stamps)")
    parser.add_argument("--sizes", type=float, nargs="+", help="only these sizes, megapixels (0.5 2 8 24 60)")
    parser.add_argument("--iterations", type=int, help="iterations per size instead of 8, 5, 3, 2, 1")
    args = parser.parse_args()

    sizes = [(mp, n) for mp, n in SIZES if not args.sizes or mp in args.sizes]
    if not sizes:
        sys.exit("no such size: the sizes are 0.5, 2, 8, 24 and 60")
    if any(not os.path.exists(stamp_file(args.stamps, mp)) for mp, _ in sizes):
        if not os.access(args.writer, os.X_OK):
            sys.exit(f"{args.writer} not found: build it first (cmake --build build --target orv_bench_stamps)")
        print(f"Writing the stamps to {args.stamps} ...", flush=True)
        subprocess.run([args.writer, args.stamps], check=True)

    cores = os.cpu_count() or 1
    print(f"OpenCV {cv2.__version__}, numpy {np.__version__}, {cores} cores")
    print(f"{'MP':>5} {'picture px':>13} {'tilt':>6} {'ms/MP 1 thread':>15} {'ms/MP ' + str(cores) + ' threads':>15}"
          f" {'peak bytes/px':>14}")
    for megapixels, iterations in sizes:
        picture = cv2.imread(stamp_file(args.stamps, megapixels), cv2.IMREAD_COLOR)
        if picture is None:
            sys.exit(f"cannot read {stamp_file(args.stamps, megapixels)}")
        n = args.iterations or iterations
        one, peak_one, tilt = measure(picture, n, 1)
        every, peak_every, _ = measure(picture, n, cores)
        height, width = picture.shape[:2]
        print(f"{megapixels:>5g} {f'{width} x {height}':>13} {tilt:>6.2f} {one:>15.1f} {every:>15.1f}"
              f" {peak_one:>6.1f} / {peak_every:<6.1f}", flush=True)
        del picture


if __name__ == "__main__":
    main()
