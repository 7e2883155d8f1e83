#pragma once
// A UiService for tests: answers prompts from a queue and records every text.
#include "UiService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct UiPrompt {
    QString text;
    QString caption;
    MsgIcon icon;
    int buttons;
};

class RecordingUi : public UiService {
public:
    RecordingUi();            // installs itself
    ~RecordingUi() override;  // restores the previous service

    // Answers for the next prompts (Btn values), used in order. When the queue is
    // empty a prompt gets `defaultAnswer` (Yes/Ok if present, else the first button).
    QList<int> answers;
    QStringList files;        // answers of the file and folder choosers, in order
    int defaultAnswer = 0;
    bool startResult = true;  // what startDetached() answers
    bool openResult = true;   // what openUrl() answers (false: no program for the type)

    QList<UiPrompt> prompts;  // every ask() in order
    QStringList errors;       // every errorBox() text
    QList<QUrl> opened;       // every openUrl()
    QList<QStringList> started; // program followed by its arguments
    QStringList chooserCaptions;

    int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) override;
    void errorBox(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& dir, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workingDir) override;

    QStringList promptTexts() const;
    void clear();

private:
    UiService* previous_;
    QString nextFile(const QString& caption);
};
