mkdir -p WORK d/SUB
echo r > d/ROOT.TXT
echo s > d/SUB/S.TXT
