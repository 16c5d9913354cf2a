# 3,500 lines of 21 bytes: 73,500 bytes, 9 blocks of 8K or 3 of 32K.
for i in $(seq 1 3500); do printf 'line %04d ..........\n' "$i"; done > A.TXT
