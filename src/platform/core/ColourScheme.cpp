#include "ColourScheme.h"

ColourScheme::ColourScheme() { reset(); }

ColourScheme& ColourScheme::instance()
{
    static ColourScheme scheme;
    return scheme;
}

void ColourScheme::reset()
{
    editing_ = QColor(255, 255, 0);     // yellow
    inserting_ = QColor(0, 128, 0);     // green
    deleting_ = QColor(128, 0, 0);      // maroon
    searching_ = QColor(0, 255, 255);   // aqua
    readOnly_ = QColor(192, 192, 192);  // silver
    selected_ = QColor(0, 0, 255);      // blue
    invalid_ = QColor();                // none
    prepared_ = QColor(128, 128, 128);  // grey text
    browsing_ = QColor();               // the control's own window colour
    emit changed();
}
