mkdir -p WORK/SUB
echo alpha > WORK/A.TXT
