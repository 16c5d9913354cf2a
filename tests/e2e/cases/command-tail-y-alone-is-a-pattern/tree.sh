mkdir -p WORK/SUB
echo y > WORK/Y.DOC
echo y > WORK/SUB/Y.TXT
