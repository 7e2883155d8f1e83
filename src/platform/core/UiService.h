#pragma once
// The one way the program talks to the person in front of it: message boxes,
// confirmations, file choosers, shell opens and process starts. Tests install
// their own implementation that answers prompts and records texts.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>

struct MailMessage;

enum class MsgIcon { None, Information, Warning, Error, Question };

namespace Btn {
enum : int { Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
// Added to a Yes/No question whose Enter should answer No (a question that
// would drop what was typed): the box's default button is No.
enum : int { DefaultNo = 1 << 8 };
}

class UiService {
public:
    virtual ~UiService();

    // A modal box with the given buttons (Btn flags); returns the button pressed.
    virtual int ask(const QString& text, const QString& caption, MsgIcon icon, int buttons) = 0;
    // The standard error box: caption = application title, error icon, OK.
    // `text` is shown as given; callers use errorBoxText() for the full-stop rule.
    virtual void errorBox(const QString& text) = 0;

    // Empty result = cancelled.
    virtual QString chooseOpenFile(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& dir, const QString& filter,
                                   const QString& defaultSuffix = {}) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& dir) = 0;

    // Documents, folders, web and mailto: links. False when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program detached, with an argument list (never a shell line).
    virtual bool startDetached(const QString& program, const QStringList& args,
                               const QString& workingDir = {}) = 0;

    // Mails `message` through the configured relay (mail::server()) off the GUI
    // thread, the windows kept painted and answering meanwhile (the caller keeps
    // them from starting other work, the progress window being modal). Empty on
    // success, else the failure's text; a message the checks refuse is never
    // sent. Setting `cancel` stops the send (mail::cancelledText()).
    virtual QString sendMail(const MailMessage& message, const std::atomic<bool>* cancel = nullptr);

    // The window thread is about to wait for other users (a row another user's
    // change holds): the wait cursor, and `why` where the person can read it,
    // until endWait(). Calls nest. Nothing by default (no windows).
    virtual void beginWait(const QString& why);
    virtual void endWait();

    // Conveniences over ask().
    void message(const QString& text, const QString& caption = {}, MsgIcon icon = MsgIcon::Information);
    bool confirmYesNo(const QString& text, const QString& caption = {}, MsgIcon icon = MsgIcon::Question);
    bool confirmOkCancel(const QString& text, const QString& caption = {},
                         MsgIcon icon = MsgIcon::Question);
};

// beginWait() and endWait() of the installed service around a scope when `on`,
// on the application's own thread only: elsewhere (and with no service) nothing.
class UiWait {
public:
    explicit UiWait(const QString& why, bool on = true);
    ~UiWait();
    UiWait(const UiWait&) = delete;
    UiWait& operator=(const UiWait&) = delete;

private:
    UiService* service_ = nullptr;
};

// The installed service. Never null once the program (or a test) has installed one.
UiService& ui();
// Installs `service` (not owned) and returns the previous one.
UiService* setUi(UiService* service);

// Application title: the caption of the standard error box.
QString appTitle();
