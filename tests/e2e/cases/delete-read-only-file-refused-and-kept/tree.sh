mkdir -p WORK
echo keep > WORK/RO.TXT
chmod u-w WORK/RO.TXT
