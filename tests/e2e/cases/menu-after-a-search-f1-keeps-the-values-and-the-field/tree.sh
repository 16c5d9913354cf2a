echo hi > A.TXT
