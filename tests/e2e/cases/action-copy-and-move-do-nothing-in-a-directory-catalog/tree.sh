mkdir -p WORK/SUB OUT
echo a > WORK/SUB/A.TXT
