mkdir -p WORK && echo hello > WORK/A.TXT
