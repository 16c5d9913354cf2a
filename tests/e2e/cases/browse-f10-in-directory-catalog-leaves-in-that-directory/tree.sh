mkdir -p WORK/SUB/DEEP
echo alpha > WORK/A.TXT
echo deep > WORK/SUB/DEEP/B.TXT
