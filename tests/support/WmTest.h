#pragma once
// What every test executable shares beyond QtTest:
//  - WM_TEST_MAIN(Class) in place of QTEST_MAIN (WM_TEST_GUILESS_MAIN likewise): the exit code tells CTest that
//    something was skipped (reported as skipped, not passed) or that a check
//    failed outside any test function;
//  - WM_SKIP(reason): a skip CTest reports;
//  - WM_REQUIRE(condition, reason): skips when a part of the test run (the test
//    server, the SMTP listener) is missing, but fails under CI=true, where the
//    run must have everything;
//  - a temporary folder of its own (TMPDIR, TMP and TEMP for it and every program
//    it starts, test programs too), removed with all it holds when it ends.
#include <QString>
#include <QtTest/qtest.h>

namespace wmtest {
// Exit code CTest reads as "skipped" (SKIP_RETURN_CODE in tests/CMakeLists.txt).
constexpr int SkipExitCode = 77;

bool underCi();
void noteSkip();
// Fails the running test function (or, outside one, the whole executable).
void fail(const QString& message);
// The executable's exit code from QTest::qExec's result.
int exitCode(int failures);
// Makes the executable's own temporary folder; see above.
void useOwnTempFolder(const char* program);
} // namespace wmtest

#define WM_SKIP(reason)                                                                                \
    do {                                                                                               \
        wmtest::noteSkip();                                                                            \
        QSKIP(reason);                                                                                 \
    } while (false)

#define WM_REQUIRE(condition, reason)                                                                  \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            if (wmtest::underCi())                                                                     \
                QFAIL("CI=true and " reason);                                                          \
            WM_SKIP(reason);                                                                           \
        }                                                                                              \
    } while (false)

#define WM_TEST_MAIN_WITH(TestObject, ...)                                                             \
    static int wmRunTests(int argc, char* argv[])                                                      \
    {                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                            \
        __VA_ARGS__                                                                                    \
        TestObject tc;                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                          \
    }                                                                                                  \
    int main(int argc, char* argv[])                                                                   \
    {                                                                                                  \
        wmtest::useOwnTempFolder(argv[0]);                                                             \
        return wmtest::exitCode(wmRunTests(argc, argv));                                               \
    }

#define WM_TEST_MAIN(TestObject) WM_TEST_MAIN_WITH(TestObject, QTEST_MAIN_SETUP())
#define WM_TEST_GUILESS_MAIN(TestObject) WM_TEST_MAIN_WITH(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
