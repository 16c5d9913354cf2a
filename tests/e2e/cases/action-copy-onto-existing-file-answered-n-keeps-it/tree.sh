mkdir -p WORK OUT
echo new > WORK/A.TXT
echo old > OUT/A.TXT
