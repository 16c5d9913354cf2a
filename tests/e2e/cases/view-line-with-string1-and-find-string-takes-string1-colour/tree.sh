printf 'needle and other\nother only\nplain\n' > A.TXT
