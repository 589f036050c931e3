#pragma once

// Blocks from 128 KiB up come straight from the system and go straight back when freed. By
// default glibc raises that bound after the first such block is freed, and from then on
// keeps the layouts of a long pasted text (tens of MiB) after the text has gone. And all
// threads share one heap: Qt's X11 reader thread takes the replies of a long transfer from
// the clipboard in a heap of its own otherwise, which kept about 1 MiB once they were freed,
// beyond the reach of the trim that follows a long text. Call it before any thread starts;
// a second call changes nothing.
void SetUpMemoryForLongTexts();
