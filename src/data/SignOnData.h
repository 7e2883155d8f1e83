#pragma once
// The data side of the sign-on: looking the user up, the agency's country and
// the user's area. No window is needed, so it is tested on its own.
#include <QString>
#include <optional>

class Dataset;

namespace signon {

// The user row that a sign-on found. The stored password never leaves here.
struct UserRow {
    int userId = 0;
    QString userName; // as stored, not as typed
    QString defaultCity;
    QString defaultState;
    QString defaultZip;
    QString email;
};

// Finds the user through `qUsers` (its statement is replaced): the name matches
// without regard to case (bound, never pasted into the statement), the password
// exactly. Stored passwords are salted hashes; a stored value that is not a hash
// (a database from before) is compared as text and, on a match, replaced by its
// hash. Of several users with the same name in other cases, the first row
// returned whose password matches wins. Opening the query connects when needed
// (the connect events run then); their errors pass through.
std::optional<UserRow> lookupUser(Dataset& qUsers, const QString& typedName, const QString& typedPassword);

// AGENCY_COUNTRY of the first agency row through the scratch query `qTemp`;
// empty when there is no row. At most 255 characters.
QString readAgencyCountry(Dataset& qTemp);

struct UserArea {
    int id = 0;
    QString name;
};

// The user's area key (by the exact stored user name) and that area's name.
UserArea readUserArea(Dataset& qLookupAreaIDForThisUser, Dataset& qLookupAreaNameForThisUser,
                      const QString& userName);

// The area name that stands for every area (exact case).
inline const QString kAllAreas = QStringLiteral("ALL");
inline constexpr int kAllAreasStart = 0;
inline constexpr int kAllAreasEnd = 9999999;

struct AreaBounds {
    int start = 0;
    int end = 0;
};
// "ALL" gives 0..9999999, any other area its own key twice.
AreaBounds areaBounds(int areaId, const QString& areaName);

// The agency's country selects the address wording: "USA" (exact) the state
// and zip code, anything else (also empty) the province and postal code.
bool usesUsaWording(const QString& agencyCountry);
QString stateCaption(const QString& agencyCountry);          // "State" / "Province"
QString zipCaption(const QString& agencyCountry);            // "Zip Code" / "Postal Code"
QString defaultAddressCaption(const QString& agencyCountry); // "Use Default City/State/Zip" / ".../Prov/PC"

} // namespace signon
