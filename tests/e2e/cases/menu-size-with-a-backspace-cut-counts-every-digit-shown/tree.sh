head -c 50 /dev/zero > SMALL.DAT
head -c 500 /dev/zero > MID.DAT
