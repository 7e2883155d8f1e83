#include "WmTest.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool g_skipped = false;
bool g_failedOutside = false;
std::string g_tempFolder;
pid_t g_tempOwner = 0;

int openUp(const char* path, const struct stat* st, int kind, struct FTW*)
{
    // A folder a test made unwritable or unreadable still gives up what it holds.
    if (kind == FTW_D || kind == FTW_DNR)
        (void)::chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    (void)::remove(path);
    return 0;
}

// Walks by the names' bytes: test files named in other encodings than UTF-8 go too.
void removeTempFolder()
{
    // A forked child that exits leaves its parent's folder alone.
    if (g_tempFolder.empty() || ::getpid() != g_tempOwner)
        return;
    ::nftw(g_tempFolder.c_str(), openUp, 16, FTW_PHYS);
    ::nftw(g_tempFolder.c_str(), removeEntry, 16, FTW_PHYS | FTW_DEPTH);
}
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

void useOwnTempFolder(const char* program)
{
    // A test program started by another one shares its folder, which outlives it.
    const char* base = std::getenv("TMPDIR");
    const char* shared = std::getenv("WM_TEST_TEMP_FOLDER");
    if (base && shared && std::strcmp(base, shared) == 0)
        return;
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    std::string folder = std::string(base && *base ? base : "/tmp") + "/wardmere-"
                         + (slash ? slash + 1 : (program && *program ? program : "test")) + "-XXXXXX";
    // Without one the shared folder serves, as it would for the program itself.
    if (!::mkdtemp(folder.data()))
        return;
    // Passable for others, as the shared folder is: a test that takes another
    // account's ids (WriteOnlyFile.h) still reaches its files. Not listable.
    ::chmod(folder.c_str(), 0711);
    g_tempFolder = folder;
    g_tempOwner = ::getpid();
    std::atexit(removeTempFolder);
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "WM_TEST_TEMP_FOLDER"})
        ::setenv(name, folder.c_str(), 1);
}

} // namespace wmtest
