// Writing the tool offsets and the work offsets back into the controller
// definition. Every line stays as it was except the offset lines of the kind
// being written, which get the current values; values without a line yet are
// appended. The new text goes to a ".new" file that replaces the definition
// in one rename, the previous text is kept as ".bak", and the new file time is
// stamped so that the change watch does not read back what was just written.
// Nothing is changed, and nothing is shown, when the file cannot be read or the
// new one cannot be written.
#pragma once

constexpr int OFFSET_WRITE_D = 0;  // D radius and wear
constexpr int OFFSET_WRITE_H = 1;  // H length and wear

// Rewrites the D (mode 0) or H (mode 1) offsets. 1 when the file was replaced.
int WriteToolOffsetsToCtl(int mode);
// Rewrites the work offsets G54..G59 and WK1..WK200 (EXOFS is never touched).
int WriteWorkOffsetsToCtl();
