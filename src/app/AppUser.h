#pragma once
// The signed-on user.
#include <QString>

class TAppUser {
public:
    bool SignedOn = false;
    QString UserPassword;  // at most 255 characters
    QString UserName;      // at most 255 characters
    QString AgencyCountry; // at most 255 characters
    QString DefaultCity;
    QString DefaultState;
    QString DefaultZip;
    QString EMailAddress;

    // Signs off: clears the flag, the name, the password and the country; the
    // defaults and the e-mail address stay until the next sign-on overwrites them.
    void ClearAppUser();
    void SetUserEMail(const QString& address) { EMailAddress = address; }

    // Cuts a value to the 255 characters of the short fields.
    static QString shortString(const QString& s) { return s.left(255); }
};
