#pragma once
// The twelve recruitment approaches of the business sheets, in order: the one
// table that the contact and screening forms, their grids and their list
// editors are built from. Every table and column name of a topic is made here
// from these constants, never from anything typed.
#include <QString>

namespace business {

struct Topic {
    int n;
    const char* name;          // CRIME
    const char* check;         // check box caption
    const char* listLabel;     // label of the picking list; null: the topic has none
    const char* editorCaption; // caption of the list editor
    int editorWidth;           // width of the list editor
    const char* nameLabel;     // caption of the editor's name column
    bool hasList() const { return listLabel != nullptr; }
    // The editor's name column: 300 pixels for list 1, 400 for the others.
    int nameWidth() const { return n == 1 ? 300 : 400; }
};

inline constexpr Topic kTopics[12] = {
    {1, "CRIME", "Identified on daily crime log", "Type of Crime", "Crime Descriptions", 350, "Crime Description"},
    {2, "GROUP", "Law Enforcement presentation at community or professional group meeting",
     "Name of community/professional group", "Group Names", 450, "Group Name"},
    {3, "LAWREF", "Referral from Law Enforcement responding to a call at the business", "Law Enforcement Source",
     "Law Enforcement Source", 450, "Law Enforcement Source"},
    {4, "OTHREF", "Referral from other", "Referral source", "Referral Source", 450, "Referral Source"},
    {5, "ENROLL", "Law Enforcement approach of a business neighboring a recently enrolled business", nullptr, nullptr,
     0, nullptr},
    {6, "VICTMZ", "Law Enforcement approach of a business neighboring a recently victimized business", nullptr,
     nullptr, 0, nullptr},
    {7, "ONDUTY", "Law Enforcement approach while on duty", nullptr, nullptr, 0, nullptr},
    {8, "INSURCO", "Referral from insurance company", "Name of Insurance Company", "Insurance Companies", 450,
     "Insurance Companies"},
    {9, "PROMO", "Program promotion through community partner", "Promotion Description", "Promotions", 450,
     "Promotions"},
    {10, "VOLORG", "Volunteer solicitation", "Volunteer Organization", "Volunteer Organizations", 450,
     "Volunteer Organizations"},
    {11, "CONTACT", "Business contacted Law Enforcement (make sure \"Tracking Sheet\" is completed", nullptr, nullptr,
     0, nullptr},
    {12, "OTHER", "Other Recruitment Approach", "Description of Other Recruitment Approach",
     "Other Recruitment Approaches", 450, "Other Recruitment Approaches"},
};

// The two sheets that carry the topics: their column prefix.
enum class Sheet { Contact, Screening };

inline QString stem(Sheet s, const Topic& t) // REC1_CRIME / SCR1_CRIME
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(s == Sheet::Contact ? "REC" : "SCR"))
        .arg(t.n)
        .arg(QLatin1String(t.name));
}
inline QString checkColumn(Sheet s, const Topic& t) { return stem(s, t) + QLatin1String("_CK"); }
// The sheet's key of the topic's list item; also the list table's key column.
inline QString idColumn(Sheet s, const Topic& t) { return stem(s, t) + QLatin1String("_ID"); }
inline QString nameColumn(Sheet s, const Topic& t) { return stem(s, t) + QLatin1String("_NAME"); }
inline QString listTable(Sheet s, const Topic& t) { return QLatin1String("WMB_") + stem(s, t); }

} // namespace business
