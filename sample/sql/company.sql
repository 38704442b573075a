-- Company dataset of the accounting product (xracc.fdb): one company's books
-- for one fiscal year. The schema holds every table and column that rendo's
-- statements name; the rest of the accounting product's schema is left out.
--
-- The script is UTF-8 text with ASCII statements; the sample builder runs it
-- statement by statement in one transaction on a database created with the
-- default character set SJIS_0208 (SQL dialect 3). Amounts are NUMERIC(18,4).

-- Basic information: exactly one row, REC = 1.
-- DATATYPE 1 corporation, 2 individual (CODETYPE 1 general, 2 real estate,
-- 3 clinic, 4 agriculture), 3 medical corporation. SIME is the closing day
-- (1..28, 99 = month end); KAISINO the month ordinal (1..12) at which data
-- entry began; KISHU/KIMATU the year, KAISI the first entry date; zKISHU and
-- zzKISHU the starts of the two previous years (NULL when unknown).
CREATE TABLE ACCDEF1 (
  REC             INTEGER NOT NULL,
  GROUPID         INTEGER DEFAULT 0,
  ENTTEXT         VARCHAR(60) DEFAULT '',
  SERIAL          VARCHAR(20) DEFAULT '',
  TANTOU          INTEGER DEFAULT 0,
  GYOUSHU         INTEGER DEFAULT 0,
  DATATYPE        INTEGER DEFAULT 0,
  CODETYPE        INTEGER DEFAULT 0,
  SCODE1          VARCHAR(20) DEFAULT '',
  SCODE2          VARCHAR(20) DEFAULT '',
  SKANA           VARCHAR(60) DEFAULT '',
  SHOUGOU         VARCHAR(60) DEFAULT '',
  POST            VARCHAR(10) DEFAULT '',
  ADD1            VARCHAR(60) DEFAULT '',
  ADD2            VARCHAR(60) DEFAULT '',
  TEL             VARCHAR(20) DEFAULT '',
  AO_ADD1         VARCHAR(60) DEFAULT '',
  AO_ADD2         VARCHAR(60) DEFAULT '',
  AO_KANA         VARCHAR(60) DEFAULT '',
  AO_SIMEI        VARCHAR(40) DEFAULT '',
  AO_GYOUSHU      VARCHAR(40) DEFAULT '',
  AO_YAGO         VARCHAR(40) DEFAULT '',
  AO_KANYU        VARCHAR(40) DEFAULT '',
  AO_TEL          VARCHAR(20) DEFAULT '',
  AO_SHOKUGYO1    VARCHAR(40) DEFAULT '',
  AO_SHOKUGYO2    VARCHAR(40) DEFAULT '',
  MAIL            VARCHAR(100) DEFAULT '',
  ZZKISHU         DATE,
  ZKISHU          DATE,
  NENDO           INTEGER DEFAULT 0,
  KISHU           DATE,
  KIMATU          DATE,
  KAISI           DATE,
  SIME            INTEGER DEFAULT 99,
  KAISINO         INTEGER DEFAULT 1,
  GENGOU_FLG      INTEGER DEFAULT 0,
  GENGOU_HOSEI    INTEGER DEFAULT 0,
  GENGOU_NAME     VARCHAR(10) DEFAULT '',
  YAKUMEI1        VARCHAR(20) DEFAULT '',
  YAKUMEI2        VARCHAR(20) DEFAULT '',
  YAKUMEI3        VARCHAR(20) DEFAULT '',
  -- Consumption-tax rates in percent before and after each change date.
  OLD_TAX_RATE1   NUMERIC(9,2) DEFAULT 0,
  OLD_TAX_RATE2   NUMERIC(9,2) DEFAULT 0,
  OLD_TAX_RATE3   NUMERIC(9,2) DEFAULT 0,
  OLD_TAX_RATE4   NUMERIC(9,2) DEFAULT 0,
  OLD_TAX_RATE5   NUMERIC(9,2) DEFAULT 0,
  NEW_TAX_RATE1   NUMERIC(9,2) DEFAULT 0,
  NEW_TAX_RATE2   NUMERIC(9,2) DEFAULT 0,
  NEW_TAX_RATE3   NUMERIC(9,2) DEFAULT 0,
  NEW_TAX_RATE4   NUMERIC(9,2) DEFAULT 0,
  NEW_TAX_RATE5   NUMERIC(9,2) DEFAULT 0,
  CHG_DAYS1       DATE,
  CHG_DAYS2       DATE,
  CHG_DAYS3       DATE,
  CHG_DAYS4       DATE,
  CHG_DAYS5       DATE,
  CALCU           INTEGER DEFAULT 0,
  TAXU_HASUU      INTEGER DEFAULT 0,
  TAXH_HASUU      INTEGER DEFAULT 0,
  TAXDEFUH        INTEGER DEFAULT 0,
  TAXKANNI        INTEGER DEFAULT 0,
  TAXJIGYOU       INTEGER DEFAULT 0,
  KANSA_FIXDATE   DATE,
  KANSA_DATE      DATE,
  GENKAPRINT      INTEGER DEFAULT 0,
  KANSA_LOCK      INTEGER DEFAULT 0,
  TEGATADICSW     INTEGER DEFAULT 0,
  -- Columns added by later data versions; older datasets lack them and the
  -- program tests for them before reading.
  KESSAN_KIKAN    INTEGER DEFAULT 0,
  CASHFLOW_KIKAN1 INTEGER DEFAULT 0,
  CASHFLOW_KIKAN2 INTEGER DEFAULT 0,
  CASHFLOWSW      INTEGER DEFAULT 0,
  SDAI_HASUU1     INTEGER DEFAULT 0,
  SDAI_HASUU2     INTEGER DEFAULT 0,
  SDAI_HASUU3     INTEGER DEFAULT 0,
  CONVERT         INTEGER DEFAULT 0,
  SHOUHYOU        INTEGER DEFAULT 0,
  SITEN           INTEGER DEFAULT 0,
  BUMON           INTEGER DEFAULT 0,
  -- Update lock of the dataset (the data-list name dialog writes it).
  DATALOCK        INTEGER DEFAULT 0,
  FUMEI_KCODE     VARCHAR(10) DEFAULT '',
  GENKA_USE       INTEGER DEFAULT 0,
  GENKA_HWORD1    VARCHAR(20) DEFAULT '',
  GENKA_HWORD2    VARCHAR(20) DEFAULT '',
  GENKA_HWORD3    VARCHAR(20) DEFAULT '',
  GENKA_HWORD4    VARCHAR(20) DEFAULT '',
  GENKA_HWORD5    VARCHAR(20) DEFAULT '',
  GENKA_HWORD6    VARCHAR(20) DEFAULT '',
  PASWORD         VARCHAR(40) DEFAULT '',
  WEB_HOLDER      VARCHAR(40) DEFAULT '',
  KURIKOSI1       INTEGER DEFAULT 0,
  KURIKOSI2       INTEGER DEFAULT 0,
  CONSTRAINT PK_ACCDEF1 PRIMARY KEY (REC)
);

-- Fixed accounts by their system name (現金, 仮払消費税, 仮受消費税,
-- 繰越利益剰余金, 諸口, 受取手形, 割引手形, 裏書手形, 事業主貸, ...): the
-- internal account code KCODE and the code the user sees, USERCODE. Look an
-- account up with "SELECT KCODE,USERCODE FROM ACCDEF2 WHERE KNAME=:KNAME".
CREATE TABLE ACCDEF2 (
  KNAME    VARCHAR(40) NOT NULL,
  KCODE    VARCHAR(10) DEFAULT '',
  USERCODE VARCHAR(10) DEFAULT '',
  CONSTRAINT PK_ACCDEF2 PRIMARY KEY (KNAME)
);

-- Data version history; row REC = 1 is the current version.
CREATE TABLE ACCVERSION (
  REC     INTEGER NOT NULL,
  MAJOR   INTEGER DEFAULT 0,
  MINOR1  INTEGER DEFAULT 0,
  MINOR2  INTEGER DEFAULT 0,
  UPDATED TIMESTAMP,
  CONSTRAINT PK_ACCVERSION PRIMARY KEY (REC)
);

-- Typed settings of the dataset: ATYPE is the type name ("文字", "論理",
-- "日付", "整数", "金額", "実数"), ATEXT its text form.
CREATE TABLE ACCREG (
  AGROUP VARCHAR(60) NOT NULL,
  ACODE  VARCHAR(60) NOT NULL,
  ATYPE  VARCHAR(10) DEFAULT '',
  ATEXT  VARCHAR(1024) DEFAULT '',
  CONSTRAINT PK_ACCREG PRIMARY KEY (AGROUP, ACODE)
);

-- Binary and memo settings: FTYPE "画像"/"BMP"/"JPG" hold image bytes, "メモ"
-- the lines of a text in CP932 bytes.
CREATE TABLE ACCREG_BLOB_BINARY (
  FGROUP VARCHAR(60) NOT NULL,
  FKEY   VARCHAR(60) NOT NULL,
  FTYPE  VARCHAR(10) DEFAULT '',
  FVALUE BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_ACCREG_BLOB_BINARY PRIMARY KEY (FGROUP, FKEY)
);

-- Report texts.
CREATE TABLE MSD_HOUKOKU (
  MDGROUP VARCHAR(60) NOT NULL,
  MDCODE  VARCHAR(60) NOT NULL,
  MDTYPE  VARCHAR(10) DEFAULT '',
  MDTEXT1 VARCHAR(2000) DEFAULT '',
  CONSTRAINT PK_MSD_HOUKOKU PRIMARY KEY (MDGROUP, MDCODE)
);

-- Facility statement settings; SCODE empty for the whole company.
CREATE TABLE SISETREG (
  SCODE VARCHAR(10) NOT NULL,
  RGROUP VARCHAR(60) NOT NULL,
  RCODE VARCHAR(60) NOT NULL,
  RTYPE VARCHAR(10) DEFAULT '',
  RTEXT VARCHAR(1024) DEFAULT '',
  CONSTRAINT PK_SISETREG PRIMARY KEY (SCODE, RGROUP, RCODE)
);

-- Departments; the row with an empty BCODE stands for "no department".
CREATE TABLE BUMONMST (
  BCODE VARCHAR(10) NOT NULL,
  BNAME VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_BUMONMST PRIMARY KEY (BCODE)
);

-- Facilities (branches); SCODE ' ' is the whole company. MB_JIGYOU is the
-- business kind of a medical corporation's facility (1, 2, 4 or 8). XSTR7 is
-- a text blob in which an older release kept its settings.
CREATE TABLE SISETUMST (
  SCODE     VARCHAR(10) NOT NULL,
  SNAME     VARCHAR(40) DEFAULT '',
  MB_JIGYOU INTEGER DEFAULT 0,
  XSTR7     BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_SISETUMST PRIMARY KEY (SCODE)
);

-- Facilities an operator may handle (OPCODE = group number * 10000 + code),
-- and the operators holding a licence for the dataset.
CREATE TABLE OPDEFSISETU (
  OPCODE INTEGER NOT NULL,
  SCODE  VARCHAR(10) NOT NULL,
  CONSTRAINT PK_OPDEFSISETU PRIMARY KEY (OPCODE, SCODE)
);

CREATE TABLE OPLICENSE (
  OPCODE INTEGER NOT NULL,
  CONSTRAINT PK_OPLICENSE PRIMARY KEY (OPCODE)
);

-- Data-communication identity (row REC = 1). Newer data versions only.
CREATE TABLE TUSIN_ID (
  REC     INTEGER NOT NULL,
  HOLDER  VARCHAR(40) DEFAULT '',
  PASWORD VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_TUSIN_ID PRIMARY KEY (REC)
);

-- Financial-statement print entries: statement group KGROUP (4-digit code),
-- print order SUBREC within the group and the printed name KNAME1 (empty:
-- the name of the single account assigned to the entry is printed).
CREATE TABLE EXTERKS (
  REC    INTEGER NOT NULL,
  KGROUP VARCHAR(4) DEFAULT '',
  SUBREC INTEGER DEFAULT 0,
  KNAME1 VARCHAR(40) DEFAULT '',
  CONSTRAINT PK_EXTERKS PRIMARY KEY (REC)
);

-- Chart of accounts. EXT1_KS is the statement entry (EXTERKS.REC) the
-- account prints under; USE = 1 for accounts in use. GROUPM1..GROUPM3 are the
-- account's group codes, BPFLG "B" (balance sheet) or "P" (profit and loss)
-- and DAC its balance nature: 1 item of the debit side, 2 deduction on the
-- debit side, 3 item of the credit side, 4 deduction on the credit side
-- (1 and 4 are debit-natured, 2 and 3 credit-natured).
CREATE TABLE KAMOKUMST (
  KCODE    VARCHAR(10) NOT NULL,
  USERCODE VARCHAR(10) DEFAULT '',
  KNAME    VARCHAR(40) DEFAULT '',
  EXT1_KS  INTEGER DEFAULT 0,
  USE      SMALLINT DEFAULT 1,
  GROUPM1  VARCHAR(4) DEFAULT '',
  GROUPM2  VARCHAR(4) DEFAULT '',
  GROUPM3  VARCHAR(4) DEFAULT '',
  BPFLG    VARCHAR(1) DEFAULT '',
  DAC      SMALLINT DEFAULT 0,
  CONSTRAINT PK_KAMOKUMST PRIMARY KEY (KCODE)
);

-- Account balances read by the trial-balance procedures: the opening balance
-- (an account takes part in the trial balance only with a row here), the
-- debit and credit movements per month number MNUM 1..16 (net amount and tax
-- apart), and the balance movements per month number -15..15.
CREATE TABLE KAMOKU_SZ (
  KCODE    VARCHAR(10) NOT NULL,
  KAISIZAN NUMERIC(18,4) DEFAULT 0,
  KISHU0   NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_KAMOKU_SZ PRIMARY KEY (KCODE)
);

CREATE TABLE KAMOKU_MS (
  KCODE        VARCHAR(10) NOT NULL,
  MNUM         SMALLINT NOT NULL,
  KARI_KINGAKU NUMERIC(18,4) DEFAULT 0,
  KARI_ZEIGAKU NUMERIC(18,4) DEFAULT 0,
  KASI_KINGAKU NUMERIC(18,4) DEFAULT 0,
  KASI_ZEIGAKU NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_KAMOKU_MS PRIMARY KEY (KCODE, MNUM)
);

CREATE TABLE KAMOKU_PZ (
  KCODE   VARCHAR(10) NOT NULL,
  MNUM    SMALLINT NOT NULL,
  NUKIZAN NUMERIC(18,4) DEFAULT 0,
  ZEIGAKU NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_KAMOKU_PZ PRIMARY KEY (KCODE, MNUM)
);

-- Summary (total) rows of the statements: ARRAYNUM is the row number in the
-- program's statement layout, PLUSNAME/MINUSNAME the names for a positive or
-- negative amount when MODIFY = 1, KESSAN_USE/KESSAN_TEXT a name chosen for
-- the statements, KESKUBUN which statements show the row, MB_JIGYOU a bit set
-- of business kinds (16 = the medical layout).
CREATE TABLE ACCTOTALNAME (
  KGROUP      VARCHAR(4) NOT NULL,
  MB_JIGYOU   INTEGER DEFAULT 0 NOT NULL,
  ARRAYNUM    INTEGER DEFAULT 0,
  PLUSNAME    VARCHAR(40) DEFAULT '',
  MINUSNAME   VARCHAR(40) DEFAULT '',
  MODIFY      SMALLINT DEFAULT 0,
  KESSAN_USE  SMALLINT DEFAULT 0,
  KESSAN_TEXT VARCHAR(40) DEFAULT '',
  KESKUBUN    SMALLINT DEFAULT 0,
  CONSTRAINT PK_ACCTOTALNAME PRIMARY KEY (KGROUP, MB_JIGYOU)
);

-- Journal entries. UPDFLG: 0 entered, 1 corrected, 2 deleted.
CREATE TABLE SIWAKE (
  REC        INTEGER NOT NULL,
  DENDATE    DATE,
  MNUM       SMALLINT DEFAULT 0,
  DENNO      INTEGER DEFAULT 0,
  KARI_KCODE VARCHAR(10) DEFAULT '',
  KASI_KCODE VARCHAR(10) DEFAULT '',
  KINGAKU    NUMERIC(18,4) DEFAULT 0,
  ZEIGAKU    NUMERIC(18,4) DEFAULT 0,
  TEKIYOU    VARCHAR(60) DEFAULT '',
  BCODE      VARCHAR(10) DEFAULT '',
  SCODE      VARCHAR(10) DEFAULT '',
  UPDFLG     SMALLINT DEFAULT 0,
  CONSTRAINT PK_SIWAKE PRIMARY KEY (REC)
);

-- Change reasons of the shareholders' equity change statement (REC 4 is the
-- net income of the period), and the amounts per reason and equity entry
-- (statement group GROUPM1 with print order SUBREC).
CREATE TABLE KES_HENDOUKEISAN (
  REC     INTEGER NOT NULL,
  SORTKEY INTEGER DEFAULT 0,
  JIYUU   VARCHAR(60) DEFAULT '',
  CONSTRAINT PK_KES_HENDOUKEISAN PRIMARY KEY (REC)
);

CREATE TABLE KES_HENDOUKAMOKU (
  REC     INTEGER NOT NULL,
  GROUPM1 VARCHAR(4) NOT NULL,
  SUBREC  INTEGER NOT NULL,
  KINGAKU NUMERIC(18,4) DEFAULT 0,
  CONSTRAINT PK_KES_HENDOUKAMOKU PRIMARY KEY (REC, GROUPM1, SUBREC)
);

-- Individual notes table: one row per filled note item of linkage set
-- FRENDO_ID, keyed by the item's element name FXBRL_KEY, in order FROW_NO.
-- FVALUE is the value as text (amounts and share counts as numbers, dates as
-- day serials counted from 1899-12-30). A key may repeat; the first in
-- FROW_NO order counts.
CREATE TABLE KESSAN_CHUKIHYO_RENDO (
  FRENDO_ID INTEGER NOT NULL,
  FXBRL_KEY VARCHAR(120) NOT NULL,
  FROW_NO   INTEGER DEFAULT 0 NOT NULL,
  FTYPE     VARCHAR(10) DEFAULT '',
  FVALUE    BLOB SUB_TYPE TEXT
);

CREATE INDEX IX_KESSAN_CHUKIHYO_RENDO ON KESSAN_CHUKIHYO_RENDO (FRENDO_ID, FROW_NO);
