# A FIFO is listed but cannot be opened for its content.
mkfifo PIPE.TXT
