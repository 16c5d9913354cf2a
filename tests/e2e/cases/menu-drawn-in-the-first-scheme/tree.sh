mkdir -p WORK
