mkdir -p WORK OUT
echo moving > WORK/A.TXT
echo staying > OUT/A.TXT
