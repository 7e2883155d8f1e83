#pragma once
// What the one-page property profile prints, read from the shared datasets of
// the current property as display texts. Reading moves no shared dataset: rows
// are read by index, and a dataset that was closed is opened for the read and
// closed again.
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class TDM1;
class TDM2;

struct ProfilePhone {
    QString type;
    QString number;
};

// A manager, management company or owner.
struct ProfilePerson {
    QString name;
    QString address1;
    QString address2;
    QString cityLine;
    QList<ProfilePhone> phones;  // the first four
};

// A name linked to the property.
struct ProfileName {
    QString name;
    QString title;
    QString p1Date;
    QString contact;  // primary phone, trimmed; empty when none
};

struct ProfileNote {
    QString date;
    QString by;
    QString title;
    QString note;
    // "Note Title: "<title>" : <note>"
    QString text() const;
};

struct PropertyProfileData {
    int propertyId = 0;
    QString name, address1, address2, cityLine, webAddress;
    QString type, area, beat, status, units;
    QList<ProfilePhone> phones;          // the first six of the current address
    ProfilePerson manager, managementCompany, owner;
    QString inspectionTitle, p1TrainingDate, startDate, finishDate, meetingDate, renewalDate;
    QList<ProfileName> names;            // the first six
    QString baselineCalls, baselineReports, baselineArrests;
    QList<QStringList> months;           // the newest twelve, eleven cells each
    QList<ProfileNote> notes;            // newest first, all of them
};

// The person of a role as the report prints it (key 0 and empty when none).
// `people` is DM2.qRptPerson, `phones` DM2.qRptPersonPhone.
ProfilePerson readProfilePerson(Dataset& people, Dataset& phones, int propertyId, int role);

// Everything of the current property.
PropertyProfileData readPropertyProfile(TDM1& dm1, TDM2& dm2);

// "First Last", or the last (company) name alone when the first name is empty.
QString profileFullName(const QString& first, const QString& last);
