# 100 files in one directory: pages 1 to 4 full, page 5 the last. Processor 1 is a
# real program that adds F069A.TXT, which only a repeated run can list.
mkdir -p WORK
for i in $(seq 1 100); do : > WORK/$(printf 'F%03d.TXT' "$i"); done
mkdir -p bin
printf '#!/bin/sh\n: > "$(dirname "$0")/../WORK/F069A.TXT"\n' > bin/add
chmod +x bin/add
python3 - "$ROOT" <<'PY'
import sys
root = sys.argv[1]
image = bytearray(b" " * 640)
head = b"BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n"
image[0:len(head)] = head
for n in range(10):
    line = 30 + 59 * n
    image[line:line + 4] = b"ED%d=" % n
    value = {1: b"C:\\BIN\\ADD", 2: b"DBASE"}.get(n, b"")
    image[line + 4:line + 4 + len(value)] = value
    image[line + 57:line + 59] = b"\r\n"
open(root + "/KORVEX.INI", "wb").write(bytes(image))
PY
