mkdir -p WORK OUT
echo newer > WORK/A.TXT
echo old > OUT/A.TXT
