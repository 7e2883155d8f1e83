/*
 * Builds the exact texts and background colours of the property screen's count labels and
 * primary-status labels. The count labels take a count, and the status labels also take whether
 * the current row is the primary one. A count of zero or less reads NO on red, one reads One on
 * silver, and more shows the number on yellow.
 */
#include "RuleLabels.h"

namespace labels {

int roleTypeId(Role role)
{
    switch (role) {
    case Role::Manager:
        return 3;
    case Role::MgmtCo:
        return 4;
    case Role::Owner:
        return 5;
    }
    // Reached only by a value outside the three enumerators; roleWord() and roleStatus() fall back
    // to an empty string in the same case.
    return 0;
}

QString roleWord(Role role)
{
    switch (role) {
    case Role::Manager:
        return QStringLiteral("Manager");
    case Role::MgmtCo:
        return QStringLiteral("Mgmt Co");
    case Role::Owner:
        return QStringLiteral("Owner");
    }
    return {};
}

// Example: n = 3 gives "  This Property has 3 Addresses  " on yellow.
Look addressCount(int n)
{
    if (n <= 0)
        return {QStringLiteral(" This Property has NO Addresses "), Red};
    if (n == 1)
        return {QStringLiteral("  This Property has One Address  "), Silver};
    return {QStringLiteral("  This Property has ") + QString::number(n) + QStringLiteral(" Addresses  "),
            Yellow};
}

// The plural is formed by appending "s" to the role word. Two managers give "  This Property has 2
// Managers " on yellow, and no management companies give "  This Property has NO Mgmt Cos " on
// red.
Look roleCount(Role role, int n)
{
    const QString r = roleWord(role);
    if (n <= 0)
        return {QStringLiteral("  This Property has NO ") + r + QStringLiteral("s "), Red};
    if (n == 1)
        return {QStringLiteral("  This Property has One ") + r + QStringLiteral(" "), Silver};
    return {QStringLiteral("  This Property has ") + QString::number(n) + QStringLiteral(" ") + r +
                QStringLiteral("s "),
            Yellow};
}

// The 33 blanks match the length of "  This Property has One Address  ", so the label keeps its
// width before any address exists.
Look newPropertyAddressCount() { return {QString(33, QLatin1Char(' ')), Silver}; }

QString addressStatus(int n, bool isPrimary)
{
    if (n <= 0)
        return QStringLiteral("No Primary Address");
    // A single address is primary whatever isPrimary says.
    if (n == 1 || isPrimary)
        return QStringLiteral("  Primary Address");
    return QStringLiteral("Secondary Address");
}

QString roleStatus(Role role, int n, bool isPrimary)
{
    // A lone row is always primary; with several rows, only the flagged one is. Counts of zero or
    // less are handled by the NO branches before this flag is used.
    const bool primary = n == 1 || (n > 1 && isPrimary);
    switch (role) {
    case Role::Manager:
        if (n <= 0)
            return QStringLiteral("NO Primary Manager");
        return primary ? QStringLiteral("  Primary Manager") : QStringLiteral(" Secondary Manager");
    case Role::MgmtCo:
        if (n <= 0)
            return QStringLiteral("NO Primary Mgmt Co.");
        return primary ? QStringLiteral("  Primary Mgmt Co.") : QStringLiteral(" Secondary Mgmt Co.");
    case Role::Owner:
        if (n <= 0)
            return QStringLiteral(" NO Primary Owner");
        return primary ? QStringLiteral("    Primary Owner") : QStringLiteral("   Secondary Owner");
    }
    return {};
}

QString rolePhoneStatus(int n, bool isPrimary)
{
    if (n <= 0)
        return QStringLiteral("NO Primary Phone #");
    if (n == 1 || isPrimary)
        return QStringLiteral("  Primary Phone #");
    return QStringLiteral(" Secondary Phone #");
}

QString addressPhoneStatus(int n, bool isPrimary)
{
    if (n <= 0)
        return QStringLiteral("NO Primary Phone #");
    return isPrimary ? QStringLiteral("  Primary Phone #") : QStringLiteral("Secondary Phone #");
}

QString nameInfoPhoneStatus(int n, bool isPrimary)
{
    // A count of zero or less still reads Primary, because this label has no NO text.
    if (n > 0 && !isPrimary)
        return QStringLiteral("Secondary Phone #");
    return QStringLiteral("  Primary Phone #");
}

QString totalPropertiesText(int count)
{
    // Example: 42 gives "     42", which is three blanks and then "  42". Counts wider than four
    // digits are not cut, so the text grows instead.
    return QStringLiteral("   ") + QString::number(count).rightJustified(4, QLatin1Char(' '));
}

} // namespace labels
