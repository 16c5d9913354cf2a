mkdir -p WORK
head -c 1234 /dev/zero > WORK/README.TXT
head -c 1000000 /dev/zero > WORK/BIG.TXT
touch -d '1997-01-05 09:05' WORK/README.TXT
touch -d '2026-12-22 23:59' WORK/BIG.TXT
