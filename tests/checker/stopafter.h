// A yielder that says go on a given number of times, then stop.
#ifndef TESTS_CHECKER_STOPAFTER_H
#define TESTS_CHECKER_STOPAFTER_H

#include "foundation/yielder.h"

class STOPAFTER : public OLDBASEYIELDER {
public:
    explicit STOPAFTER(int answers) : OLDBASEYIELDER(nullptr, false), m_answers(answers) {}
    bool Continue() override { return m_answers-- > 0; }

private:
    int m_answers;
};

#endif
