mkdir -p WORK/SUB
echo a > WORK/A.TXT
echo t > WORK/SUB/T.TXT
