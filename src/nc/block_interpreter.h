// The block interpreter: turns one line of NC text into the interpreter state
// (gNcBlock, gNcModal, gNcReader, gWorkOrigin, the control point and the
// offset tables). Words act as they are read from left to right; the G word in
// force for a word is the last G word read before it in the line, and the
// steps after the line use the last G word of the line.
#pragma once

// Interprets line (normally gNcReader.lineText, ending in a line feed). With a
// reader plug-in active the plug-in's path record is adopted instead. The
// caller sets the per-block fields first. NC errors are left in errorCode.
void InterpretNcBlock(const char* line);

// Reads and interprets lines until one changes the X, Y or Z words or leaves a
// motion above 1 (an arc or a NURBS block); returns when no line is left.
void ReadNextMotionBlock();
