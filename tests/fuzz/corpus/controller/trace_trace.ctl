Controller of the trace fixtures: normal dialect, file sub-programs
NAME = TRACE
UNIT = 1/1000
DECIMAL POINT = YES
MEMORY D01= 5.000000 0.000000
MEMORY H01= 60.000000
MEMORY G54= (100.0,50.0,0.0)
MEMORY G55= (200.0,50.0,0.0)
