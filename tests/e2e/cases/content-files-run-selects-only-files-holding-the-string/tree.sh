printf 'no match here\nan error in line two\n' > A.TXT
printf 'nothing\n' > B.TXT
printf 'terror only\n' > C.TXT
printf 'Error, capital\n' > D.TXT
