mkdir -p A B C D
for d in A B C D; do echo $d > $d/$d.TXT; done
