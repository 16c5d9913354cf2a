mkdir -p WORK
for d in D1 D2 D3; do
    mkdir -p WORK/$d
    for f in A B C D; do echo "$d $f" > WORK/$d/$f.TXT; done
done
