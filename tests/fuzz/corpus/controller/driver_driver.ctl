Controller of the block driver fixtures: normal dialect, rapids in equal-speed legs
NAME = DRIVER
UNIT = 1/1000
DECIMAL POINT = YES
EOR = %
G00MODE = ASYNC1
MEMORY REF-PT1= (0.0,0.0,100.0)
MEMORY G54= (0.0,0.0,0.0)
