mkdir -p WORK
touch -d '1989-12-31 13:45' WORK/Y89DEC31.TXT
touch -d '1990-01-01 00:00' WORK/Y90JAN01.TXT
# Late on the bound day: the time of day is not compared.
touch -d '1990-06-15 23:59' WORK/Y90JUN15.TXT
touch -d '1990-12-31 23:59' WORK/Y90DEC31.TXT
touch -d '1991-01-01 00:00' WORK/Y91JAN01.TXT
