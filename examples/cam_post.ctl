# Controller for programs written by a common CAM post: metric, Fanuc style,
# every coordinate with a decimal point, no "%" line at the start or the end.
# Lines that begin with no keyword, like these "#" lines, are comments; a
# keyword counts only at the very start of a line.
NAME(MAX20)= CAM POST METRIC
# Numbers without a decimal point: read in millimetres as well (NORMAL), so a
# "Z10" that a post writes for a whole number is 10 mm, not 0.010 mm (YES would
# read it in thousandths, as a control that expects decimal points does).
UNIT = 1/1000
DECIMAL POINT = NORMAL
# No "EOR" line: the program starts at its first line and ends at M30 or at the
# end of the file. With "EOR = %" a program without a "%" line is refused.
INITIAL PLANE = G17
# Canned cycles return to the initial level unless the program says G99.
RETURN LEVEL = INITIAL
# A cutting move without a feed is an NC error.
CHECK F0 = YES
# An arc whose start and end radii differ by 0.01 mm or more is an NC error.
R-TOLERANCE = 0.01
STOP OPTION = NONE
# Sub-programs (M98 P...) are looked up in the program's own file as well.
RUN TYPE = MEMORY
