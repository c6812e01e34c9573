Controller of the check-pass fixtures: normal dialect, the program starts at %
NAME = CHECK
UNIT = 1/1000
DECIMAL POINT = YES
EOR = %
SMOOTH ANGLE 10
MEMORY D01= 5.000000 0.000000
MEMORY H01= 60.000000
MEMORY G54= (100.0,50.0,0.0)
