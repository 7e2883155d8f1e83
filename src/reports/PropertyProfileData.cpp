/*
 * Gathers everything the property profile report prints into one PropertyProfileData value.
 * readPropertyProfile reads the property's current row first, because its key selects the manager,
 * the management company and the owner. It then reads the inspection, contact names, monthly
 * figures and notes. Every read goes through cell or rawValue, which turn a missing dataset, row
 * or column into an empty value. ReadScope opens a closed dataset only for the length of a read,
 * so a section with no data leaves its fields empty instead of failing.
 */
#include "PropertyProfileData.h"

#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "rptTools.h"

#include <QLocale>

namespace {

// Role numbers, passed as the ETYPE parameter when a person is read.
constexpr int kManager = 3;
constexpr int kManagementCompany = 4;
constexpr int kOwner = 5;

// Opens a closed dataset for the read and closes it again afterwards, so the
// screen finds every dataset as it left it.
class ReadScope {
public:
    // Only a dataset this scope opened is closed again; one that was already open stays open.
    explicit ReadScope(Dataset* ds) : ds_(ds)
    {
        if (ds_ && !ds_->isOpen()) {
            ds_->open();
            opened_ = true;
        }
    }
    ~ReadScope()
    {
        if (opened_ && ds_) {
            try {
                ds_->close();
            } catch (...) {
                // closing a read-only pass has nothing to lose
            }
        }
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Dataset* ds_;
    bool opened_ = false;
};

// Every cell read goes through this bounds check, so a null or closed dataset, a negative row or a
// row past the end reads as empty.
bool hasRow(const Dataset* ds, int row) { return ds && ds->isOpen() && row >= 0 && row < ds->recordCount(); }

QString cell(const Dataset* ds, int row, const char* column)
{
    if (!hasRow(ds, row))
        return {};
    const int c = ds->columnIndex(QLatin1String(column));
    return c < 0 ? QString() : ds->displayText(row, c);
}

QVariant rawValue(const Dataset* ds, int row, const char* column)
{
    if (!hasRow(ds, row) || ds->columnIndex(QLatin1String(column)) < 0)
        return {};
    return ds->rowValue(row, QLatin1String(column));
}

// The text of a lookup row found by the property's key, without moving the lookup.
QString lookupText(Dataset* lookup, const char* keyColumn, const QVariant& key, const char* column)
{
    // A null or invalid key means no lookup, so a property with no type or beat shows empty
    // fields. A row number from findRow that lies outside the dataset also reads as empty through
    // cell.
    if (!lookup || key.isNull() || !key.isValid())
        return {};
    ReadScope scope(lookup);
    return cell(lookup, lookup->findRow(QLatin1String(keyColumn), key), column);
}

// A percentage rounded to a whole number with " % "; empty for a null value.
QString percentCell(const Dataset* ds, int row, const char* column)
{
    const QVariant v = rawValue(ds, row, column);
    if (v.isNull() || !v.isValid())
        return {};
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The value is first written with six decimals in the system locale, without group separators,
    // and RoundedIntText then gives the whole number. The trailing " % " is part of the cell text.
    return RoundedIntText(locale.toString(v.toDouble(), 'f', 6)) + QStringLiteral(" % ");
}

QList<ProfilePhone> phoneRows(const Dataset* ds, int max)
{
    QList<ProfilePhone> out;
    // Stops at max or at the first missing row, whichever comes first. A null or closed dataset
    // gives an empty list.
    for (int r = 0; hasRow(ds, r) && r < max; ++r)
        out << ProfilePhone{cell(ds, r, "PHONE_TYPE"), cell(ds, r, "PHONE_NUMBER")};
    return out;
}

QString cityLine(const QString& city, const QString& state, const QString& zip)
{
    return city + QStringLiteral(", ") + state + QLatin1Char(' ') + zip;
}

void readProperty(TDM1& dm, PropertyProfileData& p)
{
    const Dataset* prop = dm.qProperty;
    // The property is read at its current row and is not opened here. A closed or missing dataset
    // gives row -1, so every field is empty and propertyId is 0.
    const int r = prop && prop->isOpen() ? prop->row() : -1;
    p.propertyId = rawValue(prop, r, "PROPERTY_ID").toInt();
    p.name = cell(prop, r, "PROPERTY_NAME");
    p.webAddress = cell(prop, r, "PROPERTY_WEBADDR");
    p.units = cell(prop, r, "NUM_UNITS");
    p.p1TrainingDate = cell(prop, r, "P1_TRAINING_DATE");
    p.baselineCalls = cell(prop, r, "BASELINE_CALLS_FOR_SERVICE");
    p.baselineReports = cell(prop, r, "BASELINE_REPORTS");
    p.baselineArrests = cell(prop, r, "BASELINE_ARRESTS");
    p.type = lookupText(dm.qPropType, "TYPE_ID", rawValue(prop, r, "TYPE_ID"), "TYPE_NAME");
    const QVariant beat = rawValue(prop, r, "BEAT_ID");
    p.beat = lookupText(dm.qBeat, "BEAT_ID", beat, "BEAT_NAME");
    p.area = lookupText(dm.qBeat, "BEAT_ID", beat, "AREA_NAME");
    p.status = lookupText(dm.qActivityStatus, "ACTIVITY_STATUS_ID", rawValue(prop, r, "ACTIVITY_STATUS_ID"),
                          "ACTIVITY_STATUS_NAME");
}

void readAddress(TDM1& dm, PropertyProfileData& p)
{
    ReadScope scope(dm.qPropAddr);
    const Dataset* a = dm.qPropAddr;
    const int r = a && a->isOpen() ? a->row() : -1;
    // The address fields stay empty when the address dataset has no current row. The phones are
    // read either way, up to six.
    if (hasRow(a, r)) {
        p.address1 = cell(a, r, "PROP_ADDRESS1");
        p.address2 = cell(a, r, "PROP_ADDRESS2");
        p.cityLine = cityLine(cell(a, r, "PROP_CITY"), cell(a, r, "PROP_STATE"), cell(a, r, "PROP_ZIPCODE"));
    }
    ReadScope phones(dm.qPropPhone);
    p.phones = phoneRows(dm.qPropPhone, 6);
}

void readInspection(TDM1& dm, PropertyProfileData& p)
{
    ReadScope scope(dm.qCptedInspecs);
    const Dataset* i = dm.qCptedInspecs;
    p.inspectionTitle = cell(i, 0, "TITLE");
    p.startDate = cell(i, 0, "START_DATE");
    p.finishDate = cell(i, 0, "FINISH_DATE");
    p.meetingDate = cell(i, 0, "MEETING_DATE");
    p.renewalDate = cell(i, 0, "RENEWAL_DATE");
}

void readNames(TDM1& dm, PropertyProfileData& p)
{
    ReadScope scope(dm.qEntity);
    const Dataset* e = dm.qEntity;
    for (int r = 0; hasRow(e, r) && r < 6; ++r)
        p.names << ProfileName{profileFullName(cell(e, r, "FIRST_NAME"), cell(e, r, "LAST_OR_COMPANY_NAME")),
                               cell(e, r, "DESCRIPTION"), cell(e, r, "P1_DATE"),
                               cell(e, r, "CONTACT").trimmed()};
}

void readMonths(TDM1& dm, PropertyProfileData& p)
{
    ReadScope scope(dm.qEvents);
    const Dataset* ev = dm.qEvents;
    // Each month is eleven cells in a fixed order: month and year, then count, change and
    // percentage change for each of three measures.
    for (int r = 0; hasRow(ev, r) && r < 12; ++r)
        p.months << QStringList{cell(ev, r, "E_MONTH"),       cell(ev, r, "E_YEAR"),
                                cell(ev, r, "NUM_CALLS"),     cell(ev, r, "CFS_CHANGE"),
                                percentCell(ev, r, "CFS_PCT_CHANGE"),
                                cell(ev, r, "NUM_SERIOUS"),   cell(ev, r, "CC_CHANGE"),
                                percentCell(ev, r, "CC_PCT_CHANGE"),
                                cell(ev, r, "NUM_ARRESTS"),   cell(ev, r, "ARR_CHANGE"),
                                percentCell(ev, r, "ARR_PCT_CHANGE")};
}

void readNotes(TDM1& dm, PropertyProfileData& p)
{
    ReadScope scope(dm.qPropNotes);
    const Dataset* n = dm.qPropNotes;
    for (int r = 0; hasRow(n, r); ++r) {
        // The date alone: a time stamp's time would be cut off in its narrow cell.
        const QVariant entered = rawValue(n, r, "ENTERED_DATE");
        // A date-time value is cut to its date in MM/dd/yyyy form; any other type keeps the
        // dataset's display text.
        const QString date = entered.typeId() == QMetaType::QDateTime
                                 ? entered.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"))
                                 : cell(n, r, "ENTERED_DATE");
        p.notes << ProfileNote{date, cell(n, r, "ENTERED_BY"), cell(n, r, "NOTE_TITLE"), cell(n, r, "NOTE")};
    }
}

}  // namespace

QString ProfileNote::text() const
{
    // A title of "Gate" and a note of "Fixed" give: Note Title: "Gate" : Fixed.
    return QStringLiteral("Note Title: \"") + title + QStringLiteral("\" : ") + note;
}

QString profileFullName(const QString& first, const QString& last)
{
    // An empty first name gives the last name alone, with no leading space.
    return first.isEmpty() ? last : first + QLatin1Char(' ') + last;
}

ProfilePerson readProfilePerson(Dataset& people, Dataset& phones, int propertyId, int role)
{
    // The people dataset is closed before its parameters are set and is then reopened, so each
    // call reads the rows for its own property and role. It stays open afterwards, while the phone
    // dataset is closed.
    if (people.isOpen())
        people.close();
    people.setParam(QStringLiteral("PROP"), propertyId);
    people.setParam(QStringLiteral("ETYPE"), role);
    people.open();
    ProfilePerson p;
    // With no person row, key stays 0, the phone read still runs with ENTITY_ID 0, and the
    // person's text fields stay empty.
    int key = 0;
    if (hasRow(&people, 0)) {
        key = rawValue(&people, 0, "ENTITY_ID").toInt();
        p.name = profileFullName(cell(&people, 0, "FIRST_NAME"), cell(&people, 0, "LAST_OR_COMPANY_NAME"));
        p.address1 = cell(&people, 0, "ENTITY_ADDR1");
        p.address2 = cell(&people, 0, "ENTITY_ADDR2");
        const QString city = cell(&people, 0, "ENTITY_CITY");
        // Without a city the line drops the comma: "IL 62701" rather than ", IL 62701".
        p.cityLine = city.isEmpty() ? cell(&people, 0, "ENTITY_STATE") + QLatin1Char(' ') + cell(&people, 0, "ENTITY_ZIPCODE")
                                    : cityLine(city, cell(&people, 0, "ENTITY_STATE"), cell(&people, 0, "ENTITY_ZIPCODE"));
    }
    if (phones.isOpen())
        phones.close();
    phones.setParam(QStringLiteral("ENTITY_ID"), key);
    phones.open();
    p.phones = phoneRows(&phones, 4);
    phones.close();
    return p;
}

PropertyProfileData readPropertyProfile(TDM1& dm1, TDM2& dm2)
{
    PropertyProfileData p;
    readProperty(dm1, p);
    readAddress(dm1, p);
    // If either report dataset is missing, all three people keep their empty defaults.
    if (dm2.qRptPerson && dm2.qRptPersonPhone) {
        // The three roles use the same two datasets in turn, and each call reopens them with its
        // own parameters. The people dataset therefore ends up holding the owner's rows.
        p.manager = readProfilePerson(*dm2.qRptPerson, *dm2.qRptPersonPhone, p.propertyId, kManager);
        p.managementCompany =
            readProfilePerson(*dm2.qRptPerson, *dm2.qRptPersonPhone, p.propertyId, kManagementCompany);
        p.owner = readProfilePerson(*dm2.qRptPerson, *dm2.qRptPersonPhone, p.propertyId, kOwner);
    }
    readInspection(dm1, p);
    readNames(dm1, p);
    readMonths(dm1, p);
    readNotes(dm1, p);
    return p;
}
