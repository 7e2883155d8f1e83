#include "SignOn.h"

#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "Dataset.h"
#include "Errors.h"
#include "IndexStatistics.h"
#include "MainForm.h"
#include "ModalRunner.h"
#include "Program.h"
#include "SignOnData.h"
#include "TLoginDlg.h"
#include "UiService.h"

#include <QAction>
#include <QFile>
#include <QScopeGuard>
#include <QLineEdit>

void TMainForm::LoadAgencyCountry()
{
    AppUser->AgencyCountry = TAppUser::shortString(signon::readAgencyCountry(*DM1->qTemp));
}

void TMainForm::LookupUserArea()
{
    const signon::UserArea area = signon::readUserArea(*DM1->qLookupAreaIDForThisUser,
                                                       *DM1->qLookupAreaNameForThisUser, AppUser->UserName);
    UserAreaID = area.id;
    UserAreaName = area.name;
}

QString firstUserProblem(const QString& userName, const QString& password)
{
    const QString placeholder = TLoginDlg::placeholderText();
    if (userName.trimmed().isEmpty() || userName == placeholder)
        return QStringLiteral("No database was found. To create a new one, type the user name of its first user.");
    if (password.isEmpty() || password == placeholder)
        return QStringLiteral("No database was found. To create a new one, type a password for its first user.");
    return {};
}

bool signOnWith(TMainForm& form, const QString& userName, const QString& password)
{
    form.AppUser->ClearAppUser();
    form.setStatusLine(kVerifyingText);

    // Single-user mode without its database file: offer to create it with the
    // typed user as its first user; declining ends the attempt quietly.
    Connection& db = *DM1->dbMain;
    if (singleUserMode() && !db.connected() && db.location.host.isEmpty() && !db.location.path.isEmpty() &&
        !QFile::exists(db.location.path)) {
        // The typed pair becomes the first user: the dialog's pre-filled text or
        // nothing at all is no user name or password.
        const QString missing = firstUserProblem(userName, password);
        if (!missing.isEmpty()) {
            form.setStatusLine(QString());
            ui().message(missing, {}, MsgIcon::None);
            return false;
        }
        if (!schema::offerToCreateMissingDatabase(db.location.path, userName, password)) {
            form.setStatusLine(QString());
            return false;
        }
    }

    const std::optional<signon::UserRow> user = signon::lookupUser(*DM1->qUsers, userName, password);
    if (!user) {
        ui().message(QStringLiteral("Invalid User Name or Password"), {}, MsgIcon::None);
    } else {
        TAppUser& u = *form.AppUser;
        u.SignedOn = true;
        u.UserName = TAppUser::shortString(user->userName);
        // The stored value is a hash and stays in the database.
        u.UserPassword.clear();
        u.DefaultCity = user->defaultCity;
        u.DefaultState = user->defaultState;
        u.DefaultZip = user->defaultZip;
        u.SetUserEMail(user->email);
        form.LoadAgencyCountry();
        form.LookupUserArea();
        if (indexstats::stale(db))
            indexstats::recomputeInBackground(db.location);
    }
    form.setStatusLine(QString());
    return user.has_value();
}

void FileLogonExecute(TMainForm& form)
{
    // One sign-on at a time: the status line and the connect let events run
    // while a sign-on is verified, and keys typed meanwhile (the menu's "Sign
    // On" again) must not start a second one on top of it.
    static bool running = false;
    if (running)
        return;
    running = true;
    QAction* logon = form.menuAction(QStringLiteral("FileLogon"));
    const bool wasEnabled = logon && logon->isEnabled();
    if (logon)
        logon->setEnabled(false);
    const auto done = qScopeGuard([&] {
        running = false;
        if (logon && wasEnabled)
            logon->setEnabled(true);
    });
    TLoginDlg dlg(&form);
    if (execModal(dlg) == QDialog::Accepted) {
        try {
            signOnWith(form, dlg.edUserName->text(), dlg.edPassword->text());
        } catch (...) {
            // A failed connect or upgrade: the error box (nothing for a cancelled
            // server login); nothing is being verified any more, the menus stay.
            form.setStatusLine(QString());
            reportCurrentException();
            return;
        }
    }
    form.UpdateMenusForSignOn();
}

MenuRow signOnMenuRow()
{
    MenuRow row;
    row.kind = MenuRow::Item;
    row.name = QStringLiteral("FileLogon");
    row.parent = QStringLiteral("mnuSignOn");
    row.caption = QStringLiteral("Sign On");
    row.shown = MenuShown::WhileSignedOff;
    row.enabled = MenuEnabled::Always;
    row.handler = [](TMainForm& f) { FileLogonExecute(f); };
    return row;
}
