NAME:
# A pie chart: slice values, colours and explode flags in three columns.
STYLE:PIE
HATCH:0.1,45
FILL:H
LOAD:s=#1,c=#2,a=#3
30 1 0
20 2 1
15 3 0
35 4 0
END OF DATA
TITLE:Shares
STOP:
