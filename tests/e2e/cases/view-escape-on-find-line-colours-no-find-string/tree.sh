printf 'first line\nthe needle line\nplain\nother words here\nlast\n' > A.TXT
