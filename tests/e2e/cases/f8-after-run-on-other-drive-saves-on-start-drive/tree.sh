mkdir -p WORK d/DATA
echo hello > d/DATA/A.TXT
