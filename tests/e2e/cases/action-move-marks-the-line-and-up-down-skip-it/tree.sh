mkdir -p WORK OUT
echo a > WORK/A.TXT
echo b > WORK/B.TXT
echo c > WORK/C.TXT
