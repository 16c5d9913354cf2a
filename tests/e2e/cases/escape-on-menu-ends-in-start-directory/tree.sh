mkdir -p WORK/SUB
