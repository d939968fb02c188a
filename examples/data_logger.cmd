NAME:
# A logger's file as it comes: a title line, comments, a header, a units line,
# and NaN where the sensor failed (the line breaks there).
XLABEL:Hour
YLABEL:Temperature (deg C)
XAXIS:0,36
YAXIS:0,20
POINT:B
LOAD:station_logger.dat,x=#hour,y=#temp
TITLE:Station 7, hourly temperature
STOP:
