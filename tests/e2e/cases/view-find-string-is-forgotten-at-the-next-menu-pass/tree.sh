printf 'plain\nother words\n' > A.TXT
