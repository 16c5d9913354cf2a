# D1 fills page 1 and goes on on page 2; D2 and D3 follow on page 2.
mkdir -p WORK/D1 WORK/D2 WORK/D3
for i in $(seq 1 25); do echo x > WORK/D1/$(printf 'A%02d.TXT' "$i"); done
for d in D2 D3; do
    for f in B C D E; do echo "$d $f" > WORK/$d/$f.TXT; done
done
