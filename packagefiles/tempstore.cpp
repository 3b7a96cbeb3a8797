#include "packagefiles/tempstore.h"

#include <windows.h>

// The buffer lives on the heap, found through a TLS slot, and is deleted by
// a member-less thread_local object when the thread ends: the i686 mingw
// compiler in use (GCC 12) calls thread_local destructors with a wrong
// `this`, so no thread_local object may own memory or use its members.
namespace {

DWORD BufferSlot()
{
    static const DWORD slot = TlsAlloc();
    return slot;
}

struct BUFFERCLEANER {
    ~BUFFERCLEANER() { delete static_cast<TEMPSTOREBUFF*>(TlsGetValue(BufferSlot())); }
};

} // namespace

TEMPSTOREBUFF& TEMPSTOREBUFF::ThreadData()
{
    TEMPSTOREBUFF* buffer = static_cast<TEMPSTOREBUFF*>(TlsGetValue(BufferSlot()));
    if (buffer)
        return *buffer;
    static thread_local BUFFERCLEANER cleaner;
    buffer = new TEMPSTOREBUFF;
    TlsSetValue(BufferSlot(), buffer);
    return *buffer;
}

GMEM& GetTempStoreBuffer()
{
    GMEM& stream = TEMPSTOREBUFF::ThreadData().GetStream();
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    return stream;
}
