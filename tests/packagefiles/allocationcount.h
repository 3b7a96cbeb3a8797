// Counts what the program takes from the heap while an ALLOCATIONCOUNT
// lives: this test program's global operator new counts each block of at
// least a given size, so that a test can tell a reader that copies its
// arrays whole at every step from one that grows them geometrically,
// without timing anything.
#ifndef TESTS_PACKAGEFILES_ALLOCATIONCOUNT_H
#define TESTS_PACKAGEFILES_ALLOCATIONCOUNT_H

#include <cstddef>

class ALLOCATIONCOUNT {
public:
    // Counts blocks of smallest bytes or more; one count at a time.
    explicit ALLOCATIONCOUNT(size_t smallest);
    ALLOCATIONCOUNT(const ALLOCATIONCOUNT&) = delete;
    ALLOCATIONCOUNT& operator=(const ALLOCATIONCOUNT&) = delete;
    ~ALLOCATIONCOUNT();

    size_t Blocks() const;
    size_t Bytes() const;
};

#endif
