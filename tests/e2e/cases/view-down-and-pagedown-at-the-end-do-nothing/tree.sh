for i in $(seq 1 30); do echo "line $i"; done > A.TXT
