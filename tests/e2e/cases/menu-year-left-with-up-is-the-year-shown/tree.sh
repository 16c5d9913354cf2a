mkdir -p WORK && touch -d 1985-06-01T12:00:00 WORK/OLD.TXT
