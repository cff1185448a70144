#pragma once

// How the programs' memory behaves over a long job. Called once, first thing in main.

namespace pagemoor {

// Blocks of a megabyte or more (decoded pictures, page bitmaps, file contents) each get memory
// of their own that goes back to the system when they are freed. Left to itself, the C library
// soon serves such blocks from its heap, where one small picture kept in the cache holds on to
// the space of every large one freed around it, so that an export of a few hundred photos ends
// with hundreds of megabytes resident that nothing uses.
void ReturnLargeBlocksToTheSystem();

}  // namespace pagemoor
