NAME:
# A JSON array of records as a web service gives it: the records' keys name
# the columns; null and "n/a" are missing values and break the line.
XLABEL:Trading day
YLABEL:Close
XAXIS:0,40
YAXIS:80,140
POINT:B
SYMBOL:x,0.8
LOAD:prices.json,x=#day,y=#close
TITLE:Daily close
STOP:
