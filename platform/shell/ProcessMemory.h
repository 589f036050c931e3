#pragma once

// Blocks from 128 KiB up come straight from the system and go straight back when freed. By
// default glibc raises that bound after the first such block is freed, and from then on
// keeps the layouts of a long pasted text (tens of MiB) after the text has gone.
void GiveLargeBlocksBackWhenFreed();
