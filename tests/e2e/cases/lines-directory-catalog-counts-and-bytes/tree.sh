mkdir -p WORK/EMPTY WORK/ONE WORK/TWO
head -c 100 /dev/zero > WORK/ONE/A.DAT
head -c 1000 /dev/zero > WORK/TWO/A.DAT
head -c 2000 /dev/zero > WORK/TWO/B.DAT
echo x > WORK/ROOT.DAT
