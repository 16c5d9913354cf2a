mkdir -p WORK
echo rootfile-longer > README.TXT
echo work > WORK/README.TXT
