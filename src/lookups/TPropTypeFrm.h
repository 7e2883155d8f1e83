#pragma once
// The property types. A type that properties still use cannot be deleted.
#include "TluLookupFrm.h"

class DbError;

class TPropTypeFrm : public TLookupScreen<TPropTypeFrm> {
public:
    TPropTypeFrm();
    static LookupScreenConfig screenConfig();

    // Deletes the current type; a refusal because properties use it shows
    // "Can't delete a property type" instead of the error box.
    void deleteCurrentType();
    // The server's refusal of a delete that a foreign key still refers to.
    static bool isForeignKeyRefusal(const DbError& e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The open property types screen; empty while it is closed.
inline constinit TPropTypeFrm*& PropTypeFrm = TPropTypeFrm::instanceVariable();
