#pragma once
// A temporary program folder for one test, with the program's user settings
// kept inside it too. Restores the default program folder when it goes. A file
// it cannot create fails the running test.
#include <QString>
#include <QTemporaryDir>

class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();

    // The folder with a trailing '/'.
    QString path() const;
    QString file(const QString& name) const { return path() + name; }

    // Creates a file with the given text.
    void write(const QString& name, const QByteArray& text = {}) const;
    QByteArray read(const QString& name) const;
    // Writes a small valid logo ("wm_logo.bmp") of the given size.
    void writeLogo(int width = 20, int height = 10) const;

private:
    QTemporaryDir dir_;
};

// The test database server, when the test script started one: host name and
// SYSDBA password (empty when there is none).
QString testServerHost();
QString testServerPassword();
