#include "RecordingUi.h"

RecordingUi::RecordingUi() : previous_(setUi(this)) {}

RecordingUi::~RecordingUi() { setUi(previous_); }

int RecordingUi::ask(const QString& text, const QString& caption, MsgIcon icon, int buttons)
{
    prompts.append({text, caption, icon, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (defaultAnswer)
        return defaultAnswer;
    if (buttons & Btn::Yes)
        return Btn::Yes;
    if (buttons & Btn::Ok)
        return Btn::Ok;
    for (int b = 1; b <= Btn::Ignore; b <<= 1)
        if (buttons & b)
            return b;
    return Btn::Ok;
}

void RecordingUi::errorBox(const QString& text) { errors.append(text); }

QString RecordingUi::nextFile(const QString& caption)
{
    chooserCaptions.append(caption);
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString RecordingUi::chooseOpenFile(const QString& caption, const QString&, const QString&)
{
    return nextFile(caption);
}

QString RecordingUi::chooseSaveFile(const QString& caption, const QString&, const QString&, const QString&)
{
    return nextFile(caption);
}

QString RecordingUi::chooseFolder(const QString& caption, const QString&) { return nextFile(caption); }

bool RecordingUi::openUrl(const QUrl& url)
{
    opened.append(url);
    return openResult;
}

bool RecordingUi::startDetached(const QString& program, const QStringList& args, const QString&)
{
    started.append(QStringList{program} + args);
    return startResult;
}

QStringList RecordingUi::promptTexts() const
{
    QStringList r;
    for (const auto& p : prompts)
        r << p.text;
    return r;
}

void RecordingUi::clear()
{
    prompts.clear();
    errors.clear();
    opened.clear();
    started.clear();
    chooserCaptions.clear();
}
