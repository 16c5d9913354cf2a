printf '\tX after a tab\nab\tY\n' > A.TXT
