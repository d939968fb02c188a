NAME:
# A stacked bar chart: the second data set stands on top of the first.
# Inline data end at the first line that is not a number (that line is consumed).
XTYPE:STA
XLABEL:Quarter
YLABEL:Units sold
XAXIS:0,5
YAXIS:0,20
HATCH:0.08,45
FILL:H
LOAD:
1 4
2 6
3 5
4 8
END OF DATA
HATCH:0.05,-45
LOAD:
1 3
2 5
3 7
4 6
END OF DATA
TITLE:Sales by quarter
STOP:
