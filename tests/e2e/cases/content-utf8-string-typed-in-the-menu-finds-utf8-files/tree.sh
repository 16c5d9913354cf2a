printf 'un caf\xc3\xa9 noir\n' > A.TXT
printf 'un caf\x82 noir\n' > B.TXT
printf 'UN CAF\xc3\x89\n' > C.TXT
printf 'cafe\n' > D.TXT
