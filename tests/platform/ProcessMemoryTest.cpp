// How the process's heap gives freed memory back: large blocks straight to the system, and
// one heap for all threads.

#include "ProcessMemory.h"

#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define KERBOLAN_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KERBOLAN_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// Before any thread starts, as the program does first thing; the test's own application
// object starts threads of its own.
const bool gSetUp = (SetUpMemoryForLongTexts(), true);

// Where the blocks go, so that the compiler keeps their allocations.
void* volatile gSink = nullptr;

// The heaps (arenas) glibc keeps, as malloc_info reports them.
int HeapCount()
{
    char* report = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&report, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string xml(report, size);
    std::free(report);
    int heaps = 0;
    for (size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++heaps;
    return heaps;
}

} // namespace

class ProcessMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(gSetUp);
#ifdef KERBOLAN_OWN_ALLOCATOR
        QSKIP("The address sanitizer brings an allocator of its own in place of glibc's.");
#endif
    }

    // glibc would serve a block below one freed before from its heap, and keep it there.
    void aLargeBlockComesFromTheSystemAfterALargerOneWasFreed()
    {
        gSink = std::malloc(8 << 20);
        std::free(gSink);
        const size_t mappedBefore = mallinfo2().hblks;
        gSink = std::malloc(1 << 20);
        QCOMPARE(mallinfo2().hblks, mappedBefore + 1);
        std::free(gSink);
    }

    void anotherThreadAllocatesFromTheSameHeap()
    {
        int heaps = 0;
        std::thread([&heaps] {
            gSink = std::malloc(64 * 1024);
            heaps = HeapCount();
            std::free(gSink);
        }).join();
        QCOMPARE(heaps, 1);
    }
};

QTEST_GUILESS_MAIN(ProcessMemoryTest)
#include "ProcessMemoryTest.moc"
