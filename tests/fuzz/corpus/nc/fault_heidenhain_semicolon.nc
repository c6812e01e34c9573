%
G90 G54 G00 X5. Y5. Z5.
G01 Z-1. F300.
X10 ; MOVE
X20. ;5
M30
%
====
Controller of a dialect whose semicolon ends a block
NAME = SEMICOLON
UNIT = 1/1000
DECIMAL POINT = YES
EOR = %
PRODUCT = HEIDENHAIN
