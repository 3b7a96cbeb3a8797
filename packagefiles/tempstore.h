// TEMPSTOREBUFF: each thread's scratch stream, in which a record's data is
// built while it is stored or read.
#ifndef PACKAGEFILES_TEMPSTORE_H
#define PACKAGEFILES_TEMPSTORE_H

#include "foundation/gmem.h"

class TEMPSTOREBUFF {
public:
    TEMPSTOREBUFF(const TEMPSTOREBUFF&) = delete;
    TEMPSTOREBUFF& operator=(const TEMPSTOREBUFF&) = delete;

    // The calling thread's buffer: made on the thread's first use, freed
    // when the thread ends.
    static TEMPSTOREBUFF& ThreadData();

    GMEM& GetStream() { return m_stream; }

private:
    TEMPSTOREBUFF() = default;

    GMEM m_stream;
};

// The calling thread's scratch stream with its cursor at 0. What an earlier
// use left there stays (and counts in its size) until written over; the
// stream belongs to the thread and is never freed by the caller.
GMEM& GetTempStoreBuffer();

#endif
