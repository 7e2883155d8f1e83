#pragma once
// A plain text child window (Ctrl+N, Ctrl+O). Nothing saves its text.
#include <QMdiSubWindow>

class QPlainTextEdit;

class TMDIChild : public QMdiSubWindow {
    Q_OBJECT
public:
    // Captioned `name`; the file's lines are loaded when it exists.
    explicit TMDIChild(const QString& name);
    QPlainTextEdit* Memo1;
};
