// The picture pipeline and the document opener on real files.
#include "DocumentOpener.h"
#include "Errors.h"
#include "PictureTools.h"
#include "RecordingUi.h"
#include "TestBounds.h"
#include "WmTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Reads a little-endian 32-bit value at byte offset at, the byte order the bitmap header fields
// use; at + 4 must not pass the end of b.
quint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// Writes a w × h picture filled with the single colour (200, 40, 10) that scaling() later looks
// for at the centre; any failure to save stops the whole run through qFatal.
QString writeImage(const QTemporaryDir& dir, const QString& name, int w, int h, const char* format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 10));
    const QString path = dir.filePath(name);
    if (!img.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The permissions are set outright to owner read and write, with owner execute added only when
// executable is true, so each case starts from a known mode.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content, bool executable = false)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        p |= QFile::ExeOwner;
    QFile::setPermissions(path, p);
    return path;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a source picture, the box height passed to LoadScaledPicture and the width
    // expected back, about srcW × height / srcH: 1600 × 346 / 1200 ≈ 461.3 gives 461, 100 × 181 /
    // 300 ≈ 60.3 gives 60, 3000 × 181 / 150 = 3620.
    void scaling_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("srcW");
        QTest::addColumn<int>("srcH");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::newRow("jpeg photo page") << "big.jpg" << 1600 << 1200 << "JPEG" << 346 << 461;
        QTest::newRow("bmp person box") << "tall.bmp" << 100 << 300 << "BMP" << 181 << 60;
        // The same JPEG under an upper-case .JPEG name must be accepted like big.jpg.
        QTest::newRow("upper-case extension") << "SHOT.JPEG" << 1600 << 1200 << "JPEG" << 346 << 461;
        QTest::newRow("panorama") << "wide.bmp" << 3000 << 150 << "BMP" << 181 << 3620;
        // 1 × 181 / 900 ≈ 0.2, yet the expected width is 1, so a picture never scales down to zero
        // columns.
        QTest::newRow("very tall keeps one pixel") << "thin.bmp" << 1 << 900 << "BMP" << 181 << 1;
    }
    void scaling()
    {
        QFETCH(QString, name);
        QFETCH(int, srcW);
        QFETCH(int, srcH);
        QFETCH(QString, format);
        QFETCH(int, height);
        QFETCH(int, width);
        QTemporaryDir dir;
        RecordingUi ui;
        // The file name, not the bytes, carries the type the loader is asked about.
        const QString file = writeImage(dir, name, srcW, srcH, qPrintable(format));
        QImage bitmap;
        QVERIFY(LoadScaledPicture(file, height, bitmap));
        QCOMPARE(bitmap.size(), QSize(width, height));

        // The stored stream: a 32 bits-per-pixel uncompressed bottom-up bitmap.
        const QByteArray blob = BitmapBlob(bitmap);
        QCOMPARE(blob.left(2), QByteArray("BM"));
        // The header offsets checked below are the 14-byte file header followed by the 40-byte
        // info header, so the pixels start at 54; a positive height at 22 means rows are stored
        // bottom-up, and 0 at 30 means no compression.
        QCOMPARE(le32(blob, 2), quint32(blob.size()));
        QCOMPARE(le32(blob, 10), 54u);
        QCOMPARE(le32(blob, 14), 40u);
        QCOMPARE(int(le32(blob, 18)), width);
        QCOMPARE(int(le32(blob, 22)), height);
        QCOMPARE(le16(blob, 26), quint16(1));
        QCOMPARE(le16(blob, 28), quint16(32));
        QCOMPARE(le32(blob, 30), 0u);
        // At 32 bits per pixel no row needs padding, so for 461 × 346 the stream is 54 + 461 × 346
        // × 4 = 638078 bytes.
        QCOMPARE(blob.size(), 54 + width * height * 4);
        // Read back for display, with its colours.
        const QImage back = QImage::fromData(blob);
        QCOMPARE(back.size(), QSize(width, height));
        const QColor c = back.pixelColor(width / 2, height / 2);
        // The tolerance of 12 per channel allows for JPEG's lossy colours; the BMP rows come back
        // exact.
        QVERIFY2(qAbs(c.red() - 200) < 12 && qAbs(c.green() - 40) < 12 && qAbs(c.blue() - 10) < 12,
                 qPrintable(c.name()));
        // A successful load raises no prompt at all.
        QVERIFY(ui.prompts.isEmpty());
    }

    void refusals()
    {
        QTemporaryDir dir;
        RecordingUi ui;
        QImage bitmap;
        // Another type: the message, nothing loaded.
        const QString gif = writeImage(dir, "anim.gif", 10, 10, "PNG");
        QVERIFY(!LoadScaledPicture(gif, 181, bitmap));
        QCOMPARE(ui.promptTexts(), QStringList{"Unsupported file type"});
        QVERIFY(bitmap.isNull());
        // A damaged JPEG, and a zero box height, are errors.
        QByteArray bad = "\xFF\xD8\xFF\xE0 not really a jpeg";
        const QString corrupt = writeFile(dir, "broken.jpg", bad);
        QVERIFY_THROWS_EXCEPTION(AppError, LoadScaledPicture(corrupt, 181, bitmap));
        const QString good = writeImage(dir, "ok.jpg", 40, 30, "JPEG");
        QVERIFY_THROWS_EXCEPTION(AppError, LoadScaledPicture(good, 0, bitmap));
        // A header claiming a huge picture is not decoded.
        QImage big(100, 100, QImage::Format_RGB32);
        big.fill(Qt::white);
        QByteArray bmp;
        {
            bmp = BitmapBlob(big);
            // Width and height are rewritten to 60000 each while the pixel data stays that of a
            // 100 × 100 picture, so a loader that trusted the header would need about 14.4 GB for
            // 60000 × 60000 × 4 bytes.
            qToLittleEndian<quint32>(60000, bmp.data() + 18);
            qToLittleEndian<quint32>(60000, bmp.data() + 22);
        }
        const QString huge = writeFile(dir, "huge.bmp", bmp);
        QVERIFY_THROWS_EXCEPTION(AppError, LoadScaledPicture(huge, 181, bitmap));
        // A pipe chosen as a picture: refused at once, nothing waits for a writer.
        const QString fifo = dir.filePath("pipe.jpg");
        // Opening a pipe for reading waits until a writer appears, so the loader must reject it
        // from its file type before opening it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QElapsedTimer took;
        took.start();
        // A try block is used here instead of QVERIFY_THROWS_EXCEPTION so that the message text
        // can be checked as well.
        try {
            LoadScaledPicture(fifo, 181, bitmap);
            QFAIL("a pipe was read as a picture");
        } catch (const AppError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("not a regular file")), qPrintable(e.message()));
        }
        // The elapsed time shows the call returned without waiting on the pipe; the bound comes
        // from testbounds::time(1000).
        QVERIFY2(took.elapsed() < testbounds::time(1000), qPrintable(QString::number(took.elapsed())));
        // An empty picture is never written as a bitmap stream.
        QVERIFY_THROWS_EXCEPTION(AppError, BitmapBlob(QImage()));
    }

    void documentOpener()
    {
        QTemporaryDir dir;
        RecordingUi ui;
        // This is the smallest text that starts and ends like a PDF; it is reused under several
        // names and permission modes.
        const QByteArray pdfText = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n";
        const QString pdf = writeFile(dir, "report.pdf", pdfText);
        // Network mounts set the execute bit on every file: an ordinary PDF or text opens.
        const QString markedPdf = writeFile(dir, "mounted.pdf", pdfText, true);
        const QString markedText = writeFile(dir, "notes.txt", "plain text", true);
        const QString script = writeFile(dir, "letter.pdf", "#!/bin/sh\nrm -rf \"$HOME\"\n");
        const QString desktop = writeFile(dir, "open.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
        // The test's own executable is read here; its first 64 KiB are saved with the execute bit
        // as invoice.pdf, so only its content, not its name, shows that it is a program.
        QFile elf(QCoreApplication::applicationFilePath());
        QVERIFY(elf.open(QIODevice::ReadOnly));
        const QString program = writeFile(dir, "invoice.pdf", elf.read(65536), true);
        const QString fifo = dir.filePath("pipe.pdf");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // A name that is not valid UTF-8, as the program reads it from the folder.
        const QByteArray rawName = QFile::encodeName(dir.path()) + "/caf\xe9 r\xe9sum\xe9.pdf";
        {
            // fopen takes the raw bytes, so the file is created under a name that cannot pass
            // through a QString unchanged.
            FILE* f = ::fopen(rawName.constData(), "wb");
            QVERIFY(f);
            ::fwrite(pdfText.constData(), 1, size_t(pdfText.size()), f);
            ::fclose(f);
        }
        const QString latin1 = QFile::decodeName(rawName);
        // The decoded QString does not lead back to the file, yet the last case still expects it
        // to open, so the opener has to work from the bytes on disk.
        QVERIFY(!QFileInfo::exists(latin1));
        struct Case {
            QString path;
            bool opens;
            QString message;
            QByteArray localName = {};
        };
        // Program content, a shell script and a desktop entry all get this same refusal, whatever
        // their extension.
        const QString refused = QStringLiteral("This file is a program or script and will not be opened.");
        const Case cases[] = {
            {dir.filePath("moved-away.pdf"), false, "File name no longer exists."},
            {QString(), false, "File name no longer exists."},
            {dir.path(), false, "This is a folder, not a document, and will not be opened."},
            {fifo, false, "This is not an ordinary file (a pipe, socket or device) and will not be opened."},
            {program, false, refused},
            {script, false, refused},
            {desktop, false, refused},
            {pdf, true, {}},
            {markedPdf, true, {}},
            {markedText, true, {}},
            {latin1, true, {}, rawName},
        };
        // The ui is cleared before each case, so prompts and opened URLs from one case cannot
        // satisfy the checks of the next.
        for (const Case& c : cases) {
            ui.clear();
            QCOMPARE(OpenStoredDocument(c.path), c.opens);
            if (c.opens) {
                QCOMPARE(ui.opened.size(), 1);
                QVERIFY(ui.opened[0].isLocalFile());
                if (c.localName.isEmpty())
                    QCOMPARE(ui.opened[0].toLocalFile(), c.path);
                else
                    QCOMPARE(QByteArray::fromPercentEncoding(ui.opened[0].toEncoded().mid(7)), c.localName);
                QVERIFY(ui.prompts.isEmpty());
            } else {
                QVERIFY2(ui.opened.isEmpty(), qPrintable(c.path));
                QCOMPARE(ui.promptTexts(), QStringList{c.message});
            }
        }
        // No program for the type: said on screen, not only in a log.
        ui.clear();
        // openResult = false makes the recorded open fail, standing for a type with no program to
        // handle it; the failure must reach ui.errors with the path quoted.
        ui.openResult = false;
        QVERIFY(!OpenStoredDocument(pdf));
        QCOMPARE(ui.errors, QStringList{QStringLiteral("No program could open the document \"%1\"").arg(pdf)});
    }
};

WM_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
