#include "WmTest.h"

#include <QtGlobal>

namespace {
bool g_skipped = false;
bool g_failedOutside = false;
} // namespace

namespace wmtest {

bool underCi()
{
    const QString ci = qEnvironmentVariable("CI").toLower();
    return !ci.isEmpty() && ci != QLatin1String("0") && ci != QLatin1String("false");
}

void noteSkip() { g_skipped = true; }

void fail(const QString& message)
{
    if (QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return;
    }
    qWarning("%s", qPrintable(message));
    if (!QTest::currentTestFunction())
        g_failedOutside = true;
}

int exitCode(int failures)
{
    if (failures)
        return failures;
    if (g_failedOutside)
        return 1;
    return g_skipped ? SkipExitCode : 0;
}

} // namespace wmtest
