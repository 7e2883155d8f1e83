#pragma once
// A UiService for tests: answers prompts from a queue and records every text.
//
// It fails the running test when it goes out of scope (or on clear()) if
//  - an error box was shown that the test never looked at,
//  - a prompt was asked that the test never looked at and answered by default,
//  - a queued answer or file was never used.
// Looking at `errors` or `prompts` (isEmpty(), size(), [0], join(), comparing,
// copying, promptTexts()) counts as reading everything recorded so far; a prompt
// answered from `answers` or by a `defaultAnswer` the test set counts as expected.
// A test whose errors or prompts do not matter to it says so with expectErrors()
// or expectPrompts(). A recorder kept for a whole test class calls finish() in
// cleanup() so that the check falls inside the test that caused it.
#include "UiService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <QtTest/qtestcase.h>

struct UiPrompt {
    QString text;
    QString caption;
    MsgIcon icon;
    int buttons;
};

// A recorded list that remembers which entries the test has looked at.
template <class T>
class Recorded {
public:
    const QList<T>& all() const
    {
        read_.fill(true);
        return list_;
    }
    operator const QList<T>&() const { return all(); }
    bool isEmpty() const { return all().isEmpty(); }
    qsizetype size() const { return all().size(); }
    qsizetype count() const { return all().size(); }
    const T& first() const { return all().first(); }
    const T& last() const { return all().last(); }
    const T& at(qsizetype i) const { return all().at(i); }
    const T& operator[](qsizetype i) const { return all().at(i); }
    T value(qsizetype i) const { return all().value(i); }
    bool contains(const T& v) const { return all().contains(v); }
    auto begin() const { return all().begin(); }
    auto end() const { return all().end(); }
    QString join(const QString& sep) const requires std::is_same_v<T, QString> { return QStringList(all()).join(sep); }
    QString join(QChar sep) const requires std::is_same_v<T, QString> { return QStringList(all()).join(sep); }
    QString join(QLatin1StringView sep) const requires std::is_same_v<T, QString>
    {
        return QStringList(all()).join(sep);
    }
    friend bool operator==(const Recorded& a, const QList<T>& b) { return a.all() == b; }

    void append(const T& v, bool read = false)
    {
        list_.append(v);
        read_.append(read);
    }
    void clear()
    {
        list_.clear();
        read_.clear();
    }
    // The entries the test has not looked at, without marking them.
    QList<T> unread() const
    {
        QList<T> r;
        for (qsizetype i = 0; i < list_.size(); ++i)
            if (!read_[i])
                r << list_[i];
        return r;
    }

private:
    QList<T> list_;
    mutable QList<bool> read_;
};

template <class T>
char* toString(const Recorded<T>& r)
{
    return QTest::toString(r.all());
}

class RecordingUi : public UiService {
public:
    RecordingUi();            // installs itself
    ~RecordingUi() override;  // checks (see above) and restores the previous service
    RecordingUi(const RecordingUi&) = delete;
    RecordingUi& operator=(const RecordingUi&) = delete;

    // Answers for the next prompts (Btn values), used in order. When the queue is
    // empty a prompt gets `defaultAnswer` (Yes/Ok if present, else the first button).
    QList<int> answers;
    QStringList files;        // answers of the file and folder choosers, in order
    int defaultAnswer = 0;
    bool startResult = true;  // what startDetached() answers
    bool openResult = true;   // what openUrl() answers (false: no program for the type)

    Recorded<UiPrompt> prompts; // every ask() in order
    Recorded<QString> errors;   // every errorBox() text
    QList<QUrl> opened;       // every openUrl()
    QList<QStringList> started; // program followed by its arguments
    QStringList chooserCaptions;
    // Every beginWait() in order (why the window waited), and how many have not
    // ended yet; `whileWaiting` runs at each beginWait() (what another user does
    // once the program says it waits for them).
    QStringList waits;
    int waitsOpen = 0;
    std::function<void(const QString& why)> whileWaiting;

    int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) override;
    void errorBox(const QString& text) override;
    QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& dir, const QString& filter,
                           const QString& defaultSuffix) override;
    QString chooseFolder(const QString& caption, const QString& dir) override;
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& args, const QString& workingDir) override;
    void beginWait(const QString& why) override;
    void endWait() override;

    QStringList promptTexts() const;

    // Errors / prompts are part of what the test does and need not be read.
    void expectErrors() { errorsExpected_ = true; }
    void expectPrompts() { promptsExpected_ = true; }

    // Fails the running test on an unread error or prompt, then forgets what was
    // recorded (the queues stay).
    void clear();
    // clear(), and fails on queued answers or files nobody used.
    void finish();

private:
    UiService* previous_;
    bool errorsExpected_ = false;
    bool promptsExpected_ = false;
    QString nextFile(const QString& caption);
};
