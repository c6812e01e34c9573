Controller of the example job: an ISO G-code controller in millimetres.
NAME(MAX20)= EXAMPLE ISO
UNIT = 1/1000
DECIMAL POINT = YES
INITIAL PLANE = G17
RETURN LEVEL = INITIAL
CHECK F0 = YES
# An arc whose start and end radii differ by 0.01 mm or more is an NC error
# (alarm 101): its I, J, K or its end point is mistyped, and the machine would
# not cut what the program shows.
R-TOLERANCE = 0.01
STOP OPTION = NONE
EOR = %
RUN TYPE = MEMORY
MEMORY D03= 4.000000 0.000000
MEMORY EXOFS= (0.0,0.0,0.0)
MEMORY G54= (0.0,0.0,0.0)
