NAME:
# A frequency response on log-log axes. The data hold plain values; log()
# turns both columns into the exponents that logarithmic axes are scaled in.
XTYPE:LOG
YTYPE:LOG
XLABEL:Frequency (Hz)
YLABEL:Gain
XAXIS:0,3
# Ten ticks and two labels per decade on the gain axis: 0.01, 0.05, 0.1 ...
YTICKS:10,2
YAXIS:-2,0.5
LTYPE:2,0.08
GRID:
LTYPE:7
LOAD:response.dat,x=log(#1),y=log(#2)
TITLE:A first-order low-pass filter
STOP:
