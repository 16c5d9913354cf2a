mkdir -p WORK
echo precious notes > WORK/notes.backup
