mkdir -p WORK/SUB d
echo moving > WORK/A.TXT
echo staying > WORK/SUB/A.TXT
