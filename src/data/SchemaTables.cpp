// Tables, keys, indexes and foreign keys of the fresh database.
#include "SchemaBuild.h"

namespace schema::detail {

namespace {
// A Firebird text blob, which has no declared length, unlike the VARCHAR(n) columns. It is joined
// to a column name through col() for notes, captions, items and item comments.
const QString kText = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80");
// Sub type 0 is untyped binary, so photo bytes are kept as given, with no character set applied.
// Every picture column in the photo tables uses it.
const QString kPicture = QStringLiteral("BLOB SUB_TYPE 0 SEGMENT SIZE 1024");
// Two of the 15 digits are after the point, which leaves 13 before it, so the largest value is
// 9999999999999.99. MEMBERSHIPS, TRANSACTIONS and TRANSACTION_TOTALS all use it, so their amounts,
// balances and sums share that range.
const QString kMoney = QStringLiteral("NUMERIC(15,2)");

// Joins a name and a type with one space, so col("NOTE", kText) gives "NOTE BLOB SUB_TYPE TEXT
// SEGMENT SIZE 80". Callers append DEFAULT or NOT NULL to the type string before passing it.
QString col(const QString& name, const QString& type) { return name + QLatin1Char(' ') + type; }
} // namespace

// Both business() and addSeeds() walk this list to name the REC and SCR columns and lookup tables.
// Because they share it, the tables seeded are exactly the tables created, and changing an entry
// renames them in both places at once.
QList<QPair<int, QString>> businessTopics()
{
    // The numbers run from 1 to 12 and become part of every derived name, for example REC1_CRIME
    // and REC10_VOLORG. The list order sets the order of the sheet columns and of the lookup
    // tables.
    return {{1, QStringLiteral("CRIME")},   {2, QStringLiteral("GROUP")},   {3, QStringLiteral("LAWREF")},
            {4, QStringLiteral("OTHREF")},  {5, QStringLiteral("ENROLL")},  {6, QStringLiteral("VICTMZ")},
            {7, QStringLiteral("ONDUTY")},  {8, QStringLiteral("INSURCO")}, {9, QStringLiteral("PROMO")},
            {10, QStringLiteral("VOLORG")}, {11, QStringLiteral("CONTACT")}, {12, QStringLiteral("OTHER")}};
}

namespace {

// Adds the property tables and what hangs on them: addresses, phones, entities and their links,
// and events. It also adds the property lookups, notes, document paths, photos, agencies, users,
// access rights, settings and the version table, each handed to the Builder in the order written.
void propertyFile(Builder& b)
{
    // foreignKeys() ties only TYPE_ID to a lookup: PROP_TYPE, without cascade. AREA_ID, BEAT_ID,
    // ACTIVITY_STATUS_ID and the PRIMARY_*_ID columns get no foreign key here, so the database
    // stores whatever integers they are given.
    b.keyedTable(QStringLiteral("PROPERTY"), QStringLiteral("PROPERTY_ID"), QStringLiteral("GEN_PROPERTY_ID"),
                 {"PROPERTY_NAME VARCHAR(50)", "AREA_ID INTEGER", "BEAT_ID INTEGER", "TYPE_ID INTEGER",
                  "ACTIVITY_STATUS_ID INTEGER", "NUM_UNITS INTEGER", "P1_TRAINING_DATE DATE", "P2_INITIAL_DATE DATE",
                  "P2_FINAL_DATE DATE", "P3_MEETING_DATE DATE", "P3_CONTRACT_DATE DATE", "P4_SIGN_POSTED VARCHAR(20)",
                  "P4_SIGNS_POSTED_DATE DATE", "P4_ACTIVE_STATUS VARCHAR(20)", "P5_RENEWAL_DUE_DATE DATE",
                  "P4_SIGNS_POSTED_ID INTEGER", "DATE_NEW DATE", "ENTERED_BY VARCHAR(50)", "DATE_ENTERED_WMMHP DATE",
                  "DATE_LAST_MODIFIED DATE", "MODIFIED_LAST_BY VARCHAR(50)", "BASELINE_CALLS_FOR_SERVICE DOUBLE PRECISION",
                  "BASELINE_REPORTS DOUBLE PRECISION", "BASELINE_ARRESTS DOUBLE PRECISION", "PROPERTY_EMAIL VARCHAR(100)",
                  "PROPERTY_WEBADDR VARCHAR(255)", "MEMBERSHIPS_ID INTEGER", "PRIMARY_PROP_ADDRESS_ID INTEGER",
                  "PRIMARY_MANAGER_ID INTEGER", "PRIMARY_MGMT_CO_ID INTEGER", "PRIMARY_OWNER_ID INTEGER",
                  "FORMER_PROP_NAME VARCHAR(100)", "DATE_OF_NAME_CHANGE DATE", "NUMBER_OF_SIGNS INTEGER",
                  "APN VARCHAR(25)", "ID_NUM VARCHAR(25)"});
    // APN and PROPERTY_NAME each get a single-column index for lookups by exact value or by range.
    // The composite name index below adds PROPERTY_ID as a second column.
    b.index(QStringLiteral("PROPERTY_IDX1"), QStringLiteral("PROPERTY"), QStringLiteral("APN"));
    b.index(QStringLiteral("PROPERTY_NAME_IDX"), QStringLiteral("PROPERTY"), QStringLiteral("PROPERTY_NAME"));
    // Lets queries that filter properties on AREA_ID read only that area's rows.
    b.index(QStringLiteral("PROPERTY_AREA_IDX"), QStringLiteral("PROPERTY"), QStringLiteral("AREA_ID"));
    // Lists by name read their first rows through it (the key settles equal names).
    b.index(QStringLiteral("PROPERTY_NAME_KEY_IDX"), QStringLiteral("PROPERTY"), QStringLiteral("PROPERTY_NAME, PROPERTY_ID"));
    // The property search matches a prefix of the upper-cased name.
    b.add(Kind::Index, QStringLiteral("PROPERTY_NAME_UPPER_IDX"), QStringLiteral("PROPERTY"),
          QStringLiteral("CREATE INDEX PROPERTY_NAME_UPPER_IDX ON PROPERTY COMPUTED BY (UPPER(PROPERTY_NAME))"));

    // PROPERTY_ID is NOT NULL, so every address must name a property. FK_PROP_ADDRESS_PROPERTY
    // cascades, so deleting the property deletes its addresses.
    b.keyedTable(QStringLiteral("PROP_ADDRESS"), QStringLiteral("PROP_ADDRESS_ID"), QStringLiteral("GEN_PROP_ADDRESS_ID"),
                 {"PROPERTY_ID INTEGER NOT NULL", "PROP_ADDRESS1 VARCHAR(50)", "PROP_ADDRESS2 VARCHAR(50)",
                  "PROP_CITY VARCHAR(50)", "PROP_STATE VARCHAR(25)", "PROP_ZIPCODE VARCHAR(25)", "PRIMARY_PHONE_ID INTEGER"});

    // Phones can belong to rows of different tables: SOURCE_TABLE holds a table number and
    // SOURCE_KEY a row key in it. Since the pair points at no single table, no foreign key is
    // declared and no cascade removes these rows.
    b.keyedTable(QStringLiteral("GEN_PHONES"), QStringLiteral("PHONE_ID"), QStringLiteral("GEN_PHONE_ID"),
                 {"SOURCE_TABLE INTEGER", "SOURCE_KEY INTEGER", "PHONE_TYPE VARCHAR(50)", "PHONE_NUMBER VARCHAR(50)",
                  "ENTERED_DATE DATE"});
    // With SOURCE_TABLE first, this index serves lookups on the full pair and also on SOURCE_TABLE
    // alone.
    b.index(QStringLiteral("GEN_PHONES_SOURCE_IDX"), QStringLiteral("GEN_PHONES"), QStringLiteral("SOURCE_TABLE, SOURCE_KEY"));

    // addSeeds() inserts types 3, 4 and 5 with explicit keys and then sets GEN_E_TYPE_ID to 5, so
    // the next generated key does not collide with them.
    b.keyedTable(QStringLiteral("E_TYPE"), QStringLiteral("E_TYPE_ID"), QStringLiteral("GEN_E_TYPE_ID"),
                 {"DESCRIPTION VARCHAR(50)"});

    // ENTITY has no column naming a property; entities reach properties only through E_LINK rows.
    b.keyedTable(QStringLiteral("ENTITY"), QStringLiteral("ENTITY_ID"), QStringLiteral("GEN_ENTITY_ID"),
                 {"FIRST_NAME VARCHAR(50)", "LAST_OR_COMPANY_NAME VARCHAR(50)", "E_TYPE_ID INTEGER", "P1_DATE DATE",
                  "ENTITY_ADDR1 VARCHAR(50)", "ENTITY_ADDR2 VARCHAR(50)", "ENTITY_CITY VARCHAR(50)",
                  "ENTITY_STATE VARCHAR(25)", "ENTITY_ZIPCODE VARCHAR(25)", "ENTITY_EMAIL1 VARCHAR(100)",
                  "ENTITY_EMAIL2 VARCHAR(100)", "DATE_LAST_MODIFIED DATE", "PRIMARY_PHONE_ID INTEGER"});
    b.index(QStringLiteral("ENTITY_LAST_NAME_IDX"), QStringLiteral("ENTITY"), QStringLiteral("LAST_OR_COMPANY_NAME"));
    // Both indexes lead with LAST_OR_COMPANY_NAME. This one also orders equal last names by
    // FIRST_NAME.
    b.index(QStringLiteral("ENTITY_NAMES_IDX"), QStringLiteral("ENTITY"), QStringLiteral("LAST_OR_COMPANY_NAME, FIRST_NAME"));

    // A link table with no key column and an empty constraint list; the three-column UNIQUE
    // constraint below is what identifies a row.
    b.table(QStringLiteral("E_LINK"),
            {"PROPERTY_ID INTEGER NOT NULL", "ENTITY_ID INTEGER NOT NULL", "E_TYPE_ID INTEGER NOT NULL"}, {});
    // All three columns are NOT NULL, so the rule has no gaps. One entity linked to one property
    // as type 3 and as type 4 is two accepted rows, but a second (property, entity, 3) row is
    // rejected. Both ends cascade, so deleting the property or the entity removes the link.
    b.constraint(QStringLiteral("E_LINK_UNQ"), QStringLiteral("E_LINK"),
                 QStringLiteral("UNIQUE (PROPERTY_ID, ENTITY_ID, E_TYPE_ID)"));

    // EVENTS is assembled in separate steps: first the generator, then the table with PRIMARY KEY
    // in its constraint list, then the trigger that fills EVENT_ID from GEN_EVENT_ID.
    b.generator(QStringLiteral("GEN_EVENT_ID"));
    // Rows hold counts and changes for a PROPERTY_ID, E_YEAR and E_MONTH. No unique constraint
    // covers those three columns, and FK_EVENTS_PROPERTY removes the rows when their property is
    // deleted.
    b.table(QStringLiteral("EVENTS"),
            {"EVENT_ID INTEGER NOT NULL", "PROPERTY_ID INTEGER NOT NULL", "E_YEAR SMALLINT", "E_MONTH SMALLINT",
             "NUM_CALLS DOUBLE PRECISION", "NUM_SERIOUS DOUBLE PRECISION", "NUM_ARRESTS DOUBLE PRECISION",
             "CFS_CHANGE DOUBLE PRECISION", "CFS_PCT_CHANGE DOUBLE PRECISION", "CC_CHANGE DOUBLE PRECISION",
             "CC_PCT_CHANGE DOUBLE PRECISION", "ARR_CHANGE DOUBLE PRECISION", "ARR_PCT_CHANGE DOUBLE PRECISION",
             "CFS_YR_OVER_YR_PCT_CHANGE DOUBLE PRECISION", "CC_YR_OVER_YR_PCT_CHANGE DOUBLE PRECISION",
             "BLANK_COL VARCHAR(1)"},
            {"PRIMARY KEY (EVENT_ID)"});
    // The key column and generator are named again here, apart from the column list above.
    // Renaming EVENT_ID or GEN_EVENT_ID means changing both calls.
    b.keyTrigger(QStringLiteral("EVENTS_BI_0"), QStringLiteral("EVENTS"), QStringLiteral("EVENT_ID"),
                 QStringLiteral("GEN_EVENT_ID"));

    // Lookups of the property.
    b.keyedTable(QStringLiteral("AREA"), QStringLiteral("AREA_ID"), QStringLiteral("GEN_AREA_ID"),
                 {"AREA_CODE VARCHAR(10)", "AREA_NAME VARCHAR(50)"});
    // BEAT carries its own AREA_ID, indexed below so the beats of one area can be read directly.
    // No foreign key ties it to AREA.
    b.keyedTable(QStringLiteral("BEAT"), QStringLiteral("BEAT_ID"), QStringLiteral("GEN_BEAT_ID"),
                 {"AREA_ID INTEGER", "BEAT_NAME VARCHAR(50)"});
    b.index(QStringLiteral("BEAT_AREA_IDX"), QStringLiteral("BEAT"), QStringLiteral("AREA_ID"));
    b.keyedTable(QStringLiteral("PROP_TYPE"), QStringLiteral("TYPE_ID"), QStringLiteral("GEN_TYPE_ID"),
                 {"TYPE_NAME VARCHAR(50)", "TYPE_CODE VARCHAR(10)"});
    b.keyedTable(QStringLiteral("ACTIVITY_STATUS"), QStringLiteral("ACTIVITY_STATUS_ID"),
                 QStringLiteral("GEN_ACTIVITY_STATUS_ID"), {"ACTIVITY_STATUS_NAME VARCHAR(50)"});
    b.keyedTable(QStringLiteral("SIGNS_POSTED"), QStringLiteral("SIGNS_POSTED_ID"), QStringLiteral("GEN_SIGNS_POSTED_ID"),
                 {"SIGNS_POSTED_NAME VARCHAR(50)"});

    // Notes, documents, photos.
    b.keyedTable(QStringLiteral("GEN_NOTES"), QStringLiteral("NOTES_ID"), QStringLiteral("GEN_NOTES_ID"),
                 {"SOURCE_TABLE INTEGER", "SOURCE_KEY INTEGER", "ENTERED_DATE TIMESTAMP", "ENTERED_BY VARCHAR(50)",
                  col("NOTE", kText), "NOTES_FOLLOW_UP_DATE TIMESTAMP", "NOTES_ITEM_DONE CHAR(1)", "NOTE_TITLE VARCHAR(100)"});
    // Notes, like phones, belong to a (SOURCE_TABLE, SOURCE_KEY) pair with no declared foreign
    // key. Deleting the row they describe does not remove them through any cascade.
    b.index(QStringLiteral("GEN_NOTES_SOURCE_IDX"), QStringLiteral("GEN_NOTES"), QStringLiteral("SOURCE_TABLE, SOURCE_KEY"));
    // The notes list, newest first.
    b.index(QStringLiteral("GEN_NOTES_ENTERED_IDX"), QStringLiteral("GEN_NOTES"), QStringLiteral("ENTERED_DATE, NOTES_ID"),
            QStringLiteral("DESCENDING"));

    // Each row names an inspection (INSPECTION_ID, NOT NULL) and a source pair (also NOT NULL),
    // neither as a declared foreign key. The three indexes below serve lookups by source, by
    // inspection and by date.
    b.keyedTable(QStringLiteral("CPTED_DOCUMENT_PATHS"), QStringLiteral("CPTED_DOCUMENT_PATHS_ID"),
                 QStringLiteral("GEN_CPTED_DOCUMENT_PATHS_ID"),
                 {"INSPECTION_ID INTEGER NOT NULL", "DOCUMENT_PATH VARCHAR(300)", "DOCUMENT_TITLE VARCHAR(100)",
                  "DOCUMENT_BY VARCHAR(50)", "DOCUMENT_DATE DATE", "DOCUMENT_SOURCE_TABLE INTEGER NOT NULL",
                  "DOCUMENT_SOURCE_KEY INTEGER NOT NULL"});
    b.index(QStringLiteral("CPTED_DOC_SOURCE_IDX"), QStringLiteral("CPTED_DOCUMENT_PATHS"),
            QStringLiteral("DOCUMENT_SOURCE_TABLE, DOCUMENT_SOURCE_KEY"));
    b.index(QStringLiteral("CPTED_DOC_INSPECTION_IDX"), QStringLiteral("CPTED_DOCUMENT_PATHS"),
            QStringLiteral("INSPECTION_ID"));
    // The documents list, newest first.
    b.index(QStringLiteral("CPTED_DOC_DATE_IDX"), QStringLiteral("CPTED_DOCUMENT_PATHS"),
            QStringLiteral("DOCUMENT_DATE, CPTED_DOCUMENT_PATHS_ID"), QStringLiteral("DESCENDING"));

    // A_PHOTO_PROP_PROP_ID may be NULL, while A_PHOTO_LARGE and PROP_PHOTOS require their
    // property. All three cascade from PROPERTY through foreignKeys().
    b.keyedTable(QStringLiteral("A_PHOTO_PROP"), QStringLiteral("A_PHOTO_PROP_ID"), QStringLiteral("GEN_A_PHOTO_PROP_ID"),
                 {"A_PHOTO_PROP_PROP_ID INTEGER", col("A_PHOTO_PROP_PHOTO", kPicture), col("A_PHOTO_PROP_CAPTION", kText),
                  "A_PHOTO_PROP_DATE DATE"});
    b.keyedTable(QStringLiteral("A_PHOTO_PERSON"), QStringLiteral("A_PHOTO_PERSON_ID"),
                 QStringLiteral("GEN_A_PHOTO_PERSON_ID"),
                 {"A_PHOTO_PERSON_PERSON_ID INTEGER", col("A_PHOTO_PERSON_PHOTO", kPicture),
                  col("A_PHOTO_PERSON_CAPTION", kText), "A_PHOTO_PERSON_DATE DATE"});
    b.keyedTable(QStringLiteral("A_PHOTO_LARGE"), QStringLiteral("A_PHOTO_LARGE_ID"), QStringLiteral("GEN_A_PHOTO_LARGE_ID"),
                 {"A_PHOTO_LARGE_PROP_ID INTEGER NOT NULL", "A_PHOTO_LARGE_DATE_TAKEN DATE",
                  col("A_PHOTO_LARGE_CAPTION", kText), col("A_PHOTO_LARGE_PHOTO", kPicture)});
    // Each photo names a CPTED_ITEMS row, which FK_A_PHOTO_CPTED_ITEM ties with cascade, so
    // deleting the item deletes its photos.
    b.keyedTable(QStringLiteral("A_PHOTO_CPTED"), QStringLiteral("A_PHOTO_CPTED_ID"), QStringLiteral("GEN_A_PHOTO_CPTED_ID"),
                 {"A_PHOTO_CPTED_ITEM_ID INTEGER NOT NULL", "A_PHOTO_CPTED_TAKEN_BY VARCHAR(100)", "A_PHOTO_CPTED_DATE DATE",
                  col("A_PHOTO_CPTED_CAPTION", kText), col("A_PHOTO_CPTED_PHOTO", kPicture)});
    b.keyedTable(QStringLiteral("PROP_PHOTOS"), QStringLiteral("PROP_PHOTOS_ID"), QStringLiteral("GEN_PROP_PHOTOS_ID"),
                 {"PROP_PHOTOS_PROP_ID INTEGER NOT NULL", "PROP_PHOTOS_TAKEN_BY DATE", "PROP_PHOTOS_DATE_TAKEN DATE",
                  col("PROP_PHOTOS_CAPTION", kText), col("PROP_PHOTOS_PHOTO", kPicture)});
    // Builds one photo table per role. For "MGR" that gives table A_PHOTO_MGR, key A_PHOTO_MGR_ID,
    // generator GEN_A_PHOTO_MGR_ID, owner column A_PHOTO_MGR_MGR_ID and index
    // A_PHOTO_MGR_OWNER_IDX. The index suffix is "_OWNER_IDX" for every role, so "OWNER" yields
    // A_PHOTO_OWNER_OWNER_IDX.
    for (const QString& role : {QStringLiteral("MGR"), QStringLiteral("MGMTCO"), QStringLiteral("OWNER")}) {
        const QString t = QStringLiteral("A_PHOTO_") + role;
        // The owner column is nullable and gets no foreign key, unlike A_PHOTO_PERSON, which
        // references ENTITY with cascade.
        b.keyedTable(t, t + QStringLiteral("_ID"), QStringLiteral("GEN_") + t + QStringLiteral("_ID"),
                     {t + QStringLiteral("_") + role + QStringLiteral("_ID INTEGER"), col(t + QStringLiteral("_PHOTO"), kPicture),
                      col(t + QStringLiteral("_CAPTION"), kText), t + QStringLiteral("_DATE DATE")});
        b.index(t + QStringLiteral("_OWNER_IDX"), t, t + QStringLiteral("_") + role + QStringLiteral("_ID"));
    }

    // Agencies, users and settings.
    b.keyedTable(QStringLiteral("GROUP_NAMES"), QStringLiteral("GROUP_ID"), QStringLiteral("GEN_GROUP_NAMES_ID"),
                 {"GROUP_NAME VARCHAR(100)", "GROUP_ADDR1 VARCHAR(50)", "GROUP_ADDR2 VARCHAR(50)", "GROUP_CITY VARCHAR(50)",
                  "GROUP_STATE VARCHAR(25)", "GROUP_ZIPCODE VARCHAR(25)", "GROUP_COUNTRY VARCHAR(50)"});
    b.keyedTable(QStringLiteral("CONTACT_TYPE"), QStringLiteral("CONTACT_TYPE_ID"), QStringLiteral("GEN_CONTACT_TYPE_ID"),
                 {"CONTACT_TYPE_NAME VARCHAR(50)"});
    // CONTACT_GROUP_ID is indexed below so the contacts of one group can be listed. It is not
    // declared as a foreign key to GROUP_NAMES.
    b.keyedTable(QStringLiteral("CONTACT"), QStringLiteral("CONTACT_ID"), QStringLiteral("GEN_CONTACT_ID"),
                 {"CONTACT_GROUP_ID INTEGER", "CONTACT_SALUTATION_NAME VARCHAR(25)", "CONTACT_FIRST_NAME VARCHAR(50)",
                  "CONTACT_LAST_NAME VARCHAR(50)", "CONTACT_TITLE_ID INTEGER", "CONTACT_EMAIL_ADDRESS1 VARCHAR(100)",
                  "CONTACT_EMAIL_ADDRESS2 VARCHAR(100)", "CONTACT_COMMENT VARCHAR(255)", "CONTACT_PH1_DATE DATE"});
    b.index(QStringLiteral("CONTACT_GROUP_IDX"), QStringLiteral("CONTACT"), QStringLiteral("CONTACT_GROUP_ID"));
    // Contact phones are kept apart from GEN_PHONES. Each row names its contact directly through
    // CONTACT_PHONE_CONTACT_ID, which is indexed below.
    b.keyedTable(QStringLiteral("CONTACT_PHONES"), QStringLiteral("CONTACT_PHONE_ID"), QStringLiteral("GEN_CONTACT_PHONES_ID"),
                 {"CONTACT_PHONE_CONTACT_ID INTEGER", "CONTACT_PHONE_PHONE_TYPE VARCHAR(50)",
                  "CONTACT_PHONE_PHONE_NUMBER VARCHAR(50)", "CONTACT_PHONE_ENTERED_DATE DATE"});
    b.index(QStringLiteral("CONTACT_PHONES_CONTACT_IDX"), QStringLiteral("CONTACT_PHONES"),
            QStringLiteral("CONTACT_PHONE_CONTACT_ID"));
    b.keyedTable(QStringLiteral("AGENCY"), QStringLiteral("AGENCY_ID"), QStringLiteral("GEN_AGENCY_ID"),
                 {"AGENCY_NAME VARCHAR(100)", "AGENCY_ADDR1 VARCHAR(50)", "AGENCY_ADDR2 VARCHAR(50)",
                  "AGENCY_CITY VARCHAR(50)", "AGENCY_STATE VARCHAR(25)", "AGENCY_ZIP VARCHAR(25)",
                  "AGENCY_COUNTRY VARCHAR(50)", "AGENCY_CONTACT VARCHAR(100)", "AGENCY_PHONE1 VARCHAR(50)",
                  "AGENCY_PHONE2 VARCHAR(50)", "AGENCY_EMAIL VARCHAR(100)"});
    b.keyedTable(QStringLiteral("DB_USERS_LEVEL"), QStringLiteral("DB_USER_LEVEL_ID"), QStringLiteral("GEN_DB_USER_LEVEL_ID"),
                 {"DB_USER_LEVEL_NAME VARCHAR(50)"});
    // DB_USER_AREA_ID is NOT NULL, so each user row must name an area. The seeded AREA row 1 gives
    // a fresh database one to use.
    b.keyedTable(QStringLiteral("DB_USERS"), QStringLiteral("DB_USER_ID"), QStringLiteral("GEN_DB_USER_ID"),
                 {"DB_USER_NAME VARCHAR(50)", "DB_USER_PASSWORD VARCHAR(128)", "DB_USER_LEVEL_ID INTEGER",
                  "DB_USER_AREA_ID INTEGER NOT NULL", "DB_USER_DEFAULT_CITY VARCHAR(50)", "DB_USER_DEFAULT_STATE VARCHAR(20)",
                  "DB_USER_DEFAULT_ZIP VARCHAR(10)", "DB_USER_EMAIL VARCHAR(150)"});
    // Rights are kept per user and SCREEN_NAME as three CHAR(1) flags. The DB_USER_ID index below
    // reads all the rows for one user.
    b.keyedTable(QStringLiteral("ACCESS_RIGHTS"), QStringLiteral("ACCESS_RIGHTS_ID"), QStringLiteral("GEN_ACCESS_RIGHTS_ID"),
                 {"DB_USER_ID INTEGER", "SCREEN_NAME VARCHAR(100)", "READ_AND_CHANGE CHAR(1)", "READ_ONLY CHAR(1)",
                  "DENY_ACCESS CHAR(1)"});
    b.index(QStringLiteral("ACCESS_RIGHTS_USER_IDX"), QStringLiteral("ACCESS_RIGHTS"), QStringLiteral("DB_USER_ID"));
    b.keyedTable(QStringLiteral("DEFAULT_SETTINGS"), QStringLiteral("DEFAULT_SETTINGS_ID"),
                 QStringLiteral("GEN_DEFAULT_SETTINGS_ID"),
                 {"DEFAULT_SETTINGS_USER_ID INTEGER NOT NULL", "DEFAULT_SETTINGS_CITY VARCHAR(50)",
                  "DEFAULT_SETTINGS_STATE VARCHAR(20)", "DEFAULT_SETTINGS_ZIP VARCHAR(10)"});
    // No key and one column; addSeeds() writes its row with RequiredSchemaVersion.
    b.table(QStringLiteral("DB_VERSION"), {"VERSION_NUM INTEGER"}, {});
}

// Adds inspections per property and their items, plus the template tables (PRIMARY_*, DEFAULT_*,
// SIMPLE_CPTED_*) and the NEW_* item tables. Each lower level names its parent through an id
// column, and most of those columns are indexed for reading one parent's children.
void cpted(Builder& b)
{
    // An inspection requires both a property and INSPEC_BY_ID, but only PROPERTY_ID gets a foreign
    // key, with cascade. Deleting a property therefore deletes its inspections, and through them
    // their CPTED_ITEMS, NEW_CPTED_ITEMS and item photos.
    b.keyedTable(QStringLiteral("CPTED_INSPECS"), QStringLiteral("CPTED_INSPECS_ID"), QStringLiteral("GEN_CPTED_INSPECS_ID"),
                 {"PROPERTY_ID INTEGER NOT NULL", "TITLE VARCHAR(100)", "INSPEC_BY_ID INTEGER NOT NULL", "START_DATE DATE",
                  "CK_BACK_DATE DATE", "FINISH_DATE DATE", "MEETING_DATE DATE", "RENEWAL_DATE DATE", col("NOTE", kText)});
    // Each item copies CATG_NAME and both display orders onto its own row; CATEGORY_ID is NOT NULL
    // but has no foreign key. An insert that omits the flags gets ITEM_DONE 'N' and IS_MANDATORY
    // 'Y', which is an open, mandatory item.
    b.keyedTable(QStringLiteral("CPTED_ITEMS"), QStringLiteral("CPTED_ITEMS_ID"), QStringLiteral("GEN_CPTED_ITEMS_ID"),
                 {"INSPECTION_ID INTEGER NOT NULL", "CATEGORY_ID INTEGER NOT NULL", col("ITEM", kText),
                  col("ITEM_COMMENT", kText), "ITEM_DONE CHAR(1) DEFAULT 'N'", "DONE_DATE DATE",
                  "ITEM_DISPL_ORDER INTEGER DEFAULT 1", "CATG_DISPL_ORDER INTEGER DEFAULT 1",
                  "IS_MANDATORY CHAR(1) DEFAULT 'Y'", "CATG_NAME VARCHAR(100)"});
    // Rows inserted without a display order all get 1, so several rows can share an order value.
    b.keyedTable(QStringLiteral("PRIMARY_CATGS"), QStringLiteral("PRIMARY_CATGS_ID"), QStringLiteral("GEN_PRIMARY_CATGS_ID"),
                 {"CATG_NAME VARCHAR(100)", "CATG_DISPL_ORDER INTEGER DEFAULT 1"});
    b.keyedTable(QStringLiteral("PRIMARY_ITEMS"), QStringLiteral("PRIMARY_ITEMS_ID"), QStringLiteral("GEN_PRIMARY_ITEMS_ID"),
                 {col("ITEM", kText), "IS_MANDATORY CHAR(1) DEFAULT 'Y'", "ITEM_DISPL_ORDER INTEGER DEFAULT 1",
                  "CATG_ID INTEGER NOT NULL", "CATG_DISPL_ORDER INTEGER DEFAULT 1"});
    // Reads the template items of one category by CATG_ID.
    b.index(QStringLiteral("PRIMARY_ITEMS_CATG_IDX"), QStringLiteral("PRIMARY_ITEMS"), QStringLiteral("CATG_ID"));
    b.keyedTable(QStringLiteral("DEFAULT_GROUPS"), QStringLiteral("DEFAULT_GROUPS_ID"), QStringLiteral("GEN_DEFAULT_GROUPS_ID"),
                 {"GROUP_NAME VARCHAR(100)", "GROUP_DISPL_ORDER INTEGER DEFAULT 1"});
    // Pairs a category with a group and carries its own display order. Neither id has a foreign
    // key, and GROUP_ID is indexed below.
    b.keyedTable(QStringLiteral("DEFAULT_CATGS"), QStringLiteral("DEFAULT_CATGS_ID"), QStringLiteral("GEN_DEFAULT_CATGS_ID"),
                 {"CATG_ID INTEGER NOT NULL", "GROUP_ID INTEGER NOT NULL", "CATG_DISPL_ORDER INTEGER DEFAULT 1"});
    b.index(QStringLiteral("DEFAULT_CATGS_GROUP_IDX"), QStringLiteral("DEFAULT_CATGS"), QStringLiteral("GROUP_ID"));
    b.keyedTable(QStringLiteral("DEFAULT_ITEMS"), QStringLiteral("DEFAULT_ITEMS_ID"), QStringLiteral("GEN_DEFAULT_ITEMS_ID"),
                 {col("ITEM", kText), "IS_MANDATORY CHAR(1) DEFAULT 'Y'", "ITEM_DISPL_ORDER INTEGER DEFAULT 1",
                  "CATG_ID INTEGER NOT NULL", "CATG_DISPL_ORDER INTEGER DEFAULT 1"});
    b.index(QStringLiteral("DEFAULT_ITEMS_CATG_IDX"), QStringLiteral("DEFAULT_ITEMS"), QStringLiteral("CATG_ID"));
    b.keyedTable(QStringLiteral("SIMPLE_CPTED_GROUPS"), QStringLiteral("SIMPLE_CPTED_GROUPS_ID"),
                 QStringLiteral("GEN_SIMPLE_CPTED_GROUPS_ID"),
                 {"FORMER_DEFAULT_GROUPS_ID INTEGER", "GROUP_NAME VARCHAR(100)", "GROUP_DISPL_ORDER INTEGER DEFAULT 1"});
    // Categories hang on a group and items on a category. Both links cascade in foreignKeys(), so
    // deleting a SIMPLE_CPTED_GROUPS row removes its categories and then their items.
    b.keyedTable(QStringLiteral("SIMPLE_CPTED_CATGS"), QStringLiteral("SIMPLE_CPTED_CATGS_ID"),
                 QStringLiteral("GEN_SIMPLE_CPTED_CATGS_ID"),
                 {"SIMPLE_CPTED_GROUPS_ID INTEGER NOT NULL", "FORMER_DEFAULT_CATGS_ID INTEGER", "CATG_NAME VARCHAR(100)",
                  "CATG_DISPL_ORDER INTEGER DEFAULT 1"});
    b.index(QStringLiteral("SIMPLE_CPTED_CATGS_GROUP_IDX"), QStringLiteral("SIMPLE_CPTED_CATGS"),
            QStringLiteral("SIMPLE_CPTED_GROUPS_ID"));
    // ITEM here is VARCHAR(300) rather than a text blob as in CPTED_ITEMS, so item text over 300
    // characters is refused.
    b.keyedTable(QStringLiteral("SIMPLE_CPTED_ITEMS"), QStringLiteral("SIMPLE_CPTED_ITEMS_ID"),
                 QStringLiteral("GEN_SIMPLE_CPTED_ITEMS_ID"),
                 {"SIMPLE_CPTED_CATGS_ID INTEGER NOT NULL", "FORMER_DEFAULT_CATGS_ID INTEGER",
                  "ITEM_DISPL_ORDER INTEGER DEFAULT 1", "ITEM VARCHAR(300)", col("ITEM_COMMENT", kText),
                  "ITEM_DONE CHAR(1) DEFAULT 'N'", "DONE_DATE DATE", "IS_MANDATORY CHAR(1) DEFAULT 'Y'"});
    b.index(QStringLiteral("SIMPLE_CPTED_ITEMS_CATG_IDX"), QStringLiteral("SIMPLE_CPTED_ITEMS"),
            QStringLiteral("SIMPLE_CPTED_CATGS_ID"));
    // These items hang directly on an inspection, with no category. They cascade from
    // CPTED_INSPECS.
    b.keyedTable(QStringLiteral("NEW_CPTED_ITEMS"), QStringLiteral("NEW_CPTED_ITEMS_ID"),
                 QStringLiteral("GEN_NEW_CPTED_ITEMS_ID"),
                 {"INSPECTION_ID INTEGER NOT NULL", "ITEM_DISPL_ORDER INTEGER DEFAULT 1", "ITEM VARCHAR(300)",
                  col("ITEM_COMMENT", kText), "ITEM_DONE CHAR(1) DEFAULT 'N'", "DONE_DATE DATE",
                  "IS_MANDATORY CHAR(1) DEFAULT 'Y'"});
    // DEFAULT_GROUP_ID is indexed below but has no foreign key.
    b.keyedTable(QStringLiteral("NEW_DEFAULT_ITEMS"), QStringLiteral("NEW_DEFAULT_ITEMS_ID"),
                 QStringLiteral("GEN_NEW_DEFAULT_ITEMS_ID"),
                 {"DEFAULT_GROUP_ID INTEGER NOT NULL", "ITEM_DISPL_ORDER INTEGER DEFAULT 1", "ITEM VARCHAR(300)",
                  "IS_MANDATORY CHAR(1) DEFAULT 'Y'"});
    b.index(QStringLiteral("NEW_DEFAULT_ITEMS_GROUP_IDX"), QStringLiteral("NEW_DEFAULT_ITEMS"),
            QStringLiteral("DEFAULT_GROUP_ID"));
}

// Adds classes, their attendees and attendee titles. Titles are built in separate steps so their
// trigger can take the position and increment given below.
void training(Builder& b)
{
    b.keyedTable(QStringLiteral("CLASSES"), QStringLiteral("CLASSES_ID"), QStringLiteral("GEN_CLASSES_ID"),
                 {"CLASSES_LEAD_BY VARCHAR(50)", "CLASSES_DATE DATE", "CLASSES_LOCATION VARCHAR(100)",
                  "CLASSES_NUM_ATTENDEES INTEGER", "CLASSES_COMMENTS VARCHAR(100)"});
    // ATTENDEE_TITLE_ID defaults to 0 and references ATTENDEE_TITLES without cascade. The seeded
    // row 0 gives that default a row to match, and Firebird refuses to delete a title that
    // attendees still use. ATTENDEES_PROP_ID and ENTITY_ID are plain integers.
    b.keyedTable(QStringLiteral("ATTENDEES"), QStringLiteral("ATTENDEES_ID"), QStringLiteral("GEN_ATTENDEES_ID"),
                 {"ATTENDEES_CLASS_ID INTEGER NOT NULL", "ATTENDEES_FIRST_NAME VARCHAR(50)", "ATTENDEES_LAST_NAME VARCHAR(50)",
                  "ATTENDEES_PROP_ID INTEGER", "ATTENDEES_PROP_NAME VARCHAR(50)", "ATTENDEES_ADDRESS VARCHAR(50)",
                  "ATTENDEES_CITY VARCHAR(50)", "ATTENDEES_STATE VARCHAR(25)", "ATTENDEES_ZIP VARCHAR(25)",
                  "ATTENDEES_COMMENT VARCHAR(50)", "ATTENDEES_PHONE VARCHAR(50)", "ATTENDEE_TITLE_ID INTEGER DEFAULT 0",
                  "ATTENDEES_EMAIL VARCHAR(100)", "ENTITY_ID INTEGER"});
    // Reads the attendees of one class.
    b.index(QStringLiteral("ATTENDEES_CLASS_IDX"), QStringLiteral("ATTENDEES"), QStringLiteral("ATTENDEES_CLASS_ID"));

    // The key column is NOT NULL, and the constraint list is empty because the primary key is
    // added next under the name PK_ATTENDEE_TITLES.
    b.table(QStringLiteral("ATTENDEE_TITLES"), {"ATTENDEE_TITLE_ID INTEGER NOT NULL", "ATTENDEE_TITLE VARCHAR(50)"}, {});
    b.constraint(QStringLiteral("PK_ATTENDEE_TITLES"), QStringLiteral("ATTENDEE_TITLES"),
                 QStringLiteral("PRIMARY KEY (ATTENDEE_TITLE_ID)"));
    b.generator(QStringLiteral("GEN_ATTENDEE_TITLE_ID"));
    // Increment 0: a row without a key gets the generator's current value.
    b.keyTrigger(QStringLiteral("ATTENDEE_TITLES_BI0"), QStringLiteral("ATTENDEE_TITLES"),
                 QStringLiteral("ATTENDEE_TITLE_ID"), QStringLiteral("GEN_ATTENDEE_TITLE_ID"), QStringLiteral("POSITION 0"), 0);
}

// Adds authorizations per property, a message table with no key, and information rows tied to a
// beat (SLO_INFO) or an area (DIV_INFO) by plain NOT NULL integers.
void authorizations(Builder& b)
{
    // AUTH_PROPERTY_ID cascades from PROPERTY. AUTH_DOC_PATH keeps a path of up to 255 characters,
    // not the document itself.
    b.keyedTable(QStringLiteral("AUTHORIZATIONS"), QStringLiteral("AUTHORIZATIONS_ID"), QStringLiteral("GEN_AUTHORIZATIONS_ID"),
                 {"AUTH_PROPERTY_ID INTEGER NOT NULL", "AUTH_TITLE VARCHAR(100)", "AUTH_NOTICE_SENT_ON DATE",
                  "AUTH_RECEIVED_ON DATE", "AUTH_EXPIRES_ON DATE", "AUTH_SIGNED_BY_NAME VARCHAR(50)",
                  "AUTH_SIGNED_BY_TITLE VARCHAR(50)", "AUTH_DOC_PATH VARCHAR(255)"});
    // No key, no generator and an empty constraint list; three lines of up to 80 characters each.
    b.table(QStringLiteral("AUTH_MESSAGES"),
            {"MESSAGE_LINE1 VARCHAR(80)", "MESSAGE_LINE2 VARCHAR(80)", "MESSAGE_LINE3 VARCHAR(80)"}, {});
    b.keyedTable(QStringLiteral("SLO_INFO"), QStringLiteral("SLO_ID"), QStringLiteral("GEN_SLO_ID"),
                 {"SLO_BEAT_ID INTEGER NOT NULL", "SLO_NAME VARCHAR(50)", "SLO_PHONE1 VARCHAR(50)", "SLO_PHONE2 VARCHAR(50)",
                  "SLO_FAX VARCHAR(50)", "SLO_EMAIL1 VARCHAR(100)", "SLO_EMAIL2 VARCHAR(100)"});
    b.keyedTable(QStringLiteral("DIV_INFO"), QStringLiteral("DIV_ID"), QStringLiteral("GEN_DIV_ID"),
                 {"DIV_AREA_ID INTEGER NOT NULL", "DIV_NAME VARCHAR(50)", "DIV_ADDR1 VARCHAR(50)",
                  "DIV_CITY_ST_ZIP VARCHAR(50)"});
}

// Adds six violation tables whose keys all come from one generator, so generated keys do not
// repeat across them. Each primary key is named and backed by a named index.
void violations(Builder& b)
{
    // Created once before the loop, because every trigger the loop adds names it.
    b.generator(QStringLiteral("GEN_VIOLATION_ID"));
    // One table's recipe: its name, the key column, full column definitions including the key, the
    // primary-key constraint name and the name of the index that constraint uses.
    struct V {
        const char* table;
        const char* key;
        QStringList cols;
        const char* pk;
        const char* pkIndex;
    };
    // VIOLATION_ACTIONS and VIOLATION_POLICE_ACTIONS have identical columns, and both are keyed by
    // VIOLATION_ACTION_ID.
    const QList<V> tables = {
        {"VIOLATIONS", "VIOLATION_ID",
         {"VIOLATION_ID INTEGER NOT NULL", "PROPERTY_ID INTEGER NOT NULL", "APT_NUM VARCHAR(10)", "CASE_NUM VARCHAR(25)",
          "REQUEST_PARTNER_NUM VARCHAR(25)", "VIOLATION_TYPE INTEGER DEFAULT 0 NOT NULL", "VIOLATION_DESC VARCHAR(100)",
          "VIOLATION_DATE TIMESTAMP", "ENTERED_BY VARCHAR(35)", "ENTERED_DATE TIMESTAMP DEFAULT CURRENT_TIMESTAMP",
          "LAST_CHANGE_DATE TIMESTAMP", "LAST_CHANGE_BY VARCHAR(35)", "EVICTABLE INTEGER DEFAULT 0 NOT NULL",
          "EVICTION_DATE TIMESTAMP", "EVICTION_EXPLANATION VARCHAR(100)", "MGR_CONTACT_DATE TIMESTAMP",
          "MGR_CONTACT_BY VARCHAR(35)", "NOTICE_LETTER_DATE TIMESTAMP", "ACTION_PLAN_SENT TIMESTAMP",
          "ACTION_PLAN_RECEIVED TIMESTAMP", "LEASE_BEGIN_DATE TIMESTAMP", "LEASE_END_DATE TIMESTAMP",
          "PLANNED_ACTION INTEGER", "POLICE_ACTION INTEGER"},
         "PK_VIOLATIONS", "VIOLATIONS_PK"},
        {"VIOLATORS", "VIOLATOR_ID",
         {"VIOLATOR_ID INTEGER NOT NULL", "VIOLATION_ID INTEGER NOT NULL", "VIOLATOR_FIRST_NAME VARCHAR(50)",
          "VIOLATOR_MIDDLE_NAME VARCHAR(50)", "VIOLATOR_LAST_NAME VARCHAR(50)", "VIOLATOR_ID1 VARCHAR(50)",
          "VIOLATOR_ID2 VARCHAR(50)", "VIOLATOR_DOB TIMESTAMP", "VIOLATOR_STATUS INTEGER DEFAULT 0 NOT NULL",
          "VIOLATOR_LIVINGTHERENOW INTEGER DEFAULT 1 NOT NULL", "ENTERED_DATE TIMESTAMP DEFAULT CURRENT_TIMESTAMP",
          "VIOLATOR_COMMENT VARCHAR(150)"},
         "PK_VIOLATORS", "VIOLATORS_PK"},
        {"VIOLATION_TYPES", "VIOLATION_TYPE_ID", {"VIOLATION_TYPE_ID INTEGER NOT NULL", "DESCRIPTION VARCHAR(50)"},
         "PK_VIOLATION_TYPES", "VIOLATION_TYPES_PK"},
        {"VIOLATION_ACTIONS", "VIOLATION_ACTION_ID",
         {"VIOLATION_ACTION_ID INTEGER NOT NULL", "VIOLATION_ACTION_DESC VARCHAR(50)"}, "PK_VIOLATION_ACTION",
         "VIOLATION_ACTIONS_PK"},
        {"VIOLATION_POLICE_ACTIONS", "VIOLATION_ACTION_ID",
         {"VIOLATION_ACTION_ID INTEGER NOT NULL", "VIOLATION_ACTION_DESC VARCHAR(50)"}, "PK_VIOLATION_POLICE_ACTION",
         "VIOLATION_POLICE_ACTIONS_PK"},
        {"RESIDENT_STATUS", "RESIDENT_STATUS_ID", {"RESIDENT_STATUS_ID INTEGER NOT NULL", "DESCRIPTION VARCHAR(50)"},
         "PK_RESIDENT_STATUS", "RESIDENT_STATUS_PK"},
    };
    // For each entry, the loop adds the table, then its named primary key, then the insert trigger
    // (except for VIOLATIONS), in that order.
    for (const V& v : tables) {
        const QString t = QString::fromLatin1(v.table);
        b.table(t, v.cols, {});
        // The two-argument arg() fills both markers in one pass. For the first entry this gives
        // "PRIMARY KEY (VIOLATION_ID) USING INDEX VIOLATIONS_PK", so the index gets a fixed name
        // instead of one Firebird generates.
        b.constraint(QString::fromLatin1(v.pk), t,
                     QStringLiteral("PRIMARY KEY (%1) USING INDEX %2").arg(QLatin1String(v.key), QLatin1String(v.pkIndex)));
        // Shared generator, no position clause; VIOLATIONS_BI also stamps dates (triggers).
        if (t != QLatin1String("VIOLATIONS"))
            b.keyTrigger(t + QStringLiteral("_BI"), t, QString::fromLatin1(v.key), QStringLiteral("GEN_VIOLATION_ID"), QString());
    }
    // VIOLATORS is read per violation and VIOLATIONS by date.
    b.index(QStringLiteral("VIOLATORS_VIOLATION_IDX"), QStringLiteral("VIOLATORS"), QStringLiteral("VIOLATION_ID"));
    b.index(QStringLiteral("VIOLATIONS_DATE_IDX"), QStringLiteral("VIOLATIONS"), QStringLiteral("VIOLATION_DATE"));
}

// Adds the membership and ledger tables, the per-member totals, and the tables that record index
// statistics runs, finished update steps and an update in progress.
void memberships(Builder& b)
{
    // Six tables draw keys from this one generator. Each of their keyedTable calls passes false as
    // the last argument, while TRANSACTIONS, with its own generator, does not.
    const QString gen = QStringLiteral("GEN_MEMBERSHIP_GENERIC_ID");
    b.generator(gen);
    // Appending " DEFAULT 0" to the money type gives, for example, "BALANCE_DOLLARS NUMERIC(15,2)
    // DEFAULT 0".
    b.keyedTable(QStringLiteral("MEMBERSHIPS"), QStringLiteral("MEMBERSHIPS_ID"), gen,
                 {"PROPERTY_ID INTEGER", "MEMBERSHIP_TYPE_ID INTEGER", "MEMBER_AGENCY_ID INTEGER", "TRAINERS_ID INTEGER",
                  "COMPENSATION_TYPE_ID INTEGER", col("MEMBER_RATE", kMoney), "MEMBER_START_DATE DATE",
                  "MEMBER_EXPIRE_DATE DATE", "DATE_FIRST_JOINED DATE", "COMMENT VARCHAR(255)",
                  col("BALANCE_DOLLARS", kMoney + QStringLiteral(" DEFAULT 0")),
                  col("BALANCE_POINTS", kMoney + QStringLiteral(" DEFAULT 0"))},
                 false);
    // MEMBERSHIPS names these lookups through MEMBERSHIP_TYPE_ID, MEMBER_AGENCY_ID, TRAINERS_ID
    // and COMPENSATION_TYPE_ID, none of which has a foreign key.
    b.keyedTable(QStringLiteral("MEMBERSHIP_TYPES"), QStringLiteral("MEMBERSHIP_TYPE_ID"), gen,
                 {"MEMBERSHIP_DESCRIPTION VARCHAR(100)"}, false);
    b.keyedTable(QStringLiteral("MEMBER_AGENCIES"), QStringLiteral("MEMBER_AGENCIES_ID"), gen,
                 {"MEMBER_AGENCIES_NAME VARCHAR(100)"}, false);
    b.keyedTable(QStringLiteral("TRAINERS"), QStringLiteral("TRAINERS_ID"), gen, {"TRAINERS_FULLNAME VARCHAR(100)"}, false);
    b.keyedTable(QStringLiteral("COMPENSATION_TYPES"), QStringLiteral("COMPENSATION_TYPE_ID"), gen,
                 {"COMPENSATION_DESCRIPTION VARCHAR(50)"}, false);
    b.keyedTable(QStringLiteral("TRANSACTION_DESCRIPTIONS"), QStringLiteral("DESCRIPTION_ID"), gen,
                 {"DESCRIPTION_NAME VARCHAR(100)", "DEBIT_OR_CREDIT INTEGER DEFAULT 0"}, false);
    // A row that is not a correction keeps the defaults IS_A_CORRECTION 'N' and
    // CORRECTION_OPPOSITE_ID 0. A correction sets 'Y' and names the reversed row's
    // TRANSACTIONS_ID.
    b.keyedTable(QStringLiteral("TRANSACTIONS"), QStringLiteral("TRANSACTIONS_ID"), QStringLiteral("GEN_TRANSACTIONS_ID"),
                 {"PROPERTY_ID INTEGER", "DATETIME_ENTERED TIMESTAMP", "ENTERED_BY VARCHAR(50)", "DESCRIPTION_ID INTEGER",
                  "DEBIT_OR_CREDIT INTEGER DEFAULT 0", "IS_A_CORRECTION CHAR(1) DEFAULT 'N'",
                  "CORRECTION_OPPOSITE_ID INTEGER DEFAULT 0", "DOLLARS_OR_POINTS INTEGER", "COMMENT VARCHAR(255)",
                  col("AMOUNT", kMoney), col("BALANCE_DOLLARS", kMoney + QStringLiteral(" DEFAULT 0")),
                  col("BALANCE_POINTS", kMoney + QStringLiteral(" DEFAULT 0"))});
    // With TRANSACTIONS_ID second, this index returns one property's rows in key order.
    b.index(QStringLiteral("TRANSACTIONS_PROPERTY_IDX"), QStringLiteral("TRANSACTIONS"),
            QStringLiteral("PROPERTY_ID, TRANSACTIONS_ID"));
    // Finds the corrections that name a given row. The computed unique index after it maps every
    // row to NULL except corrections with an opposite id above 0. Firebird lets NULL repeat in a
    // unique index, so ordinary rows never clash, but a second correction naming row 17 is
    // rejected.
    b.index(QStringLiteral("TRANSACTIONS_OPPOSITE_IDX"), QStringLiteral("TRANSACTIONS"),
            QStringLiteral("CORRECTION_OPPOSITE_ID"));
    // A transaction is reversed at most once, whoever writes the reversal.
    b.add(Kind::Index, QStringLiteral("TRANSACTIONS_REVERSED_ONCE_IDX"), QStringLiteral("TRANSACTIONS"),
          QStringLiteral("CREATE UNIQUE INDEX TRANSACTIONS_REVERSED_ONCE_IDX ON TRANSACTIONS COMPUTED BY "
                         "(IIF(IS_A_CORRECTION = 'Y' AND CORRECTION_OPPOSITE_ID > 0, CORRECTION_OPPOSITE_ID, NULL))"));
    // Per member: the sums of its transactions in dollars (1) and points (2), how
    // many rows and how many amounts each has; the row is also the lock that
    // makes posts on one member take turns.
    b.table(QStringLiteral("TRANSACTION_TOTALS"),
            {"PROPERTY_ID INTEGER NOT NULL", col("DOLLARS", kMoney + QStringLiteral(" DEFAULT 0 NOT NULL")),
             "DOLLAR_ROWS INTEGER DEFAULT 0 NOT NULL", "DOLLAR_AMOUNTS INTEGER DEFAULT 0 NOT NULL",
             col("POINTS", kMoney + QStringLiteral(" DEFAULT 0 NOT NULL")), "POINT_ROWS INTEGER DEFAULT 0 NOT NULL",
             "POINT_AMOUNTS INTEGER DEFAULT 0 NOT NULL"},
            {QStringLiteral("CONSTRAINT PK_TRANSACTION_TOTALS PRIMARY KEY (PROPERTY_ID)")});
    // When index statistics were last recomputed.
    b.table(QStringLiteral("INDEX_STATISTICS_RUN"), {"COMPUTED_AT TIMESTAMP"}, {});
    // Steps of an update that keep the version number: a row once the step is whole.
    b.table(QStringLiteral("DB_VERSION_STEPS"), {"STEP_NAME VARCHAR(31) NOT NULL", "DONE_AT TIMESTAMP"},
            {QStringLiteral("CONSTRAINT PK_DB_VERSION_STEPS PRIMARY KEY (STEP_NAME)")});
    // An update under way: written before the update holds the database for
    // itself, removed once it is back online (UpgradeRecord.h).
    b.table(QStringLiteral("DB_UPDATE_UNDER_WAY"),
            {"RUN_ID CHAR(32) NOT NULL", "DATABASE_CREATED TIMESTAMP NOT NULL", "WRITER_ATTACHMENT BIGINT NOT NULL",
             "STARTED_AT TIMESTAMP NOT NULL", "STARTED_BY VARCHAR(63)", "MACHINE VARCHAR(255)", "FROM_VERSION INTEGER",
             "COPY_FILE VARCHAR(4000)"},
            {QStringLiteral("CONSTRAINT PK_DB_UPDATE_UNDER_WAY PRIMARY KEY (RUN_ID)")});
}

// Adds the business contact, screening and call tracking sheets. For each topic, the contact and
// screening sheets get a _CK and an _ID column, and the _ID column shares its name with the key of
// one of the 24 lookup tables built here.
void business(Builder& b)
{
    // The contact sheet and all 24 lookup triggers use this generator, so their generated keys
    // come from one sequence.
    const QString gen = QStringLiteral("GEN_WMB_BUS_CONTACT_ID");
    b.generator(gen);
    // Four fixed columns; the loop appends two per topic, for example REC1_CRIME_CK and
    // REC1_CRIME_ID.
    QStringList contactCols = {"PROPERTY_ID INTEGER NOT NULL", "CONTACT_DATE TIMESTAMP", "SURVEY_NAME VARCHAR(100)",
                               "OPERATES_24_7 INTEGER"};
    // Three fixed columns, later followed by pairs such as SCR12_OTHER_CK and SCR12_OTHER_ID.
    QStringList screeningCols = {"PROPERTY_ID INTEGER NOT NULL", "SCREENING_DATE TIMESTAMP", "STUDY_ID VARCHAR(100)"};
    for (const auto& [n, topic] : businessTopics()) {
        // arg(n) fills %1 and arg(topic) fills %2, so n = 10 with "VOLORG" gives REC10_VOLORG.
        const QString rec = QStringLiteral("REC%1_%2").arg(n).arg(topic);
        const QString scr = QStringLiteral("SCR%1_%2").arg(n).arg(topic);
        // Both lists must be complete before either sheet is built, which is why the sheets are
        // added after this loop.
        contactCols << rec + QStringLiteral("_CK INTEGER") << rec + QStringLiteral("_ID INTEGER");
        screeningCols << scr + QStringLiteral("_CK INTEGER") << scr + QStringLiteral("_ID INTEGER");
    }
    // Like the membership tables, this passes false because its generator, gen, was created above.
    b.keyedTable(QStringLiteral("WMB_BUS_CONTACT_SHEET"), QStringLiteral("WMB_BUS_CONTACT_ID"), gen, contactCols, false);
    // The 24 lookups: contact topics first, then screening topics.
    for (const QString& kind : {QStringLiteral("REC"), QStringLiteral("SCR")}) {
        for (const auto& [n, topic] : businessTopics()) {
            // The three chained arg() calls fill %1, %2 and %3 in turn. Kind "SCR", n 3 and
            // "LAWREF" give base SCR3_LAWREF, table WMB_SCR3_LAWREF and key SCR3_LAWREF_ID, the
            // same name as the screening sheet's column.
            const QString base = QStringLiteral("%1%2_%3").arg(kind).arg(n).arg(topic);
            const QString t = QStringLiteral("WMB_") + base;
            const QString key = base + QStringLiteral("_ID");
            // The key is NOT NULL and carries an unnamed PRIMARY KEY; the name column is the base
            // plus _NAME.
            b.table(t, {key + QStringLiteral(" INTEGER NOT NULL"), base + QStringLiteral("_NAME VARCHAR(100)")},
                    {QStringLiteral("PRIMARY KEY (%1)").arg(key)});
            // Each lookup's trigger fills its key from the shared gen, with the remaining
            // arguments left at their defaults.
            b.keyTrigger(t + QStringLiteral("_BI"), t, key, gen);
        }
    }
    // The screening sheet has its own generator and is built only after screeningCols is complete.
    b.keyedTable(QStringLiteral("WMB_BUS_SCREENING_SHEET"), QStringLiteral("WMB_BUS_SCREENING_ID"),
                 QStringLiteral("GEN_WMB_BUS_SCREENING_ID"), screeningCols);
    // Contacts hang on a screening sheet through SCREENING_SHEET_ID and cascade with it. They
    // carry three fixed _CK/_ID pairs instead of topic columns.
    b.keyedTable(QStringLiteral("WMB_BUS_SCREENING_CONTACTS"), QStringLiteral("WMB_BUS_SCR_CONT_ID"),
                 QStringLiteral("GEN_WMB_BUS_SCR_CONT_ID"),
                 {"SCREENING_SHEET_ID INTEGER NOT NULL", "CONTACT_DATE TIMESTAMP", "STUDY_ID VARCHAR(100)",
                  "SCR_CONT1_INTRSTED_CK INTEGER", "SCR_CONT1_INTRSTED_ID INTEGER", "SCR_CONT2_NOTAVAIL_CK INTEGER",
                  "SCR_CONT2_NOTAVAIL_ID INTEGER", "SCR_CONT3_NOINTRST_CK INTEGER", "SCR_CONT3_NOINTRST_ID INTEGER"});
    // Rows hang on a property through PROPERTY_ID and cascade with it.
    b.keyedTable(QStringLiteral("WMB_CALL_TRACKING_SHEET"), QStringLiteral("WMB_CALL_TRACKING_ID"),
                 QStringLiteral("GEN_WMB_CALL_TRACKING_ID"),
                 {"PROPERTY_ID INTEGER NOT NULL", "CONTACT_DATE TIMESTAMP", "CONTACT_NAME VARCHAR(100)"});
}

// Foreign keys: what hangs on a property (or an inspection, item, entity, check
// list or its category) goes with it.
void foreignKeys(Builder& b)
{
    // One foreign key: its constraint name, the child table and column, the parent table and key,
    // and whether deleting the parent also deletes the child rows.
    struct Fk {
        const char* name;
        const char* table;
        const char* column;
        const char* ref;
        const char* refKey;
        bool cascade;
    };
    // Only the first two entries leave cascade off, so Firebird refuses to delete a PROP_TYPE or
    // ATTENDEE_TITLES row still in use. The rest cascade: deleting a property removes its
    // inspections, which removes their CPTED_ITEMS, which removes their A_PHOTO_CPTED rows.
    const Fk fks[] = {
        {"FK_PROPERTY_TYPE", "PROPERTY", "TYPE_ID", "PROP_TYPE", "TYPE_ID", false},
        {"FK_ATTENDEES_1", "ATTENDEES", "ATTENDEE_TITLE_ID", "ATTENDEE_TITLES", "ATTENDEE_TITLE_ID", false},
        {"FK_PROP_ADDRESS_PROPERTY", "PROP_ADDRESS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_E_LINK_PROPERTY", "E_LINK", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_E_LINK_ENTITY", "E_LINK", "ENTITY_ID", "ENTITY", "ENTITY_ID", true},
        {"FK_EVENTS_PROPERTY", "EVENTS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_CPTED_INSPECS_PROPERTY", "CPTED_INSPECS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_CPTED_ITEMS_INSPECTION", "CPTED_ITEMS", "INSPECTION_ID", "CPTED_INSPECS", "CPTED_INSPECS_ID", true},
        {"FK_NEW_CPTED_ITEMS_INSPECTION", "NEW_CPTED_ITEMS", "INSPECTION_ID", "CPTED_INSPECS", "CPTED_INSPECS_ID", true},
        {"FK_A_PHOTO_CPTED_ITEM", "A_PHOTO_CPTED", "A_PHOTO_CPTED_ITEM_ID", "CPTED_ITEMS", "CPTED_ITEMS_ID", true},
        {"FK_SIMPLE_CPTED_CATGS_GROUP", "SIMPLE_CPTED_CATGS", "SIMPLE_CPTED_GROUPS_ID", "SIMPLE_CPTED_GROUPS",
         "SIMPLE_CPTED_GROUPS_ID", true},
        {"FK_SIMPLE_CPTED_ITEMS_CATG", "SIMPLE_CPTED_ITEMS", "SIMPLE_CPTED_CATGS_ID", "SIMPLE_CPTED_CATGS",
         "SIMPLE_CPTED_CATGS_ID", true},
        {"FK_A_PHOTO_PROP_PROPERTY", "A_PHOTO_PROP", "A_PHOTO_PROP_PROP_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_A_PHOTO_LARGE_PROPERTY", "A_PHOTO_LARGE", "A_PHOTO_LARGE_PROP_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_PROP_PHOTOS_PROPERTY", "PROP_PHOTOS", "PROP_PHOTOS_PROP_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_A_PHOTO_PERSON_ENTITY", "A_PHOTO_PERSON", "A_PHOTO_PERSON_PERSON_ID", "ENTITY", "ENTITY_ID", true},
        {"FK_AUTHORIZATIONS_PROPERTY", "AUTHORIZATIONS", "AUTH_PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_VIOLATIONS_PROPERTY", "VIOLATIONS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_WMB_CONTACT_PROPERTY", "WMB_BUS_CONTACT_SHEET", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_WMB_SCREENING_PROPERTY", "WMB_BUS_SCREENING_SHEET", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_WMB_SCR_CONT_SHEET", "WMB_BUS_SCREENING_CONTACTS", "SCREENING_SHEET_ID", "WMB_BUS_SCREENING_SHEET",
         "WMB_BUS_SCREENING_ID", true},
        {"FK_WMB_CALL_PROPERTY", "WMB_CALL_TRACKING_SHEET", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_MEMBERSHIPS_PROPERTY", "MEMBERSHIPS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_TRANSACTIONS_PROPERTY", "TRANSACTIONS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
        {"FK_TRANSACTION_TOTALS_PROPERTY", "TRANSACTION_TOTALS", "PROPERTY_ID", "PROPERTY", "PROPERTY_ID", true},
    };
    for (const Fk& f : fks) {
        // For example, FK_EVENTS_PROPERTY gives "FOREIGN KEY (PROPERTY_ID) REFERENCES PROPERTY
        // (PROPERTY_ID) ON DELETE CASCADE".
        QString clause = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                           .arg(QLatin1String(f.column), QLatin1String(f.ref), QLatin1String(f.refKey));
        if (f.cascade)
            clause += QStringLiteral(" ON DELETE CASCADE");
        // Each constraint is added under its own name to the child table.
        b.constraint(QString::fromLatin1(f.name), QString::fromLatin1(f.table), clause);
    }
}

} // namespace

// Builds the whole schema: three exceptions with no table, then each group of tables, then the
// foreign keys, which are added after every table they name.
void addTables(Builder& b)
{
    // The table argument is empty because an exception belongs to no table.
    b.add(Kind::Exception, QStringLiteral("DUPE_APN"), {},
          QStringLiteral("CREATE EXCEPTION DUPE_APN 'This is a duplicate APN and Duplicates are not allowed'"));
    b.add(Kind::Exception, QStringLiteral("LEDGER_AMOUNT_TOO_LARGE"), {},
          QStringLiteral("CREATE EXCEPTION LEDGER_AMOUNT_TOO_LARGE 'A balance would pass the largest amount kept'"));
    // The doubled quote in member''s is SQL's escape for one apostrophe in a string literal, so
    // the message reads "member's".
    b.add(Kind::Exception, QStringLiteral("LEDGER_MEMBER_BUSY"), {},
          QStringLiteral("CREATE EXCEPTION LEDGER_MEMBER_BUSY 'Another user is changing this member''s transactions'"));
    propertyFile(b);
    cpted(b);
    training(b);
    authorizations(b);
    violations(b);
    memberships(b);
    business(b);
    // Foreign keys cross groups, for example CPTED_INSPECS from cpted() to PROPERTY from
    // propertyFile(), so they come after every group has added its tables.
    foreignKeys(b);
}

// Adds the rows a fresh database starts with and then moves generators past explicitly seeded
// keys. Each seed names its table, a label for the row and the INSERT statement.
void addSeeds(Builder& b)
{
    // Records the ledger step as done at CURRENT_TIMESTAMP, so a fresh database, built with the
    // ledger tables above, counts that step as whole.
    b.seed(QStringLiteral("DB_VERSION_STEPS"), LedgerStepName,
           QStringLiteral("INSERT INTO DB_VERSION_STEPS (STEP_NAME, DONE_AT) VALUES ('%1', CURRENT_TIMESTAMP)")
               .arg(LedgerStepName));
    // The inserted version comes from RequiredSchemaVersion and is DB_VERSION's only row.
    b.seed(QStringLiteral("DB_VERSION"), QStringLiteral("942"),
           QStringLiteral("INSERT INTO DB_VERSION (VERSION_NUM) VALUES (%1)").arg(RequiredSchemaVersion));
    // Keys 3, 4 and 5 are given explicitly; GEN_E_TYPE_ID is set to 5 below so generated keys
    // follow them.
    b.seed(QStringLiteral("E_TYPE"), QStringLiteral("3"),
           QStringLiteral("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (3, 'Manager')"));
    b.seed(QStringLiteral("E_TYPE"), QStringLiteral("4"),
           QStringLiteral("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (4, 'Management Company')"));
    b.seed(QStringLiteral("E_TYPE"), QStringLiteral("5"),
           QStringLiteral("INSERT INTO E_TYPE (E_TYPE_ID, DESCRIPTION) VALUES (5, 'Owner')"));
    // Agency 1 has an empty name and country 'USA'; GEN_AGENCY_ID is set to 1 below.
    b.seed(QStringLiteral("AGENCY"), QStringLiteral("1"),
           QStringLiteral("INSERT INTO AGENCY (AGENCY_ID, AGENCY_NAME, AGENCY_COUNTRY) VALUES (1, '', 'USA')"));
    // Area 1 'ALL' gives the NOT NULL DB_USERS.DB_USER_AREA_ID a row to name in a fresh database.
    b.seed(QStringLiteral("AREA"), QStringLiteral("1"),
           QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_CODE, AREA_NAME) VALUES (1, 'ALL', 'ALL')"));
    // Key 0 is set explicitly in each of these lookups, apart from GEN_VIOLATION_ID.
    // VIOLATION_TYPES row 0 matches the VIOLATIONS.VIOLATION_TYPE default of 0.
    b.seed(QStringLiteral("VIOLATION_ACTIONS"), QStringLiteral("0"),
           QStringLiteral("INSERT INTO VIOLATION_ACTIONS (VIOLATION_ACTION_ID, VIOLATION_ACTION_DESC) VALUES (0, 'Unknown')"));
    b.seed(QStringLiteral("VIOLATION_POLICE_ACTIONS"), QStringLiteral("0"),
           QStringLiteral("INSERT INTO VIOLATION_POLICE_ACTIONS (VIOLATION_ACTION_ID, VIOLATION_ACTION_DESC) "
                          "VALUES (0, 'Unknown')"));
    b.seed(QStringLiteral("VIOLATION_TYPES"), QStringLiteral("0"),
           QStringLiteral("INSERT INTO VIOLATION_TYPES (VIOLATION_TYPE_ID, DESCRIPTION) VALUES (0, 'Unknown')"));
    b.seed(QStringLiteral("RESIDENT_STATUS"), QStringLiteral("0"),
           QStringLiteral("INSERT INTO RESIDENT_STATUS (RESIDENT_STATUS_ID, DESCRIPTION) VALUES (0, 'Resident')"));
    // Row 0 is what ATTENDEES.ATTENDEE_TITLE_ID defaults to, so an attendee saved without a title
    // passes FK_ATTENDEES_1.
    b.seed(QStringLiteral("ATTENDEE_TITLES"), QStringLiteral("0"),
           QStringLiteral("INSERT INTO ATTENDEE_TITLES (ATTENDEE_TITLE_ID, ATTENDEE_TITLE) VALUES (0, 'No Title')"));
    // Walks the same kinds and topics as business(), so each INSERT names one of the 24 lookup
    // tables created there. For "REC", 1 and "CRIME" it gives "INSERT INTO WMB_REC1_CRIME
    // (REC1_CRIME_ID, REC1_CRIME_NAME) VALUES (-1, 'N/A')".
    for (const QString& kind : {QStringLiteral("REC"), QStringLiteral("SCR")}) {
        for (const auto& [n, topic] : businessTopics()) {
            const QString base = QStringLiteral("%1%2_%3").arg(kind).arg(n).arg(topic);
            // The template uses %1 three times, and the single arg(base) fills all three. Every
            // lookup gets the same key, -1, as its 'N/A' row.
            b.seed(QStringLiteral("WMB_") + base, QStringLiteral("-1"),
                   QStringLiteral("INSERT INTO WMB_%1 (%1_ID, %1_NAME) VALUES (-1, 'N/A')").arg(base));
        }
    }
    // A list hard-codes compensation 1 as dollars and 2 as points.
    b.seed(QStringLiteral("COMPENSATION_TYPES"), QStringLiteral("1"),
           QStringLiteral("INSERT INTO COMPENSATION_TYPES (COMPENSATION_TYPE_ID, COMPENSATION_DESCRIPTION) "
                          "VALUES (1, 'Dollars')"));
    // Keys 1 and 2 are the highest keys set explicitly in any table sharing
    // GEN_MEMBERSHIP_GENERIC_ID.
    b.seed(QStringLiteral("COMPENSATION_TYPES"), QStringLiteral("2"),
           QStringLiteral("INSERT INTO COMPENSATION_TYPES (COMPENSATION_TYPE_ID, COMPENSATION_DESCRIPTION) "
                          "VALUES (2, 'Points')"));

    // Generators start past the seeded keys.
    b.add(Kind::Other, QStringLiteral("GEN_E_TYPE_ID:START"), {}, QStringLiteral("SET GENERATOR GEN_E_TYPE_ID TO 5"));
    // AGENCY row 1 is seeded, so with the generator at 1 the next generated agency key is 2.
    b.add(Kind::Other, QStringLiteral("GEN_AGENCY_ID:START"), {}, QStringLiteral("SET GENERATOR GEN_AGENCY_ID TO 1"));
    // Same as agencies: AREA row 1 is seeded, so generated area keys follow it.
    b.add(Kind::Other, QStringLiteral("GEN_AREA_ID:START"), {}, QStringLiteral("SET GENERATOR GEN_AREA_ID TO 1"));
    // Set to 2, the highest seeded COMPENSATION_TYPES key. Because the generator is shared, keys
    // in MEMBERSHIPS and the other four tables using it also start after 2.
    b.add(Kind::Other, QStringLiteral("GEN_MEMBERSHIP_GENERIC_ID:START"), {},
          QStringLiteral("SET GENERATOR GEN_MEMBERSHIP_GENERIC_ID TO 2"));
}

} // namespace schema::detail
