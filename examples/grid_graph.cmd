NAME:
# A damped sine over a dashed grid. The Y axis is scaled to the data, so its
# grid waits for the LOAD and then lies on the minor ticks.
XLABEL:Time (s)
YLABEL:Signal
XTICKS:0,2,1
XAXIS:0,10
YAXIS:AUTO
LTYPE:2,0.08
GRID:
LTYPE:7
LOAD:sine.dat
TITLE:A damped oscillation on a grid
STOP:
