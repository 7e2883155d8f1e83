/*
 * Stands in for the program's UiService while it is alive: the constructor installs it through
 * setUi() and keeps whatever service was there before, and the destructor runs finish() and then
 * puts that previous service back. Prompts are answered from the `answers` queue or by a fallback
 * rule, and choosers are answered from `files`. Texts, URLs, programs and waits are recorded as
 * they arrive. clear() and finish() turn anything left unread, unused or unbalanced into a single
 * test failure.
 */
#include "RecordingUi.h"

#include "WmTest.h"

RecordingUi::RecordingUi() : previous_(setUi(this)) {}

RecordingUi::~RecordingUi()
{
    finish();
    setUi(previous_);
}

int RecordingUi::ask(const QString& text, const QString& caption, MsgIcon icon, int buttons)
{
    const UiPrompt p{text, caption, icon, buttons};
    if (!answers.isEmpty()) {
        prompts.append(p, true);
        return answers.takeFirst();
    }
    // A prompt answered by a test-set defaultAnswer is marked as read; one that falls through to
    // the rules below stays unread, so clear() reports it unless expectPrompts() was called.
    prompts.append(p, defaultAnswer != 0);
    if (defaultAnswer)
        return defaultAnswer;
    if (buttons & Btn::Yes)
        return Btn::Yes;
    if (buttons & Btn::Ok)
        return Btn::Ok;
    // With neither Yes nor Ok offered, this returns the lowest single bit set in `buttons`, trying
    // each power of two from 1 up to Btn::Ignore.
    for (int b = 1; b <= Btn::Ignore; b <<= 1)
        if (buttons & b)
            return b;
    // Reached only when `buttons` has no bit at or below Btn::Ignore, zero included.
    return Btn::Ok;
}

void RecordingUi::errorBox(const QString& text) { errors.append(text); }

void RecordingUi::beginWait(const QString& why)
{
    waits << why;
    ++waitsOpen;
    if (whileWaiting)
        whileWaiting(why);
}

// Nothing stops the count from going below zero; clear() treats any nonzero count, negative
// included, as a fault.
void RecordingUi::endWait() { --waitsOpen; }

QString RecordingUi::nextFile(const QString& caption)
{
    chooserCaptions.append(caption);
    // The caption is recorded even when the queue is empty; the empty string then stands for a
    // cancelled chooser.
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
    // Faults are gathered before anything is cleared, so the message can still list the unread
    // entries and the open waits.
    QStringList faults;
    if (!errorsExpected_)
        for (const QString& e : errors.unread())
            faults << QStringLiteral("unread error box: ") + e;
    if (!promptsExpected_)
        for (const UiPrompt& p : prompts.unread())
            faults << QStringLiteral("unexpected prompt: ") + p.text;
    if (waitsOpen != 0)
        faults << QStringLiteral("a wait shown and never ended: ") + waits.join(QStringLiteral(" | "));
    // The recordings are emptied before failing, so a failure here does not show up again at the
    // next clear().
    waits.clear();
    waitsOpen = 0;
    prompts.clear();
    errors.clear();
    opened.clear();
    started.clear();
    chooserCaptions.clear();
    if (!faults.isEmpty())
        wmtest::fail(faults.join(QLatin1Char('\n')));
}

void RecordingUi::finish()
{
    QStringList faults;
    if (!answers.isEmpty())
        faults << QStringLiteral("%1 queued answer(s) never used").arg(answers.size());
    if (!files.isEmpty())
        faults << QStringLiteral("queued file(s) never chosen: ") + files.join(QStringLiteral(", "));
    // The queues are emptied before clear() runs, so its checks and the destructor's later call
    // see only what was recorded.
    answers.clear();
    files.clear();
    clear();
    if (!faults.isEmpty())
        wmtest::fail(faults.join(QLatin1Char('\n')));
}
