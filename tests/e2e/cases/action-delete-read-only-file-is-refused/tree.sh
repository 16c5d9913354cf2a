mkdir -p WORK
echo alpha > WORK/A.TXT
chmod u-w WORK/A.TXT
touch -d "2026-12-22 10:00" WORK/A.TXT
