#include "ProcessMemory.h"

// For __GLIBC__, which only a header of the C library defines.
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void SetUpMemoryForLongTexts()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}
