NAME:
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
@@@ measured.dat
1.0 2.359 0.250
2.0 2.721 0.300
3.0 3.621 0.350
4.0 3.658 0.400
5.0 4.529 0.450
6.0 4.893 0.500
7.0 5.146 0.550
8.0 6.006 0.600
9.0 6.130 0.650
10.0 6.947 0.700
