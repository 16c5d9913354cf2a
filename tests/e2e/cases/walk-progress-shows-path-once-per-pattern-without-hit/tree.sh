mkdir -p WORK/SUB
echo a > WORK/A.TXT
echo z > WORK/SUB/A.Z
