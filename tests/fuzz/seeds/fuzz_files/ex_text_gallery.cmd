NAME:
TITLE:Text gallery: H\-2\|O, E = mc\+2\|, \"alpha"\-i\|\+2
MOVE:-1.5,4.3
PRINT:Subscripts x\-i\| x\-i\-j\|   superscripts e\+x\| e\+x\+2\|   both x\-i\|\+2\|
MOVE:-1.5,3.95
PRINT:Sizes \S"1.5"large\S"0.7"small\S"1"; shifts a\H"1"b\V"0.5"c\V"-0.5"d; \\ and \#
MOVE:-1.5,3.5
PRINT:\fHHelvetica \fBbold\fN \fIitalic\fN \fB\fIbold italic\fN
MOVE:-1.5,3.15
PRINT:\fCCourier \fBbold\fN \fIitalic\fN \fB\fIbold italic\fN
MOVE:-1.5,2.8
PRINT:\fRTimes \fBbold\fN \fIitalic\fN \fB\fIbold italic\fN
MOVE:-1.5,2.45
PRINT:\f"Linedraw"Linedraw (plotter characters) \fBbold\fN \fIitalic\fN
MOVE:-1.5,2.0
PRINT:\"DELTA" \"GAMMA" \"LAMBDA" \"OMEGA" \"PHI" \"PI" \"PSI" \"SIGMA" \"THETA" \"UPSILON" \"XI" \"alpha" \"beta" \"chi" \"delta" \"epsilon" \"eta"
MOVE:-1.5,1.7
PRINT:\"gamma" \"iota" \"kappa" \"lambda" \"mu" \"nu" \"omega" \"phi" \"pi" \"psi" \"rho" \"sigma" \"tau" \"theta" \"upsilon" \"xi" \"zeta"
MOVE:-1.5,1.4
PRINT:\"<-" \"->" \"aup" \"adown" \"+-" \">=" \"<=" \"==" \"!=" \"sqrt" \"inf" \"partial" \"grad" \"int" \"prod" \"union" \"inter"
MOVE:-1.5,1.1
PRINT:\"subset" \"supset" \"prop" \"approx" \"dagger" \"member" \"CIRCLE" \"SQUARE" \"TRIANG" \"DIAMOND" \"circle" \"square" \"diamond" \"dot"
MOVE:-1.5,0.6
PRINT:\fH\"DELTA" \"GAMMA" \"LAMBDA" \"OMEGA" \"PHI" \"PI" \"PSI" \"SIGMA" \"THETA" \"UPSILON" \"XI" \"alpha" \"beta" \"chi" \"delta" \"epsilon" \"eta"
MOVE:-1.5,0.3
PRINT:\"gamma" \"iota" \"kappa" \"lambda" \"mu" \"nu" \"omega" \"phi" \"pi" \"psi" \"rho" \"sigma" \"tau" \"theta" \"upsilon" \"xi" \"zeta"
MOVE:-1.5,0.0
PRINT:\"<-" \"->" \"aup" \"adown" \"+-" \">=" \"<=" \"==" \"!=" \"sqrt" \"inf" \"partial" \"grad" \"int" \"prod" \"union" \"inter"
MOVE:-1.5,-0.3
PRINT:\"subset" \"supset" \"prop" \"approx" \"dagger" \"member" \"CIRCLE" \"SQUARE" \"TRIANG" \"DIAMOND" \"circle" \"square" \"diamond" \"dot"
MOVE:6.0,2.0
TEXT:1,0
    0 degrees
MOVE:6.0,2.0
TEXT:1,30
        30 degrees
MOVE:6.0,2.0
TEXT:1,90
    90 degrees
MOVE:6.0,2.0
TEXT:1,180
    180 degrees
MOVE:6.0,2.0
TEXT:1,270
    270 degrees
SET:FONT=V
MOVE:-1.5,-0.8
PRINT:\f"Linedraw"SET:FONT=V draws vector strokes \"alpha"\"beta"\"gamma" x\+2\| \fBbold\fN \fIitalic\fN
MOVE:-1.5,-1.1
CSIZE:1.5
PRINT:\fRTimes at size 1.5 \fIitalic\fN \fB\fIbold italic\fN
STOP:
