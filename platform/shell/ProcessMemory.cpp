/*
 * Fixes glibc's mmap threshold; with other C libraries it does nothing.
 */
#include "ProcessMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void GiveLargeBlocksBackWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
