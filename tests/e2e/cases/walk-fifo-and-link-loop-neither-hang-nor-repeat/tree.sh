# A FIFO that no one writes to, a link loop, a link to a file and a dangling link.
mkdir -p WORK/SUB
echo hello > WORK/A.TXT
echo hello > WORK/SUB/B.TXT
mkfifo WORK/PIPE.TXT
ln -s A.TXT WORK/LINK.TXT
ln -s NOWHERE.TXT WORK/DANGLE.TXT
ln -s .. WORK/SUB/UP
ln -s . WORK/SUB/SELF
