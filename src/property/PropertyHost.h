#pragma once
// What the property screen needs of the main window and the signed-on user,
// without depending on the application library. The main window fills it in;
// tests fill it with their own values.
#include <QString>
#include <functional>

struct PropertyHost {
    // The signed-on user's name (as stored), agency country and default address.
    std::function<QString()> userName;
    std::function<QString()> agencyCountry;
    std::function<QString()> defaultCity;
    std::function<QString()> defaultState;
    std::function<QString()> defaultZip;
    // The signed-on user's e-mail address (the sender of mails).
    std::function<QString()> userEmail;
    // The main window re-reads the agency country / the user's area into its fields.
    std::function<void()> loadAgencyCountry;
    std::function<void()> lookupUserArea;
    // The main window's copy of the user's area name.
    std::function<QString()> mainUserAreaName;
    // The lists of properties and of people (their library links this one): the
    // open window's list read again and shown normally, or a new window.
    std::function<void()> showPropertyList;
    std::function<void()> showPeopleList;
};

// The installed host (never null; empty functions read as empty texts).
PropertyHost& propertyHost();

namespace host {
QString userName();
QString agencyCountry();
QString defaultCity();
QString defaultState();
QString defaultZip();
QString userEmail();
void loadAgencyCountry();
void lookupUserArea();
QString mainUserAreaName();
void showPropertyList();
void showPeopleList();
} // namespace host
