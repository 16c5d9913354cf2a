# 30 short lines, then a line of 256 MB that is nearly all zero bytes (a sparse file):
# marks at the starts of its second and third pieces of 2,047 bytes, and a last line.
python3 - <<'PY'
with open("LONG.TXT", "wb") as f:
    for i in range(1, 31):
        f.write(b"line %d\n" % i)
    start = f.tell()
    f.write(b"long line begins")
    f.seek(start + 2047)
    f.write(b"piece 2")
    f.seek(start + 2 * 2047)
    f.write(b"piece 3")
    f.seek(start + (1 << 28))
    f.write(b"\nthe end\n")
PY
