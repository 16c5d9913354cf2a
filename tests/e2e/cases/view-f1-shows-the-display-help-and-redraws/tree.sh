printf "one\ntwo\n" > A.TXT
