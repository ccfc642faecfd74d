"""Writes the setup tests' payload: a pattern that differs at every byte
offset scale, so a shifted, cut or repeated block shows. The tests compute
the same pattern (setuptestkit.cpp: PayloadByte)."""
import sys

SIZE = 3 * 1024 * 1024 + 7

def main():
    data = bytearray(SIZE)
    for i in range(SIZE):
        data[i] = ((i >> 12) * 131 + (i >> 4) * 17 + i * 7) & 0xFF
    with open(sys.argv[1], "wb") as out:
        out.write(data)

main()
