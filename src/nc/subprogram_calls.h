// Sub-program calls and returns in every dialect, and the words that belong
// to one dialect only (HEIDENHAIN TOOL CALL and its cycle call by M99, the
// SIEMENS tool by name, the OSP CALL and RTS). The interpreter calls these
// through block_words.h; the line source then reads the level in force.
//
// Sub-program files are looked up in the NC program's folder by the name as
// written, then by a name differing only in letter case. Names are at most
// NC_SUBPROGRAM_NAME_CAPACITY - 1 characters; a longer name calls nothing. A
// call whose sub-program is found neither in the program store nor as a file
// is the NC error naming it. So is a name that climbs above the NC folder
// ("..", or a name from the root) and a file that is no regular file (a FIFO,
// a device, a folder): a program reads only the files of its own folder and
// the folders below it. An L word on the call's line repeats it.
#pragma once
#include <cstdint>

#include "nc/block_words.h"

// Opens levelName[level] in the NC folder as the next file level; 1 when it
// opened. Nothing changes when it does not.
int OpenSubprogramFileLevel();

// Opens the stored sub-program O o as the next level (RUN TYPE MEMORY); 1 when
// the store holds it and the nesting allows it.
int OpenSubprogramMemoryLevel(int32_t o);

// A level ending (M99, or the end of its file or stored text) that was called
// with repeats to come starts again from its first line; 1 when it did.
int RestartLevelForRepeat();
