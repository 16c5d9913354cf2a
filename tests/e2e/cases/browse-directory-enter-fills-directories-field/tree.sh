mkdir -p WORK/SUB
echo alpha > WORK/A.TXT
echo beta > WORK/SUB/B.TXT
