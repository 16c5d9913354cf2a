mkdir -p SRC/SUB
for n in 1 2 3 4 5 6; do echo "line $n" > SRC/F$n.TXT; echo "sub $n" > SRC/SUB/G$n.TXT; done
touch -d 2026-12-01T09:15:00 SRC/*.TXT SRC/SUB/*.TXT
