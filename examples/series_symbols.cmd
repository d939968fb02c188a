NAME:
# Symbols with error bars: x, y and the uncertainty of y in three columns.
XLABEL:Sample
YLABEL:Reading
XAXIS:0,11
YAXIS:0,10
POINT:S
SYMBOL:o,1.2
SET:ERROR_HAT=0.15
LOAD:measured.dat,x=#1,y=#2,sy=#3
# The same readings again, joined by a line, with only the upper halves.
POINT:B
SYMBOL:x,1,2
SET:ERROR_BAR=HIGH
LOAD:measured.dat,x=#1,y=#2+4,sy=#3
TITLE:Readings with their uncertainty
STOP:
