#pragma once
// The trespass authorization form letter to a property's owner: the fixed
// ordinance text, how to file the authorization on the city's web site with the
// property's address and ID, the custom message, the division, the beat's
// senior lead officer and the owner; optionally an address page for a window
// envelope.
#include <QImage>
#include <QString>

class Connection;
class ReportPage;

// What one letter takes from the authorizations report's row.
struct AuthLetterRow {
    QString propAddress1, propCity, propState, propZip;
    QString idNum, apn;
    int beatId = 0;
    int areaId = 0;
    QString ownerFirst, ownerLast;
    QString ownerAddress1, ownerCity, ownerState, ownerZip;
};

// The three pictures of the letter, from the program folder; a missing file
// leaves its picture empty (left out).
struct AuthLetterPictures {
    QImage header; // "KV_HEADER_1.jpg"
    QImage seal;   // "KV_CITY_SEAL_1.jpg"
    QImage badge;  // "KV_PD_BADGE_1.jpg"

    // Loads the existing files of `folder`. A file that is not a readable JPEG,
    // or is too large, throws AppError naming the file.
    static AuthLetterPictures load(const QString& folder);
};

// The web page of the city on which owners file their authorization.
QString authWebAddress();

// A person's name: first name + " " when there is one, then the last name.
QString fullName(const QString& first, const QString& last);

// Draws one letter from the current position's page on (and its address page
// when `addressPage`); the custom message, the beat's SLO, the beat's name and
// the area's division are read on `db`.
void printAuthLetter(ReportPage& page, Connection& db, const AuthLetterRow& row, const AuthLetterPictures& pictures,
                     bool addressPage);
