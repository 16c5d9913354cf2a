# A FIFO named KORVEX.DOC (it cannot be opened for its content) heads a full first
# page; a file in a subdirectory comes after the page.
mkdir -p WORK/SUB
mkfifo WORK/KORVEX.DOC
for i in $(seq -w 1 30); do echo "text $i" > "WORK/T$i.TXT"; done
echo "later file" > WORK/SUB/Z.TXT
