// Cutter radius compensation over the kept blocks of gNcLookAhead: the
// snapshot operations that keep a plane block and its offset element until
// the next plane move is known, the INTERFERENCE IN RADIUS record, and the
// compensation paths of the block driver without PRE READ (with PRE READ the
// look-ahead fetch joins the elements itself).
#pragma once

// older = previous and offsetOlder = offsetPrevious; previous = the block in
// gNcBlock (raw), offsetPrevious = offsetNewest, with the offset element's feed.
void SavePreviousBlock();
// Puts the block in gNcBlock into older/offsetOlder, as RestoreLookAheadBlock
// takes it back.
void SaveLookAheadBlock();
// gNcBlock = older with the positions, radii and arc length of offsetOlder.
void RestoreLookAheadBlock();
// gNcBlock = previous as interpreted.
void RestorePreviousBlock();
// gNcBlock = previous with the positions, radii and arc length of
// offsetPrevious: the newest block on its own offset element.
void RestorePreviousModal();

// The program ended while compensation held its newest plane block: the
// cancel element is computed at that block's own programmed end, so that
// older/offsetOlder become the held block on its offset element and
// previous/offsetPrevious the cancel move back to its programmed end.
void PrepareCancelAtHeldBlockEnd();

// A gap between two offset elements: the record "INTERFERENCE IN RADIUS" in
// "alarm.txt" under CHECK RADIUS OFFSET LIST or OPEN (the file and its header
// are made by the run's first record), and the radius-offset alarm flag.
void RaiseRadiusInterferenceAlarm();

// The line just interpreted asked for compensation (state now 1): finds the
// start-up element and hands out the start-up block.
void StartCutterCompInDriver();

// Compensation state 1 when the call began: interprets the line read and
// hands out the older block of the offset path (corners, intersections).
void FetchCompensatedBlock();

// Compensation state 2 when the call began (no line was read): hands out the
// cancel move and ends compensation.
void FinishCompensationCancel();

// The input ended (end of file, end of record, M02/M30) while compensating:
// hands out the held block now; its cancel move follows, then the tool-axis
// moves read after it, then the program ends.
void HandOutHeldBlockAtEnd();

// The joining of older/offsetOlder to previous/offsetPrevious at an inside
// corner or a straight continuation: gNcBlock becomes the older block on its
// offset element, ended at the intersection when the two elements meet once
// (the newer element then starts there). Returns 1 when the two still do not
// meet in NC units and a straight move to the newer element's start must join
// them (the INTERFERENCE IN RADIUS gap rule has then been applied).
int JoinInsideCorner();

// The plane direction and distance from centre to point; the direction stays
// unnormalised when the distance is 0.
void DirectionFromCentre(const double centre[3], const double point[3], double direction[3],
                         double& radius);
