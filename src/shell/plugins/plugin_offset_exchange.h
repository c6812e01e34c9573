// The offsets exchanged with the offset-exchange module through the panel's GET
// and PUT cells. The cells' drawing (pressed, the short wait, raised) is the
// click handler's; these move the values.
#pragma once

// 1 when the cells are shown and answer clicks: the module is loaded, offers the
// entry, and its GETNAME answer left the cells enabled.
int IsOffsetGetShown();
int IsOffsetPutShown();
// GET: the module's D and H values land in the offset memories, its work offsets
// 1..200 in the work-offset table; a nonzero result writes the D, H and work offsets
// back into the controller definition. 1 when the entry was called.
int GetOffsetsFromPlugin();
// PUT: work offsets 1..200 go to the module with the D and H memories. 1 when the
// entry was called.
int PutOffsetsToPlugin();
