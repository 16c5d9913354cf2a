mkdir -p WORK
for n in A M Z; do echo $n > WORK/$n.TXT; done
touch -d '2001-02-03 04:05' WORK/*.TXT
