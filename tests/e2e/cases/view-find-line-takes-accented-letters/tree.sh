printf 'plain\nun caf\xc3\xa9 noir\nun caf\x82 byte\nUN CAF\xc3\x89\n' > A.TXT
