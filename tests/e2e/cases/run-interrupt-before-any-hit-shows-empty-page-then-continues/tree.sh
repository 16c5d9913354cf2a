mkdir -p WORK/SUB
echo d > WORK/A.DOC
echo t > WORK/SUB/T.TXT
