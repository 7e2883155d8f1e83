// The authorization letter's three pictures: decoded at the size they are
// printed, whatever the file's pixels, and never read from anything but a file.
#include "AuthLetters.h"
#include "Errors.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const char* const kChildFolder = "WM_LETTER_PICTURES_FOLDER";
const QStringList kNames = {QStringLiteral("KV_HEADER_1.jpg"), QStringLiteral("KV_CITY_SEAL_1.jpg"),
                            QStringLiteral("KV_PD_BADGE_1.jpg")};

long maxRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The child's run: loads the pictures of the folder and prints its peak memory
// before and after, and the sizes it got.
int childMain()
{
    const long before = maxRssMb();
    QStringList sizes;
    try {
        const AuthLetterPictures p = AuthLetterPictures::load(qEnvironmentVariable(kChildFolder));
        for (const QImage* i : {&p.header, &p.seal, &p.badge})
            sizes << QStringLiteral("%1x%2").arg(i->width()).arg(i->height());
    } catch (const AppError& e) {
        std::printf("error %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%ld %ld %s\n", before, maxRssMb(), qPrintable(sizes.join(QLatin1Char(' '))));
    return 0;
}

} // namespace

class TestLetterPictures : public QObject {
    Q_OBJECT
private slots:
    // Three pictures of 7999 by 7999 pixels (the bound) raise the peak memory by
    // far less than one of them decoded whole (about 244 MB).
    void memoryFollowsThePrintedSize()
    {
        QTemporaryDir dir;
        {
            QImage big(7999, 7999, QImage::Format_RGB32);
            big.fill(QColor(20, 60, 140));
            QVERIFY(big.save(dir.filePath(kNames[0]), "JPEG", 40));
        }
        for (int i = 1; i < kNames.size(); ++i)
            QVERIFY(QFile::copy(dir.filePath(kNames[0]), dir.filePath(kNames[i])));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFolder), dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
        QCOMPARE(child.exitCode(), 0);
        const QStringList parts = out.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 5);
        const long grew = parts[1].toLong() - parts[0].toLong();
        QVERIFY2(grew < 120, qPrintable(out));
        // At most the printed rectangles (600 dots per inch).
        QCOMPARE(parts.mid(2), (QStringList{"2890x1145", "918x918", "639x918"}));
    }

    // A pipe in a picture's place: refused at once with a message naming it.
    void pipeIsRefused()
    {
        QTemporaryDir dir;
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(kNames[1])).constData(), 0600), 0);
        QElapsedTimer took;
        took.start();
        try {
            AuthLetterPictures::load(dir.path());
            QFAIL("a pipe was read as a picture");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(kNames[1]) && e.message().contains(QStringLiteral("not a regular file")),
                     qPrintable(e.message()));
        }
        QVERIFY2(took.elapsed() < testbounds::time(1000), qPrintable(QString::number(took.elapsed())));
    }
};

WM_TEST_MAIN_WITH(TestLetterPictures, QTEST_MAIN_SETUP() if (qEnvironmentVariableIsSet(kChildFolder)) return childMain();)
#include "tst_letter_pictures.moc"
