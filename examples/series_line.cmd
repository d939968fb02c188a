NAME:
# A line graph of a data file: a damped sine, X fixed, Y autoscaled.
XLABEL:Time (s)
YLABEL:Signal
XAXIS:0,10
YAXIS:AUTO
LOAD:sine.dat
TITLE:A damped oscillation
STOP:
