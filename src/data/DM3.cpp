/*
 * Points the global DM3 at the newest module; clears it only while it still points there.
 */
#include "DM3.h"

TDM3* DM3 = nullptr;

TDM3::TDM3(QObject* parent) : QObject(parent) { DM3 = this; }

TDM3::~TDM3()
{
    if (DM3 == this)
        DM3 = nullptr;
}
