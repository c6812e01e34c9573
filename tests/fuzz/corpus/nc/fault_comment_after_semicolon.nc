%
G90 G54 G00 X5. Y5. Z5.
G01 Z-1. F300.
G1 X20. ; to the XY corner
F50. ; used to be F159.2
X10. Y10. ; (a comment; after) M00
;G0 Z100.
M30; N10 G91 X-1000.
%
