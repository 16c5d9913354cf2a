printf 'alpha\nand beta\n' > AB.TXT
printf 'alpha alone\n' > A.TXT
printf 'beta alone\n' > B.TXT
printf 'neither\n' > N.TXT
