set xrange [0:1000]
set yrange [0:800]
set nokey
plot "square.dat" with lines
