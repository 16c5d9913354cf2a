mkdir -p WORK
mkfifo WORK/.pipe
chmod a-w WORK/.pipe
touch -d '2001-02-03 04:05' WORK/.pipe
