mkdir -p WORK/.hid WORK/VIS
echo h > WORK/.hid/IN.TXT
echo v > WORK/VIS/V.TXT
echo r > WORK/RO.TXT
chmod u-w WORK/RO.TXT
echo d > WORK/.dot.txt
touch -d '2001-02-03 04:05' WORK/RO.TXT WORK/.dot.txt WORK/VIS/V.TXT
