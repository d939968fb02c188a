NAME:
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
@@@ response.dat
1 0.99995
1.25893 0.99992
1.58489 0.99987
1.99526 0.9998
2.51189 0.99968
3.16228 0.9995
3.98107 0.99921
5.01187 0.99875
6.30957 0.99802
7.94328 0.99686
10 0.99504
12.5893 0.99217
15.8489 0.98767
19.9526 0.98067
25.1189 0.96987
31.6228 0.95346
39.8107 0.92908
50.1187 0.894
63.0957 0.84573
79.4328 0.78303
100 0.70711
125.893 0.62198
158.489 0.53362
199.526 0.44806
251.189 0.36987
316.228 0.30151
398.107 0.24362
501.187 0.19567
630.957 0.15654
794.328 0.12491
1000 0.099504
