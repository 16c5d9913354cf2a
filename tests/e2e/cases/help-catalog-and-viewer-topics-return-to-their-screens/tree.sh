printf 'one\ntwo\n' > a.txt
touch -d '2026-12-01 09:00' a.txt
