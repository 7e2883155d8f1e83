#pragma once
// The UiService of the running program: Qt message boxes, file dialogs, the
// desktop's shell open and detached processes. The only code that calls
// QMessageBox, QFileDialog and QDesktopServices.
#include "UiService.h"

class QtUiService : public UiService {
public:
    int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) override;
    void errorBox(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& dir, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workingDir) override;
    // The wait cursor, and the reason in the main window's status line.
    void beginWait(const QString& why) override;
    void endWait() override;

private:
    int waits_ = 0;
    bool reasonShown_ = false;
};
