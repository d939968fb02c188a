NAME:
# A contour map of measured heights: a 60 x 48 grid of points (x, y, height),
# X running fastest. The grid size is found from the data, the axes and the
# contour levels from the ranges; each level has its own colour and value.
STYLE:CONTOUR
SET:CONTOUR=COLOR_VALUES
XLABEL:East (km)
YLABEL:North (km)
XAXIS:AUTO
YAXIS:AUTO
LOAD:terrain.dat
FRAME:
TITLE:Heights above sea level (m)
STOP:
