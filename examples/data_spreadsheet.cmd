NAME:
# A spreadsheet export plotted as it is: a header names the columns, quoted
# names hold commas and quotes, some cells say NA or are empty.
XLABEL:Weight (lb)
YLABEL:Fuel economy (mpg)
XAXIS:1500,5000
YAXIS:0,40
POINT:S
SYMBOL:x,1.5
LOAD:cars.csv,x=#weight,y=#mpg
TITLE:Thirty cars: weight and fuel economy
STOP:
