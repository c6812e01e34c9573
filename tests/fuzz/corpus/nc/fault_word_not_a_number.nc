%
G90 G0 X5. Y5. Z5.
G0 Z#<safe>
M30
%
