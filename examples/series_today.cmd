NAME:
# Five series with today's settings: the Y axis fits all five (not only the
# first), nothing is drawn outside the axes, the axes end on round numbers
# and the key places itself in the emptiest corner.
SET:AUTOSCALE=PLOT
SET:CLIP=AXES
SET:ROUND_TICKS=ON
SET:KEY_PLACE=AUTO
XLABEL:Trading day
YLABEL:Closing price
TITLE:Five stocks over sixty days
XAXIS:AUTO
YAXIS:AUTO
PEN:1
LOAD:stocks.csv,x=#day,y=#alder
KEY:Alder
PEN:2
LOAD:stocks.csv,x=#day,y=#birch
KEY:Birch
PEN:3
LOAD:stocks.csv,x=#day,y=#cedar
KEY:Cedar
PEN:4
LOAD:stocks.csv,x=#day,y=#dogwood
KEY:Dogwood
PEN:5
LOAD:stocks.csv,x=#day,y=#elm
KEY:Elm
STOP:
