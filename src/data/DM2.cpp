#include "DM2.h"

TDM2* DM2 = nullptr;

TDM2::TDM2(QObject* parent) : QObject(parent) { DM2 = this; }

TDM2::~TDM2()
{
    if (DM2 == this)
        DM2 = nullptr;
}
