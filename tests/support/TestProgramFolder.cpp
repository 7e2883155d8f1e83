/*
 * Points the program folder at a fresh temporary directory for one test and sends user-scope
 * QSettings, both native and INI, to a .config folder inside it. The destructor resets the program
 * folder to an empty path and single-user mode to off. Files are named relative to that folder,
 * and failures to create it, write a file or save the logo go through wmtest::fail.
 */
#include "TestProgramFolder.h"

#include "Program.h"
#include "WmTest.h"

#include <QFile>
#include <QImage>
#include <QSettings>

TestProgramFolder::TestProgramFolder()
{
    if (!dir_.isValid())
        wmtest::fail(QStringLiteral("cannot create the program folder: ") + dir_.errorString());
    setProgramFolder(dir_.path());
    setSingleUserMode(false);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir_.filePath(QStringLiteral(".config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath(QStringLiteral(".config")));
}

TestProgramFolder::~TestProgramFolder()
{
    setProgramFolder(QString());
    setSingleUserMode(false);
}

QString TestProgramFolder::path() const { return programFolder(); }

void TestProgramFolder::write(const QString& name, const QByteArray& text) const
{
    QFile f(file(name));
    // A failed open, a short write or a failed flush all count as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush())
        wmtest::fail(QStringLiteral("cannot write %1: %2").arg(f.fileName(), f.errorString()));
}

QByteArray TestProgramFolder::read(const QString& name) const
{
    QFile f(file(name));
    // A missing or unreadable file reads as an empty array instead of failing the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestProgramFolder::writeLogo(int width, int height) const
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::blue);
    if (!img.save(file(QStringLiteral("wm_logo.bmp")), "BMP"))
        wmtest::fail(QStringLiteral("cannot write the logo ") + file(QStringLiteral("wm_logo.bmp")));
}

QString testServerHost() { return qEnvironmentVariable("WM_TEST_FB_HOST"); }

QString testServerPassword() { return qEnvironmentVariable("WM_TEST_FB_PASSWORD"); }
