#include "SignOnData.h"

#include "Dataset.h"
#include "Errors.h"
#include "PasswordHash.h"

namespace signon {

namespace {

const QString kUserSelect = QStringLiteral("SELECT DB_USER_ID, DB_USER_NAME, DB_USER_PASSWORD,\n"
                                           "DB_USER_LEVEL_ID, DB_USER_DEFAULT_CITY, DB_USER_DEFAULT_STATE,\n"
                                           "DB_USER_DEFAULT_ZIP, DB_USER_EMAIL\n"
                                           "FROM DB_USERS");
// The typed name is cast to a width beyond any stored name, so a long name is
// simply not found instead of overflowing the column's width.
constexpr int kLongestName = 1000;
const QString kUserWhere = QStringLiteral("UPPER(DB_USER_NAME) = UPPER(CAST(:UN AS VARCHAR(1000)))");

// Checked against when no stored hash was: an unknown name then takes as long
// as a wrong password, so names cannot be told apart by the time of the answer.
const char* const kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$FvHPVgaLqFiK0nHxW8dE9g$hQdn2MNneF1oqjHykh+bIJjLGXjJcLFLWmpdGb/JM80";

bool passwordMatches(const QVariant& stored, const QString& typed, bool* legacy, bool* hashed)
{
    *legacy = false;
    if (stored.isNull())
        return false;
    const QString text = stored.toString();
    if (looksLikeHash(text)) {
        *hashed = true;
        return verifyPassword(typed, text);
    }
    *legacy = true;
    return text == typed;
}

} // namespace

std::optional<UserRow> lookupUser(Dataset& qUsers, const QString& typedName, const QString& typedPassword)
{
    qUsers.close();
    qUsers.setSql(kUserSelect, kUserWhere);
    const bool tooLong = typedName.size() > kLongestName;
    qUsers.setParam(QStringLiteral("UN"), typedName.left(kLongestName));
    qUsers.open();

    std::optional<UserRow> found;
    bool legacy = false;
    bool hashed = false;
    for (qUsers.first(); !tooLong && !qUsers.eof(); qUsers.next()) {
        if (!passwordMatches(qUsers.value(QStringLiteral("DB_USER_PASSWORD")), typedPassword, &legacy, &hashed))
            continue;
        UserRow u;
        u.userId = qUsers.asInt(QStringLiteral("DB_USER_ID"));
        u.userName = qUsers.asString(QStringLiteral("DB_USER_NAME"));
        u.defaultCity = qUsers.asString(QStringLiteral("DB_USER_DEFAULT_CITY"));
        u.defaultState = qUsers.asString(QStringLiteral("DB_USER_DEFAULT_STATE"));
        u.defaultZip = qUsers.asString(QStringLiteral("DB_USER_DEFAULT_ZIP"));
        u.email = qUsers.asString(QStringLiteral("DB_USER_EMAIL"));
        found = u;
        break;
    }
    qUsers.close();
    if (!hashed)
        (void)verifyPassword(typedPassword, QString::fromLatin1(kDummyHash));

    // A password kept in clear by an older database is replaced by its hash at
    // the first sign-on that proves it. The password is proven either way: when
    // the database refuses the rewrite (an older, narrower column), the user
    // still signs on and the rewrite is tried again at the next sign-on.
    if (found && legacy && qUsers.connection()) {
        try {
            Dataset::execute(
                QStringLiteral("user"), *qUsers.connection(),
                QStringLiteral("UPDATE DB_USERS SET DB_USER_PASSWORD = :PW WHERE DB_USER_ID = :ID"),
                {{QStringLiteral("PW"), hashPassword(typedPassword)}, {QStringLiteral("ID"), found->userId}});
        } catch (const DbError&) {
        }
    }
    return found;
}

QString readAgencyCountry(Dataset& qTemp)
{
    qTemp.close();
    qTemp.setSqlText(QStringLiteral("SELECT * FROM AGENCY"));
    qTemp.open();
    QString country;
    if (!qTemp.isEmpty()) {
        qTemp.first();
        country = qTemp.asString(QStringLiteral("AGENCY_COUNTRY")).left(255);
    }
    qTemp.close();
    return country;
}

UserArea readUserArea(Dataset& qAreaId, Dataset& qAreaName, const QString& userName)
{
    UserArea area;
    qAreaId.close();
    qAreaId.setParam(QStringLiteral("UN"), userName);
    qAreaId.open();
    if (!qAreaId.isEmpty())
        area.id = qAreaId.asInt(QStringLiteral("DB_USER_AREA_ID"));
    qAreaId.close();

    qAreaName.close();
    qAreaName.setParam(QStringLiteral("AID"), area.id);
    qAreaName.open();
    if (!qAreaName.isEmpty())
        area.name = qAreaName.asString(QStringLiteral("AREA_NAME"));
    qAreaName.close();
    return area;
}

AreaBounds areaBounds(int areaId, const QString& areaName)
{
    if (areaName == kAllAreas)
        return {kAllAreasStart, kAllAreasEnd};
    return {areaId, areaId};
}

bool usesUsaWording(const QString& agencyCountry) { return agencyCountry == QLatin1String("USA"); }

QString stateCaption(const QString& c)
{
    return usesUsaWording(c) ? QStringLiteral("State") : QStringLiteral("Province");
}

QString zipCaption(const QString& c)
{
    return usesUsaWording(c) ? QStringLiteral("Zip Code") : QStringLiteral("Postal Code");
}

QString defaultAddressCaption(const QString& c)
{
    return usesUsaWording(c) ? QStringLiteral("Use Default City/State/Zip")
                             : QStringLiteral("Use Default City/Prov/PC");
}

} // namespace signon
