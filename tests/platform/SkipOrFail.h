#pragma once
// A test that needs what a machine may not give it (root, a second user, a
// file system of its own, the immutable mark) is skipped where it cannot
// run, and says why; but where the variable CI is set it fails instead, so
// that a CI machine that has lost root cannot lose these tests unnoticed.

#include <QtGlobal>

#include <gtest/gtest.h>

namespace fstest {

inline bool onCI()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

}  // namespace fstest

// Use as GTEST_SKIP() is used, with the reason streamed in: ends the test
// (or its SetUp) at once.
#define VANTREL_SKIP_OR_FAIL(why)                                                  \
    do {                                                                           \
        if (::fstest::onCI())                                                      \
            GTEST_FAIL() << "CI runs this test, but it cannot run here: " << why; \
        GTEST_SKIP() << why;                                                       \
    } while (false)
