/*
 * Keeps one process-wide PropertyHost and exposes each of its callbacks as a free function in
 * host; every such function copes with an unset callback.
 */
#include "PropertyHost.h"

PropertyHost& propertyHost()
{
    // Built on first use and shared by all callers, so the host functions read whatever the main
    // window installed here.
    static PropertyHost h;
    return h;
}

namespace {
// An unset callback reads as an empty QString, and run does nothing for one.
QString text(const std::function<QString()>& f) { return f ? f() : QString(); }
void run(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

namespace host {
QString userName() { return text(propertyHost().userName); }
QString agencyCountry() { return text(propertyHost().agencyCountry); }
QString defaultCity() { return text(propertyHost().defaultCity); }
QString defaultState() { return text(propertyHost().defaultState); }
QString defaultZip() { return text(propertyHost().defaultZip); }
QString userEmail() { return text(propertyHost().userEmail); }
void loadAgencyCountry() { run(propertyHost().loadAgencyCountry); }
void lookupUserArea() { run(propertyHost().lookupUserArea); }
QString mainUserAreaName() { return text(propertyHost().mainUserAreaName); }
void showPropertyList() { run(propertyHost().showPropertyList); }
void showPeopleList() { run(propertyHost().showPeopleList); }
} // namespace host
