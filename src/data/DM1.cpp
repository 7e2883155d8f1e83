#include "DM1.h"

#include "Connection.h"

TDM1* DM1 = nullptr;

TDM1::TDM1(QObject* parent) : QObject(parent)
{
    DM1 = this;
    dbMain = new Connection(QStringLiteral("dbMain"), this);
}

TDM1::~TDM1()
{
    if (DM1 == this)
        DM1 = nullptr;
}
