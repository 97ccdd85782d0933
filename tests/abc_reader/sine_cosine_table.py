#!/usr/bin/python3
"""Writes sine_cosine_table.inc: correctly rounded sine and cosine of chosen doubles, from
exact integer arithmetic (the standard library only), for the sine and cosine test.

    /usr/bin/python3 tests/abc_reader/sine_cosine_table.py > tests/abc_reader/sine_cosine_table.inc

With --two-over-pi it prints instead the first 40 32-bit words of the fraction of 2/pi.
"""

import math
import random
import sys
from fractions import Fraction

BITS = 1600  # pi's fraction bits: the largest double is 2^1024, and 500 bits are left


def arctan_inverse(n, bits):
    """atan(1/n) * 2^bits, truncated."""
    one = 1 << bits
    total, power, k, sign = 0, one // n, 1, 1
    while power:
        total += sign * (power // k)
        power //= n * n
        k += 2
        sign = -sign
    return total


def pi_scaled(bits):
    """pi * 2^bits within a few units (Machin's formula, 64 guard bits)."""
    guard = bits + 64
    pi = 16 * arctan_inverse(5, guard) - 4 * arctan_inverse(239, guard)
    return pi >> 64


PI = pi_scaled(BITS)


def sine_cosine_scaled(r, bits):
    """sin(r), cos(r) * 2^bits for r = given integer / 2^bits, |r| < 1, by Taylor series."""
    one = 1 << bits
    sine, cosine = 0, 0
    term, k = one, 0  # r^k / k! scaled
    while term:
        if k % 4 == 0:
            cosine += term
        elif k % 4 == 1:
            sine += term
        elif k % 4 == 2:
            cosine -= term
        else:
            sine -= term
        k += 1
        term = term * r // one // k
    return sine, cosine


def correctly_rounded(x):
    """(sin x, cos x) rounded to nearest doubles."""
    exact = Fraction(x)
    half_pi = Fraction(PI, 1 << (BITS + 1))
    n = math.floor(exact / half_pi + Fraction(1, 2))
    reduced = exact - n * half_pi  # |reduced| <= pi/4, about 500 bits after the point
    work = 520
    r = math.floor(reduced * (1 << work))
    sine, cosine = sine_cosine_scaled(r, work)
    sine, cosine = {0: (sine, cosine), 1: (cosine, -sine), 2: (-sine, -cosine), 3: (-cosine, sine)}[n % 4]
    return float(Fraction(sine, 1 << work)), float(Fraction(cosine, 1 << work))


def arguments():
    """Ordinary, huge and worst-case angles, in radians and as the reader makes them of degrees."""
    rng = random.Random(20261214)
    values = [
        1e6, 1647099.0, 1647100.0, 1e7, 1e8, 1e15, 1e22, 1e300,
        float.fromhex("0x1.fffffffffffffp+1023"),
        6381956970095103 * 2.0**797,  # the double nearest a multiple of pi/2, relatively
        5319372648329058 * 2.0**-51,  # and close ones among small exponents
        float.fromhex("0x1.6c6cbc45dc8dep+1023"),
    ]
    values += [2.0**k for k in range(21, 1024)]
    values += [math.ldexp(rng.getrandbits(53) | (1 << 52), rng.randint(-32, 971)) for _ in range(800)]
    values += [rng.uniform(-10.0, 10.0) for _ in range(100)]
    for degrees in (297.0, 351.0, -297.0, 1e8, 1e15, 1e18, 1e20, 1e300, 1.7976931348623157e308 / 4):
        values.append((degrees * math.pi) / 180.0)
    values = [v for v in values if math.isfinite(v)]
    return values + [-v for v in values[:40]]


def main():
    if sys.argv[1:] == ["--two-over-pi"]:
        fraction_bits = 40 * 32
        words = (1 << (fraction_bits + BITS + 1)) // PI  # 2/pi * 2^fraction_bits, truncated
        print(",\n".join(f"0x{(words >> (32 * (39 - i))) & 0xFFFFFFFF:08X}" for i in range(40)))
        return
    print("// Made by sine_cosine_table.py: radians, correctly rounded sine, cosine.")
    for x in arguments():
        sine, cosine = correctly_rounded(x)
        print(f"{{{x.hex()}, {sine.hex()}, {cosine.hex()}}},")


if __name__ == "__main__":
    main()
