mkdir -p WORK/SMALL WORK/LARGE
head -c 10 /dev/zero > WORK/SMALL/A.DAT
head -c 5000 /dev/zero > WORK/LARGE/B.DAT
head -c 3000 /dev/zero > WORK/LARGE/C.DAT
