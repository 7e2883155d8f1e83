#pragma once
// Texts and colours of the property screen's count and status labels. Kept
// apart from the rules so the exact wording (blanks included) is tested once.
#include <QString>
#include <QtGlobal>

namespace labels {

// Background colours of the count labels, as 0xRRGGBB; the text is always black bold.
constexpr quint32 Red = 0xFF0000;
constexpr quint32 Silver = 0xC0C0C0;
constexpr quint32 Yellow = 0xFFFF00;

// The three roles a name can have on a property (E_TYPE_ID 3, 4, 5).
enum class Role { Manager, MgmtCo, Owner };
int roleTypeId(Role role);
QString roleWord(Role role); // "Manager", "Mgmt Co", "Owner"

struct Look {
    QString text;
    quint32 colour = Silver;
};

// Count labels: n of addresses, or of the role's names.
Look addressCount(int n);
Look roleCount(Role role, int n);
// The blank address-count label of a new property: 33 blanks on silver.
Look newPropertyAddressCount();

// Primary-status labels. `isPrimary`: the current row is the one the owner points at.
QString addressStatus(int n, bool isPrimary);
QString roleStatus(Role role, int n, bool isPrimary);
QString rolePhoneStatus(int n, bool isPrimary);
// The address phones compare also when there is a single phone.
QString addressPhoneStatus(int n, bool isPrimary);
// Phones of an other name: "Secondary" only when rows exist and the current one is not primary.
QString nameInfoPhoneStatus(int n, bool isPrimary);

// "   " followed by the count right-aligned in four places.
QString totalPropertiesText(int count);

} // namespace labels
