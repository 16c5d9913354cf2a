mkdir -p WORK/SUB
echo a > WORK/SUB/A.TXT
