mkdir -p WORK OUT
echo alpha > WORK/A.TXT
echo beta > WORK/B.TXT
