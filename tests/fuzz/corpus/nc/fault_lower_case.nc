%
o1000 (pocket plate - veskal example)
(block 80 x 60 x 20, top at z0, origin at the lower left corner)
(programmed at the tool tip)
g21 g17 g40 g80 g90 g54
g00 z50.

(t1 flat d10: rough the pocket 40 x 30 x 6, leaving 0.5)
t1 m06
s4000 m03
g00 x40. y30.
z2.
g01 z-3. f150
f800
g01 x33.5 y28.5
x46.5
y31.5
x33.5
y28.5
g01 x25.5 y20.5
x54.5
y39.5
x25.5
y20.5
g01 x40. y30.
g01 z-5.5 f150
f800
g01 x33.5 y28.5
x46.5
y31.5
x33.5
y28.5
g01 x25.5 y20.5
x54.5
y39.5
x25.5
y20.5
g01 x40. y30.
g00 z10.

(t2 ball r3: finish the pocket floor and walls)
t2 m06
s8000 m03
g00 x23. y18.
z2.
g01 z-6. f200
f1200
g01 x57. y18.
y20.
g01 x23. y20.
y22.
g01 x57. y22.
y24.
g01 x23. y24.
y26.
g01 x57. y26.
y28.
g01 x23. y28.
y30.
g01 x57. y30.
y32.
g01 x23. y32.
y34.
g01 x57. y34.
y36.
g01 x23. y36.
y38.
g01 x57. y38.
y40.
g01 x23. y40.
y42.
g01 x57. y42.
g01 x23. y42.
y18.
x57.
y42.
x23.
g00 z10.

(t4 drill d8: four holes 12 deep with the drilling cycle)
t4 m06
s2500 m03
g00 x10. y10.
z10.
g98 g81 x10. y10. z-12. r2. f120
x70.
y50.
x10.
g80
g00 z10.

(t3 bull d8 r1: outside contour 76 x 56 with r5 corners, cutter compensation left)
t3 m06
s6000 m03
g00 x-10. y30.
z2.
g01 z-8. f300
g41 d03 g01 x2. y30. f600
y53.
g02 x7. y58. r5.
g01 x73.
g02 x78. y53. r5.
g01 y7.
g02 x73. y2. r5.
g01 x7.
g02 x2. y7. r5.
g01 y30.
g40 g01 x-10.
g00 z50.
m05
m30
%
