#pragma once
// A plain text child window (Ctrl+N, Ctrl+O). Nothing saves its text.
#include <QMdiSubWindow>

class QPlainTextEdit;

class TMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // Larger files are refused: the window holds the whole text.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Captioned `name`, showing `text`.
    TMDIChild(const QString& name, const QString& text);
    QPlainTextEdit* Memo1;

    // The text of the named file when it exists, else empty. The file is read
    // only when it is a regular file within the bound, without blocking; a pipe,
    // a device or a file too large throws AppError naming it.
    static QString readText(const QString& name);
};
