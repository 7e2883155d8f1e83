// Hostile letters: each merge runs in a child process with its address space
// and wall time bounded, so a crash, a runaway allocation or a freeze fails
// the case instead of the machine; the child's peak memory and the time taken
// are checked against what a sound merge needs.
#include "LetterFixture.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Returns the number after field in /proc/self/status, in kB for the Vm fields used here, or 0
// when the file or the field is missing. For a line of VmRSS: followed by 123456 kB, the text
// after the label trims to '123456 kB' and its first word gives 123456.
qint64 statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Result of one bounded run, filled from the child's report or from the way the child ended.
struct Bounded {
    QString outcome;  // "OK", "ERR: <message>", "BADALLOC", "SIGNAL <n>", "TIMEOUT"
    // Wall time from just before fork until the child was reaped.
    qint64 ms = 0;
    qint64 peakMb = 0;  // above the process's size when the merge began
};

// Runs `fn` in a child limited to `memMb` more address space and `seconds` of wall time
// (both scaled for the build).
Bounded runBounded(const std::function<void()>& fn, int seconds, qint64 memMb = 2048)
{
    // The child writes its report into fds[1]; the parent reads it from fds[0].
    int fds[2];
    if (pipe(fds) != 0)
        return {QStringLiteral("NO PIPE")};
    // Baseline for the fallback peak, which is taken from the child's rusage.
    const qint64 baseRssKb = statusKb("VmRSS:");
    // The address-space limit in bytes is the current virtual size plus the scaled allowance. With
    // VmSize at 300000 kB and an allowance of 2048, it is (300000 + 2097152) × 1024 bytes.
    const rlim_t limit = rlim_t(statusKb("VmSize:") + testbounds::memory(memMb) * 1024) * 1024;
    QElapsedTimer timer;
    timer.start();
    // fork gives the child a copy of the parent's memory, so fn works on the same objects without
    // touching the parent's.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The test framework's crash report is not wanted here: the parent reports.
        for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
            signal(sig, SIG_DFL);
        const rlimit as{limit, limit};
        // Allocations past this limit fail, so a runaway merge throws bad_alloc, caught below,
        // instead of growing.
        setrlimit(RLIMIT_AS, &as);
        // The peak is counted from here (the parent's pages count for the child too).
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const qint64 base = statusKb("VmRSS:");
        QByteArray out;
        try {
            fn();
            out = "OK";
        } catch (const AppError& e) {
            out = "ERR: " + e.message().toUtf8();
        } catch (const std::bad_alloc&) {
            out = "BADALLOC";
        }
        // The report reads '<peak MB> <outcome>', for example '37 OK'. The peak is the rise of
        // VmHWM over the resident size just before fn ran.
        out = QByteArray::number((statusKb("VmHWM:") - base) / 1024) + ' ' + out;
        [[maybe_unused]] const auto n = write(fds[1], out.constData(), size_t(out.size()));
        // _exit leaves without running exit handlers or static destructors, which belong to the
        // copied test process.
        _exit(0);
    }
    // Closing the parent's write end lets the read loop below see end of file once the child is
    // gone.
    close(fds[1]);
    Bounded b;
    int status = 0;
    rusage ru{};
    // Polls every 5 ms without blocking; wait4 returns 0 while the child still runs. Past the
    // scaled deadline the child is killed and reaped, and the outcome is fixed as TIMEOUT.
    while (wait4(pid, &status, WNOHANG, &ru) == 0) {
        if (timer.elapsed() > testbounds::time(seconds) * 1000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &ru);
            b.outcome = QStringLiteral("TIMEOUT");
            break;
        }
        QThread::msleep(5);
    }
    b.ms = timer.elapsed();
    // ru_maxrss is in kB like baseRssKb. This value is replaced below when the child's own report
    // arrives.
    b.peakMb = std::max<qint64>(0, (ru.ru_maxrss - baseRssKb) / 1024);  // when the child could not say
    QByteArray msg;
    char buf[4096];
    // Reads the whole report until end of file. The child has already been reaped, so this does
    // not wait.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        msg.append(buf, n);
    close(fds[0]);
    // A timeout keeps its outcome. Otherwise a death by signal is reported with the signal's
    // number, since the child wrote no report.
    if (b.outcome.isEmpty() && WIFSIGNALED(status))
        b.outcome = QStringLiteral("SIGNAL %1").arg(WTERMSIG(status));
    if (b.outcome.isEmpty()) {
        // Splits a report such as '37 OK' at its first blank into the peak and the outcome text;
        // the outcome text may itself contain blanks.
        const qsizetype space = msg.indexOf(' ');
        b.peakMb = msg.left(space).toLongLong();
        b.outcome = QString::fromUtf8(msg.mid(space + 1));
    }
    return b;
}

// The letter with its body replaced; its header keeps its merge field only when asked.
Parts withBody(const QByteArray& body, bool headerField = false)
{
    // Starts from the full letter, so the content types, relationships and settings stay as in
    // letterParts.
    Parts p = letterParts();
    if (!headerField)
        p["word/header1.xml"] = kDecl + "<w:hdr " + kNs + "><w:p><w:r><w:t>Notice</w:t></w:r></w:p></w:hdr>";
    // The body is followed by one sectPr tied to the header, so counting sectPr in the merged
    // output gives the number of records merged.
    p["word/document.xml"] = kDecl + "<w:document " + kNs + "><w:body>" + body
        + R"(<w:sectPr><w:headerReference w:type="default" r:id="rId2"/></w:sectPr></w:body></w:document>)";
    return p;
}

// 169 bytes of text with a merge field.
QByteArray paragraphs(int n)
{
    // Every paragraph holds one Owner_Name field, so each record fills n fields.
    const QByteArray p = R"(<w:p><w:r><w:t xml:space="preserve">We write about the property at </w:t></w:r>)"
                         R"(<w:fldSimple w:instr=" MERGEFIELD Owner_Name "><w:r><w:t>x</w:t></w:r></w:fldSimple></w:p>)";
    return p.repeated(n);
}

MergeTable owners(int n)
{
    // One column, Owner_Name, with rows Owner 0 to Owner n-1; the tests look for the last one in
    // the output.
    MergeTable t{{QStringLiteral("Owner_Name")}, {}};
    for (int i = 0; i < n; ++i)
        t.rows.append({QStringLiteral("Owner %1").arg(i)});
    return t;
}

} // namespace

class TestLetterBounds : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Letters are written into tmp, which lives as long as the test object, so each letter is
    // still there for the merge.
    QString letter(const QString& name, const Parts& parts)
    {
        const QString path = tmp.filePath(name);
        writeZip(path, parts);
        return path;
    }

    // The output lands beside the letter with -merged.docx appended. The outcome is logged cut to
    // 160 characters.
    Bounded merge(const QString& path, const MergeTable& data, int seconds, qint64 memMb = 2048)
    {
        const QString out = path + QStringLiteral("-merged.docx");
        const Bounded b = runBounded([&] { mergeLetters(path, data, out); }, seconds, memMb);
        qInfo("%s: %s, %lld ms, %lld MB", qPrintable(QFileInfo(path).fileName()), qPrintable(b.outcome.left(160)),
              b.ms, b.peakMb);
        return b;
    }

private slots:
    // Refused before any work: quickly, in little memory, with a message for the user.
    void hostileLettersAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("message");
        // Each row pairs a letter built below with the message its refusal must contain.
        QTest::newRow("100,000 nested elements") << "deep.docx" << 1 << "is damaged (elements nested too deeply)";
        QTest::newRow("60 MiB of empty paragraphs") << "empty-paragraphs.docx" << 1 << "too large to merge";
        QTest::newRow("6 MB body, 80 records") << "long.docx" << 80 << "too long to merge 80 records";
        QTest::newRow("44 KB body, 10,000 records") << "many.docx" << 10000 << "too long to merge 10000 records";
    }
    void hostileLettersAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        QFETCH(QString, message);
        QString path;
        {
            QByteArray body;
            // deep: 100,000 customXml elements nested inside one paragraph.
            if (name == QLatin1String("deep.docx"))
                body = "<w:p>" + QByteArray("<w:customXml>").repeated(100000)
                    + QByteArray("</w:customXml>").repeated(100000) + "</w:p>";
            else if (name == QLatin1String("empty-paragraphs.docx"))
                body = QByteArray("<w:p/>").repeated((60 << 20) / 6);
            else if (name == QLatin1String("long.docx"))
                body = paragraphs(36000);
            else
                body = paragraphs(300);
            // The body is built in this block, so its buffer is freed before the merge forks.
            path = letter(name, withBody(body));
        }
        // Every letter is under 1 MiB on disk, so a refusal has to come from what the letter
        // expands to, not from the file's size.
        QVERIFY(QFileInfo(path).size() < 1 << 20);
        const Bounded b = merge(path, owners(records), 60);
        QVERIFY2(b.outcome.startsWith(QLatin1String("ERR: ")) && b.outcome.contains(message), qPrintable(b.outcome));
        QVERIFY2(b.ms < testbounds::time(10000), qPrintable(QString::number(b.ms)));
        QVERIFY2(b.peakMb < testbounds::memory(400), qPrintable(QString::number(b.peakMb)));
        // A refused merge leaves no output file.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-merged.docx")));
    }

    // Large but sound letters merge in bounded time and memory.
    void largeLettersMergeWithinBounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("records");
        QTest::newRow("tables nested 60 deep") << "nested-tables.docx" << 2;
        QTest::newRow("44 KB body, 500 records") << "body-500.docx" << 500;
        QTest::newRow("30,000 parts") << "parts.docx" << 2;
        QTest::newRow("header field, 10,000 records") << "header.docx" << 10000;
    }
    void largeLettersMergeWithinBounds()
    {
        QFETCH(QString, name);
        QFETCH(int, records);
        QString path;
        {
            Parts p;
            // Sixty tables nested in each other's cells, with a merge paragraph in the innermost
            // cell and another after the outermost table.
            if (name == QLatin1String("nested-tables.docx")) {
                const QByteArray open = "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r></w:p>";
                const QByteArray close = "<w:p/></w:tc></w:tr></w:tbl>";
                p = withBody(open.repeated(60) + paragraphs(1) + close.repeated(60) + paragraphs(1));
            } else if (name == QLatin1String("body-500.docx")) {
                p = withBody(paragraphs(300));
            } else if (name == QLatin1String("parts.docx")) {
                p = withBody(paragraphs(1));
                QByteArray overrides;
                // Adds 30,000 one-entry parts, each with its own content type override, none of
                // them related to the merge.
                for (int i = 0; i < 30000; ++i) {
                    p[QStringLiteral("word/media/part%1.bin").arg(i)] = QByteArray::number(i);
                    overrides += "<Override PartName=\"/word/media/part" + QByteArray::number(i)
                        + ".bin\" ContentType=\"application/octet-stream\"/>";
                }
                p["[Content_Types].xml"].replace("</Types>", overrides + "</Types>");
            } else {
                // header: the header keeps its Owner_Name field, so each record needs its own
                // merged header.
                p = withBody(paragraphs(1), true);
            }
            path = letter(name, p);
        }
        const Bounded b = merge(path, owners(records), 120);
        QCOMPARE(b.outcome, QStringLiteral("OK"));
        QVERIFY2(b.ms < testbounds::time(30000), qPrintable(QString::number(b.ms)));
        QVERIFY2(b.peakMb < testbounds::memory(400), qPrintable(QString::number(b.peakMb)));
        const QString out = path + QStringLiteral("-merged.docx");
        const Parts merged = readZip(out);
        const QByteArray doc = merged.value(QStringLiteral("word/document.xml"));
        // One sectPr per record shows that every record was merged.
        QCOMPARE(doc.count("<w:sectPr"), records);
        QVERIFY(doc.contains("Owner " + QByteArray::number(records - 1) + "<"));
        if (name == QLatin1String("header.docx")) {
            // The header copy numbered by the record count holds the last owner, and there is one
            // header content type per record.
            QVERIFY(merged.value(QStringLiteral("word/header1_%1.xml").arg(records)).contains(
                "Owner " + QByteArray::number(records - 1) + "<"));
            QCOMPARE(merged.value(QStringLiteral("[Content_Types].xml")).count("header+xml"), records);
        }
        if (name == QLatin1String("parts.docx"))
            QCOMPARE(merged.value(QStringLiteral("word/media/part29999.bin")), QByteArray("29999"));
        // The outside reader is run only for the small merges, where 'Owner 1' is the second and
        // last record.
        if (records <= 2)
            QVERIFY(readWithDocxLibrary(out).contains(QStringLiteral("Owner 1")));
    }
};

WM_TEST_GUILESS_MAIN(TestLetterBounds)
#include "tst_letter_bounds.moc"
