NAME:
# A logger's CSV with ISO 8601 times in UTC: the time column is a date
# column as it stands, and the X axis is labelled with the days of the week.
XLABEL:Day (week of 3 March 2024)
YLABEL:Level above datum (cm)
XAXIS:AUTO
YAXIS:100,170
POINT:B
LOAD:gauge_logger.csv,x=#time,y=#level_cm
TITLE:River gauge 14
STOP:
