#!/usr/bin/env python3
"""Reads cx_bench_spawn's lines ("A_NS A_KB B_NS B_KB", with --capture the two
probes' own "US KB" after tabs) and prints, for time and for peak memory, the
median of A, the median of B, the median of the pair ratios A/B and their first
and third quartiles:
  T_A_US T_B_US T_RATIO T_Q1 T_Q3 M_A_KB M_B_KB M_RATIO M_Q1 M_Q3
Usage: pairs.py [--capture] [--single]   (--single: A alone, B's columns 1)"""
import statistics
import sys

capture = "--capture" in sys.argv
single = "--single" in sys.argv
ta, tb, ma, mb = [], [], [], []
for line in sys.stdin:
    fields = line.rstrip("\n").split("\t")
    a_ns, a_kb, b_ns, b_kb = (int(x) for x in fields[0].split())
    if capture:
        a_us, a_kb = (int(x) for x in fields[1].split())
        b_us, b_kb = (int(x) for x in fields[2].split())
    else:
        a_us, b_us = a_ns / 1000, b_ns / 1000
    ta.append(a_us); ma.append(a_kb)
    tb.append(b_us if not single else 1); mb.append(b_kb if not single else 1)


def quartiles(values):
    values = sorted(values)
    n = len(values)
    return values[n // 4], values[(3 * n) // 4]


out = []
for a, b in ((ta, tb), (ma, mb)):
    ratios = [x / y for x, y in zip(a, b)]
    q1, q3 = quartiles(ratios)
    out += ["%.0f" % statistics.median(a), "%.0f" % statistics.median(b), "%.3f" % statistics.median(ratios),
            "%.3f" % q1, "%.3f" % q3]
print(" ".join(out))
