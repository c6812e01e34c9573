Controller of the trace fixtures: sub-programs held in memory
NAME = TRACE MEMORY
UNIT = 1/1000
DECIMAL POINT = YES
RUN TYPE = MEMORY
REPLACE "M98P" "M98 P"
