/*
 * Runs the attendee statements of the training screen and its dialogs against DM1's main
 * connection, binding every value by name. insert and update share the parameter map built by
 * values(). insert and remove then store the class's attendee count, and remove reads the class
 * before deleting so that the count can still be found. titles() reads the title table on each
 * call, and fillTitles puts its result into a combo. news() is the single AttendeeNews object that
 * screens connect to.
 */
#include "AttendeeKit.h"

#include "Connection.h"
#include "DM1.h"
#include "DM1ProgrammeRules.h"
#include "Dataset.h"
#include "Errors.h"
#include "TLcComboBox.h"

#include <QVariantMap>

namespace {

// Every statement goes through this; a missing data module or main connection throws AppError
// instead of dereferencing null.
Connection& db()
{
    if (!DM1 || !DM1->dbMain)
        throw AppError(QStringLiteral("The data module does not exist"));
    return *DM1->dbMain;
}

// The eleven named parameters both statements share; callers add CLASS, PROP and ENT or ID, so
// insert and update bind the same texts under the same names.
QVariantMap values(const AttendeeFields& a)
{
    return {{QStringLiteral("FIRST"), a.firstName}, {QStringLiteral("LAST"), a.lastName},
            {QStringLiteral("PNAME"), a.propertyName}, {QStringLiteral("ADDR"), a.address},
            {QStringLiteral("CITY"), a.city},        {QStringLiteral("STATE"), a.state},
            {QStringLiteral("ZIP"), a.zip},          {QStringLiteral("PHONE"), a.phone},
            {QStringLiteral("TITLE"), a.titleId},    {QStringLiteral("EMAIL"), a.email},
            {QStringLiteral("CMT"), a.comment}};
}

} // namespace

namespace attendees {

AttendeeNews& news()
{
    // A function-local static, created on the first call and the same object for the rest of the
    // run, so every connection and emission meet on it.
    static AttendeeNews n;
    return n;
}

void insert(int classId, const AttendeeFields& a, int propertyId, int entityId)
{
    QVariantMap v = values(a);
    v.insert(QStringLiteral("CLASS"), classId);
    v.insert(QStringLiteral("PROP"), propertyId);
    // An entityId of 0 or below binds a null of type Int, so ENTITY_ID is stored as NULL rather
    // than 0.
    v.insert(QStringLiteral("ENT"), entityId > 0 ? QVariant(entityId) : QVariant(QMetaType(QMetaType::Int)));
    Dataset::execute(QStringLiteral("attendee"), db(),
                     QStringLiteral("INSERT INTO ATTENDEES(ATTENDEES_CLASS_ID, ATTENDEES_FIRST_NAME,\n"
                                    "ATTENDEES_LAST_NAME, ATTENDEES_PROP_ID, ATTENDEES_PROP_NAME, ATTENDEES_ADDRESS,\n"
                                    "ATTENDEES_CITY, ATTENDEES_STATE, ATTENDEES_ZIP, ATTENDEES_PHONE,\n"
                                    "ATTENDEE_TITLE_ID, ATTENDEES_EMAIL, ATTENDEES_COMMENT, ENTITY_ID)\n"
                                    "VALUES(:CLASS, :FIRST, :LAST, :PROP, :PNAME, :ADDR, :CITY, :STATE, :ZIP,"
                                    " :PHONE, :TITLE, :EMAIL, :CMT, :ENT)"),
                     v);
    // Runs after the insert so the stored count includes the new attendee.
    storeAttendeeCount(db(), classId);
}

void update(int attendeeId, const AttendeeFields& a)
{
    QVariantMap v = values(a);
    v.insert(QStringLiteral("ID"), attendeeId);
    Dataset::execute(QStringLiteral("attendee"), db(),
                     QStringLiteral("UPDATE ATTENDEES SET ATTENDEES_FIRST_NAME = :FIRST,\n"
                                    "ATTENDEES_LAST_NAME = :LAST,\nATTENDEES_PROP_NAME = :PNAME,\n"
                                    "ATTENDEES_ADDRESS = :ADDR,\nATTENDEES_CITY = :CITY,\nATTENDEES_STATE = :STATE,\n"
                                    "ATTENDEES_ZIP = :ZIP,\nATTENDEES_PHONE = :PHONE,\nATTENDEE_TITLE_ID = :TITLE,\n"
                                    "ATTENDEES_EMAIL = :EMAIL,\nATTENDEES_COMMENT = :CMT\nWHERE ATTENDEES_ID = :ID"),
                     v);
}

void remove(int attendeeId)
{
    // Read before the delete, because once the row is gone its class can no longer be found.
    const QVariant cls = Dataset::scalar(db(), QStringLiteral("SELECT ATTENDEES_CLASS_ID FROM ATTENDEES WHERE ATTENDEES_ID = :ID"),
                                         {{QStringLiteral("ID"), attendeeId}});
    Dataset::execute(QStringLiteral("attendee"), db(), QStringLiteral("DELETE FROM ATTENDEES WHERE ATTENDEES_ID = :ID"),
                     {{QStringLiteral("ID"), attendeeId}});
    // When the class lookup yields null, no count is stored.
    if (!cls.isNull())
        storeAttendeeCount(db(), cls.toInt());
}

void updatePhase1(int classId, const QList<int>& entityIds)
{
    // One UPDATE per person; the subselect copies the class's date, and an empty list runs
    // nothing.
    for (int entity : entityIds)
        Dataset::execute(QStringLiteral("name"), db(),
                         QStringLiteral("UPDATE ENTITY E SET E.P1_DATE = (SELECT C.CLASSES_DATE FROM CLASSES C"
                                        " WHERE C.CLASSES_ID = :CLASS)\nWHERE E.ENTITY_ID = :ENT"),
                         {{QStringLiteral("CLASS"), classId}, {QStringLiteral("ENT"), entity}});
}

QList<QPair<int, QString>> titles()
{
    QList<QPair<int, QString>> out;
    Dataset q(&db());
    q.setSqlText(QStringLiteral("SELECT ATTENDEE_TITLE_ID, ATTENDEE_TITLE FROM ATTENDEE_TITLES"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        out.append({q.asInt(QStringLiteral("ATTENDEE_TITLE_ID")), q.asString(QStringLiteral("ATTENDEE_TITLE"))});
    return out;
}

void fillTitles(TLcComboBox* combo, bool withAll)
{
    // Cleared first so a refill does not append to the old items.
    combo->clear();
    if (withAll)
        combo->AddItem(-1, QStringLiteral("All"));
    for (const auto& [key, title] : titles())
        combo->AddItem(key, title);
    // With withAll the selected first entry is "All"; an empty title table without "All" leaves
    // nothing selected.
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace attendees
