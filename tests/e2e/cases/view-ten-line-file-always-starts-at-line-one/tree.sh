for i in $(seq 1 10); do echo "line $i"; done > A.TXT
