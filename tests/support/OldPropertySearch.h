#pragma once
// The property search procedure as older databases hold it: no inputs, one
// single-row address lookup per property. Upgrade fixtures install it, and the
// search tests compare the current body's rows with it.
#include <QString>

inline QString oldFindPropInfoText(const QString& name = QStringLiteral("SP_FIND_PROP_INFO"))
{
    return QStringLiteral(R"(CREATE OR ALTER PROCEDURE %1
RETURNS (
    PROPERTY_ID INTEGER, PROPERTY_NAME VARCHAR(50), ADDRESS VARCHAR(50), CITY VARCHAR(50), STATE VARCHAR(25),
    ZIP VARCHAR(25), BEAT_ID INTEGER, NUM_UNITS INTEGER, TYPE_ID INTEGER, PRIMARY_OWNER_ID INTEGER)
AS
DECLARE VARIABLE V_ADDRESS_ID INTEGER;
BEGIN
  FOR SELECT PROPERTY_ID, PROPERTY_NAME, PRIMARY_PROP_ADDRESS_ID, BEAT_ID, NUM_UNITS, TYPE_ID, PRIMARY_OWNER_ID
    FROM PROPERTY
    ORDER BY PROPERTY_NAME, PROPERTY_ID
    INTO :PROPERTY_ID, :PROPERTY_NAME, :V_ADDRESS_ID, :BEAT_ID, :NUM_UNITS, :TYPE_ID, :PRIMARY_OWNER_ID
  DO
  BEGIN
    ADDRESS = '';
    CITY = '';
    STATE = '';
    ZIP = '';
    SELECT FIRST 1 PROP_ADDRESS1, PROP_CITY, PROP_STATE, PROP_ZIPCODE
      FROM PROP_ADDRESS WHERE PROP_ADDRESS_ID = :V_ADDRESS_ID
      INTO :ADDRESS, :CITY, :STATE, :ZIP;
    SUSPEND;
  END
END)")
        .arg(name);
}
