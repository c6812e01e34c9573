// The block driver: hands out exactly one move per call in gNcBlock, taking
// first the moves still pending from an earlier line and reading and
// interpreting a new line only when none is pending.
#pragma once

// One move into gNcBlock; at the end of the program gNcReader.readState
// becomes NC_READ_END, on an NC error gNcReader.errorCode is set.
void FetchNextNcBlock();
