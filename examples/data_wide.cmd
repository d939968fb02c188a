NAME:
# A tab-separated file of twelve columns: columns past the ninth, by number
# and by name, and an expression of two columns. Empty cells leave gaps.
XLABEL:t
YLABEL:Channel
XAXIS:0,20
YAXIS:-5,25
LOAD:wide.tsv,x=#1,y=#12
POINT:S
LOAD:wide.tsv,x=#t,y=(#c12-#c2)/2
STOP:
