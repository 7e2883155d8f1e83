#include "TestProgramFolder.h"

#include "Program.h"

#include <QFile>
#include <QImage>
#include <QSettings>

TestProgramFolder::TestProgramFolder()
{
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
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

QByteArray TestProgramFolder::read(const QString& name) const
{
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestProgramFolder::writeLogo(int width, int height) const
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(file(QStringLiteral("wm_logo.bmp")), "BMP");
}

QString testServerHost() { return qEnvironmentVariable("WM_TEST_FB_HOST"); }

QString testServerPassword() { return qEnvironmentVariable("WM_TEST_FB_PASSWORD"); }
