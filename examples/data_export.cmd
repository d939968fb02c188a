NAME:
# A semicolon-separated export with decimal commas, columns named by their
# header, a name with blanks and signs in quotes.
SET:SEPARATOR=;
SET:DECIMAL=COMMA
XLABEL:Day of the month
YLABEL:Temperature (deg C)
XAXIS:0,32
YAXIS:-10,20
LOAD:weather_export.txt,x=#tag,y=#"temp max (°c)"
POINT:B
LOAD:weather_export.txt,x=#tag,y=#"temp min (°c)"
TITLE:Daily highs and lows
STOP:
