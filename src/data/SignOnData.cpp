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
const QString kUserWhere = QStringLiteral("UPPER(DB_USER_NAME) = UPPER(:UN)");

bool passwordMatches(const QVariant& stored, const QString& typed, bool* legacy)
{
    *legacy = false;
    if (stored.isNull())
        return false;
    const QString text = stored.toString();
    if (looksLikeHash(text))
        return verifyPassword(typed, text);
    *legacy = true;
    return text == typed;
}

} // namespace

std::optional<UserRow> lookupUser(Dataset& qUsers, const QString& typedName, const QString& typedPassword)
{
    qUsers.close();
    qUsers.setSql(kUserSelect, kUserWhere);
    qUsers.setParam(QStringLiteral("UN"), typedName);
    qUsers.open();

    std::optional<UserRow> found;
    bool legacy = false;
    for (qUsers.first(); !qUsers.eof(); qUsers.next()) {
        if (!passwordMatches(qUsers.value(QStringLiteral("DB_USER_PASSWORD")), typedPassword, &legacy))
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

    // A password kept in clear by an older database is replaced by its hash at
    // the first sign-on that proves it. The password is proven either way: when
    // the database refuses the rewrite (an older, narrower column), the user
    // still signs on and the rewrite is tried again at the next sign-on.
    if (found && legacy && qUsers.connection()) {
        try {
            Dataset::execute(
                *qUsers.connection(),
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
