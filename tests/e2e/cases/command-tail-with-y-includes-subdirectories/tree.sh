mkdir -p WORK/SUB
echo one > WORK/ONE.TXT
echo two > WORK/SUB/TWO.TXT
echo doc > WORK/SKIP.DOC
