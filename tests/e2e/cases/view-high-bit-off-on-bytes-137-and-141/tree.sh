printf 'a\x89b\x8dc\n' > A.TXT
