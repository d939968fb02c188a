NAME:
# A surface of measured heights seen in perspective with the hidden lines
# removed: a 32 x 32 grid of points (x, y, height), X running fastest, with a
# peak and a valley. The grid size is found from the data; the axes stand on
# the edges of the box around the surface, and the frame draws the box.
STYLE:3W
VIEW:30,30,10
XLABEL:East (km)
YLABEL:North (km)
ZLABEL:Height (m)
XAXIS:AUTO
YAXIS:AUTO
ZAXIS:AUTO
LOAD:peak_valley.dat
FRAME:
TITLE:A peak and a valley
STOP:
