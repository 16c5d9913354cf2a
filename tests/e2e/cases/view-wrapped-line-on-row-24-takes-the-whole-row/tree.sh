# 22 short lines, then a line of 20 words of four letters: its last four words wrap
# onto row 24, where the hint line stood.
for i in $(seq 1 22); do echo "line $i"; done > A.TXT
python3 -c "print(' '.join(['abcd'] * 20))" >> A.TXT
for i in $(seq 24 40); do echo "line $i"; done >> A.TXT
