printf 'plain\nthe needle\n' > A.TXT
