-- System database of the accounting product (xraccdef.fdb): operators, logon
-- records, per-operator settings, installation settings, era names and the
-- data list. rendo only reads these tables and writes a few settings; the
-- schema holds every table, column and procedure that rendo's statements name.
--
-- The script is UTF-8 text with ASCII statements; the sample builder runs it
-- statement by statement in one transaction on a database created with the
-- default character set SJIS_0208 (SQL dialect 3).

-- Per-operator system definition: one row per operator code
-- (group number * 10000 + operator code). Colours are Windows RGB values.
CREATE TABLE SYSDEF (
  OPCODE              INTEGER NOT NULL,
  DataDir             VARCHAR(255) DEFAULT '',
  PrinterName         VARCHAR(255) DEFAULT '',
  MFLeft              INTEGER DEFAULT 0,
  MFTop               INTEGER DEFAULT 0,
  MFWidth             INTEGER DEFAULT 0,
  MFHeight            INTEGER DEFAULT 0,
  LastMenu            INTEGER DEFAULT 0,
  FontName            VARCHAR(64) DEFAULT '',
  FontSize            INTEGER DEFAULT 0,
  FontStyle           INTEGER DEFAULT 0,
  FontCharSet         INTEGER DEFAULT 0,
  FontHeight          INTEGER DEFAULT 0,
  GridResize          INTEGER DEFAULT 0,
  ShowHint            INTEGER DEFAULT 0,
  GridMaxRow          INTEGER DEFAULT 0,
  GridRsiz            INTEGER DEFAULT 0,
  ClientColor         INTEGER DEFAULT 0,
  ClientColor1        INTEGER DEFAULT 0,
  ClientColor2        INTEGER DEFAULT 0,
  ClientColor3        INTEGER DEFAULT 0,
  ForeColor           INTEGER DEFAULT 0,
  BorderColor         INTEGER DEFAULT 0,
  ActiveColor         INTEGER DEFAULT 0,
  ThruBorderColor     INTEGER DEFAULT 0,
  ColHeaderColor      INTEGER DEFAULT 0,
  FixedTopColor       INTEGER DEFAULT 0,
  RowHeaderColor      INTEGER DEFAULT 0,
  FixedLeftColor      INTEGER DEFAULT 0,
  TotalColor          INTEGER DEFAULT 0,
  NetColor1           INTEGER DEFAULT 0,
  NetColor2           INTEGER DEFAULT 0,
  PLineColor1         INTEGER DEFAULT 0,
  PLineColor2         INTEGER DEFAULT 0,
  PreviewZOOM         INTEGER DEFAULT 0,
  PanelColor          INTEGER DEFAULT 0,
  PanelBackColor      INTEGER DEFAULT 0,
  MenuPrintSw         INTEGER DEFAULT 0,
  HojWait             INTEGER DEFAULT 0,
  DicSwitch           INTEGER DEFAULT 0,
  DicTekAuto          INTEGER DEFAULT 0,
  DicTorAuto          INTEGER DEFAULT 0,
  DicUsednt           INTEGER DEFAULT 0,
  DicType             INTEGER DEFAULT 0,
  DicNum1             INTEGER DEFAULT 0,
  DicNum2             INTEGER DEFAULT 0,
  DicSortType         INTEGER DEFAULT 0,
  ColHeaderGradColor1 INTEGER DEFAULT 0,
  ColHeaderGradColor2 INTEGER DEFAULT 0,
  ShowDataSentaku     INTEGER DEFAULT 0,
  ZenkaiDrive         VARCHAR(255) DEFAULT '',
  UserPrint           INTEGER DEFAULT 0,
  SwkTotal            INTEGER DEFAULT 0,
  SwkLine             INTEGER DEFAULT 0,
  KingakuPlus         INTEGER DEFAULT 0,
  ZeroPrint           INTEGER DEFAULT 0,
  SankakuPlus         INTEGER DEFAULT 0,
  Shouhyou            INTEGER DEFAULT 0,
  TEK_AUTOUP          INTEGER DEFAULT 0,
  TOR_AUTOUP          INTEGER DEFAULT 0,
  -- Reserve2 and Reserve4 are bit sets of operator options.
  Reserve1            INTEGER DEFAULT 0,
  Reserve2            INTEGER DEFAULT 0,
  Reserve3            INTEGER DEFAULT 0,
  Reserve4            INTEGER DEFAULT 0,
  Reserve5            INTEGER DEFAULT 0,
  SSTR                VARCHAR(1024) DEFAULT '',
  CONSTRAINT PK_SYSDEF PRIMARY KEY (OPCODE)
);

-- Per-operator typed settings; STYPE is the type name ("文字", "論理", "日付",
-- "整数", "金額") and STEXT its text form. Group-wide settings use the operator
-- code group number * 10000 + 9999.
CREATE TABLE SYSREG (
  OPCODE INTEGER NOT NULL,
  SCODE  VARCHAR(60) NOT NULL,
  STYPE  VARCHAR(10) DEFAULT '',
  STEXT  VARCHAR(1024) DEFAULT '',
  CONSTRAINT PK_SYSREG PRIMARY KEY (OPCODE, SCODE)
);

-- Installation settings by row number: row 10 holds the office's name,
-- address and telephone as key=value lines in SSTR; row 20 RESERVE1 = 1 lets
-- every operator use every dataset.
CREATE TABLE SYSTEMINI (
  REC      INTEGER NOT NULL,
  RESERVE1 INTEGER DEFAULT 0,
  RESERVE2 INTEGER DEFAULT 0,
  RESERVE3 INTEGER DEFAULT 0,
  RESERVE4 INTEGER DEFAULT 0,
  RESERVE5 INTEGER DEFAULT 0,
  SSTR     VARCHAR(4000) DEFAULT '',
  CONSTRAINT PK_SYSTEMINI PRIMARY KEY (REC)
);

-- Operators of a user group. OPCODE is the code typed at logon (codes 1..9
-- are kept for programs that log on by themselves). PASWORD never holds the
-- password itself: it holds "salt$digest", the SHA-256 of salt and password
-- as lower-case hex, written by SETOPERATORPASSWORD and checked by
-- LOGONUSERTEST.
CREATE TABLE OPERATOR (
  GROUPID      INTEGER NOT NULL,
  OPCODE       INTEGER NOT NULL,
  OPNAME       VARCHAR(40) DEFAULT '',
  PASWORD      VARCHAR(128) DEFAULT '',
  JOBLEVEL     INTEGER DEFAULT 0,
  JIMUSHO      SMALLINT DEFAULT 0,
  OKINIIRI     INTEGER DEFAULT 0,
  MYNUMBER_ADM SMALLINT DEFAULT 0,
  CONSTRAINT PK_OPERATOR PRIMARY KEY (GROUPID, OPCODE)
);

-- Operators currently logged on, one row per operator code
-- (group number * 10000 + operator code). LOGONUSERTEST writes the row; the
-- program deletes it when it ends.
CREATE TABLE LOGONUSERLIST (
  OPCODE     INTEGER NOT NULL,
  GROUPID    INTEGER NOT NULL,
  PCNAME     VARCHAR(255) DEFAULT '',
  APPVERSION INTEGER DEFAULT 0,
  LOGONTIME  TIMESTAMP,
  CONSTRAINT PK_LOGONUSERLIST PRIMARY KEY (OPCODE)
);

-- Japanese eras; YEAROFFSET is the Gregorian year in which the era began.
-- An empty table makes the program use its built-in eras.
CREATE TABLE GENGO (
  GNAME      VARCHAR(10) NOT NULL,
  GSIGN      VARCHAR(2) NOT NULL,
  STARTDATE  DATE NOT NULL,
  YEAROFFSET INTEGER NOT NULL,
  CONSTRAINT PK_GENGO PRIMARY KEY (STARTDATE)
);

-- The data list: one entry per dataset folder. A cleared slot has an empty
-- SHOUGOU and no dates. GASSAN 1 and 2 mark combined datasets that own
-- members in CHILD_DATALIST; NETDRIVE 1 marks the local working copy of a
-- dataset kept on a shared server (PASNAME is then the folder on the server).
CREATE TABLE DATALIST (
  REC         INTEGER NOT NULL,
  GROUPID     INTEGER NOT NULL,
  PASNAME     VARCHAR(255) DEFAULT '',
  ENTTEXT     VARCHAR(60) DEFAULT '',
  SHOUGOU     VARCHAR(60) DEFAULT '',
  NETDRIVE    INTEGER DEFAULT 0,
  DATATYPE    INTEGER DEFAULT 0,
  CODETYPE    INTEGER DEFAULT 0,
  NENDO       INTEGER DEFAULT 0,
  KISHU       DATE,
  KIMATU      DATE,
  DATALOCK    INTEGER DEFAULT 0,
  KYOYULOCK   INTEGER DEFAULT 0,
  TANTOU      INTEGER DEFAULT 0,
  VER_MAJOR   INTEGER DEFAULT 0,
  VER_MINOR1  INTEGER DEFAULT 0,
  VER_MINOR2  INTEGER DEFAULT 0,
  VER_TEXT    VARCHAR(20) DEFAULT '',
  UPDATE_LOCK INTEGER DEFAULT 0,
  GASSAN      SMALLINT DEFAULT 0,
  DATACODE    VARCHAR(20) DEFAULT '',
  DATA_STATUS SMALLINT DEFAULT 0,
  YOBI1       VARCHAR(255) DEFAULT '',
  YOBI2       VARCHAR(255) DEFAULT '',
  YOBI3       VARCHAR(255) DEFAULT '',
  CONSTRAINT PK_DATALIST PRIMARY KEY (GROUPID, REC)
);

-- Members (ROWNO 1, 2, ...) of the combined datasets of DATALIST.
CREATE TABLE CHILD_DATALIST (
  REC         INTEGER NOT NULL,
  ROWNO       INTEGER NOT NULL,
  GROUPID     INTEGER NOT NULL,
  PASNAME     VARCHAR(255) DEFAULT '',
  ENTTEXT     VARCHAR(60) DEFAULT '',
  SHOUGOU     VARCHAR(60) DEFAULT '',
  NETDRIVE    INTEGER DEFAULT 0,
  DATATYPE    INTEGER DEFAULT 0,
  CODETYPE    INTEGER DEFAULT 0,
  NENDO       INTEGER DEFAULT 0,
  KISHU       DATE,
  KIMATU      DATE,
  DATALOCK    INTEGER DEFAULT 0,
  KYOYULOCK   INTEGER DEFAULT 0,
  TANTOU      INTEGER DEFAULT 0,
  VER_MAJOR   INTEGER DEFAULT 0,
  VER_MINOR1  INTEGER DEFAULT 0,
  VER_MINOR2  INTEGER DEFAULT 0,
  VER_TEXT    VARCHAR(20) DEFAULT '',
  UPDATE_LOCK INTEGER DEFAULT 0,
  GASSAN      SMALLINT DEFAULT 0,
  DATACODE    VARCHAR(20) DEFAULT '',
  DATA_STATUS SMALLINT DEFAULT 0,
  YOBI1       VARCHAR(255) DEFAULT '',
  YOBI2       VARCHAR(255) DEFAULT '',
  YOBI3       VARCHAR(255) DEFAULT '',
  CONSTRAINT PK_CHILD_DATALIST PRIMARY KEY (GROUPID, REC, ROWNO)
);

-- Entries of the additional data places of a server installation; the
-- columns of DATALIST plus the place number DATAPLACEREC.
CREATE TABLE DATALIST_EX (
  REC          INTEGER NOT NULL,
  GROUPID      INTEGER NOT NULL,
  DATAPLACEREC INTEGER NOT NULL,
  PASNAME      VARCHAR(255) DEFAULT '',
  ENTTEXT      VARCHAR(60) DEFAULT '',
  SHOUGOU      VARCHAR(60) DEFAULT '',
  NETDRIVE     INTEGER DEFAULT 0,
  DATATYPE     INTEGER DEFAULT 0,
  CODETYPE     INTEGER DEFAULT 0,
  NENDO        INTEGER DEFAULT 0,
  KISHU        DATE,
  KIMATU       DATE,
  DATALOCK     INTEGER DEFAULT 0,
  KYOYULOCK    INTEGER DEFAULT 0,
  TANTOU       INTEGER DEFAULT 0,
  VER_MAJOR    INTEGER DEFAULT 0,
  VER_MINOR1   INTEGER DEFAULT 0,
  VER_MINOR2   INTEGER DEFAULT 0,
  VER_TEXT     VARCHAR(20) DEFAULT '',
  UPDATE_LOCK  INTEGER DEFAULT 0,
  GASSAN       SMALLINT DEFAULT 0,
  DATACODE     VARCHAR(20) DEFAULT '',
  DATA_STATUS  SMALLINT DEFAULT 0,
  YOBI1        VARCHAR(255) DEFAULT '',
  YOBI2        VARCHAR(255) DEFAULT '',
  YOBI3        VARCHAR(255) DEFAULT '',
  CONSTRAINT PK_DATALIST_EX PRIMARY KEY (GROUPID, DATAPLACEREC, REC)
);

-- The list of datasets on a shared server drive, and their members. Same
-- columns as DATALIST without NETDRIVE and KYOYULOCK.
CREATE TABLE SERVERDATALIST (
  REC         INTEGER NOT NULL,
  GROUPID     INTEGER NOT NULL,
  DRIVELETTER VARCHAR(2) NOT NULL,
  PASNAME     VARCHAR(255) DEFAULT '',
  ENTTEXT     VARCHAR(60) DEFAULT '',
  SHOUGOU     VARCHAR(60) DEFAULT '',
  DATATYPE    INTEGER DEFAULT 0,
  CODETYPE    INTEGER DEFAULT 0,
  NENDO       INTEGER DEFAULT 0,
  KISHU       DATE,
  KIMATU      DATE,
  DATALOCK    INTEGER DEFAULT 0,
  TANTOU      INTEGER DEFAULT 0,
  VER_MAJOR   INTEGER DEFAULT 0,
  VER_MINOR1  INTEGER DEFAULT 0,
  VER_MINOR2  INTEGER DEFAULT 0,
  VER_TEXT    VARCHAR(20) DEFAULT '',
  UPDATE_LOCK INTEGER DEFAULT 0,
  GASSAN      SMALLINT DEFAULT 0,
  DATACODE    VARCHAR(20) DEFAULT '',
  DATA_STATUS SMALLINT DEFAULT 0,
  YOBI1       VARCHAR(255) DEFAULT '',
  YOBI2       VARCHAR(255) DEFAULT '',
  YOBI3       VARCHAR(255) DEFAULT '',
  CONSTRAINT PK_SERVERDATALIST PRIMARY KEY (GROUPID, DRIVELETTER, REC)
);

CREATE TABLE CHILD_SERVERDATALIST (
  REC         INTEGER NOT NULL,
  ROWNO       INTEGER NOT NULL,
  GROUPID     INTEGER NOT NULL,
  DRIVELETTER VARCHAR(2) NOT NULL,
  PASNAME     VARCHAR(255) DEFAULT '',
  ENTTEXT     VARCHAR(60) DEFAULT '',
  SHOUGOU     VARCHAR(60) DEFAULT '',
  DATATYPE    INTEGER DEFAULT 0,
  CODETYPE    INTEGER DEFAULT 0,
  NENDO       INTEGER DEFAULT 0,
  KISHU       DATE,
  KIMATU      DATE,
  DATALOCK    INTEGER DEFAULT 0,
  TANTOU      INTEGER DEFAULT 0,
  VER_MAJOR   INTEGER DEFAULT 0,
  VER_MINOR1  INTEGER DEFAULT 0,
  VER_MINOR2  INTEGER DEFAULT 0,
  VER_TEXT    VARCHAR(20) DEFAULT '',
  UPDATE_LOCK INTEGER DEFAULT 0,
  GASSAN      SMALLINT DEFAULT 0,
  DATACODE    VARCHAR(20) DEFAULT '',
  DATA_STATUS SMALLINT DEFAULT 0,
  YOBI1       VARCHAR(255) DEFAULT '',
  YOBI2       VARCHAR(255) DEFAULT '',
  YOBI3       VARCHAR(255) DEFAULT '',
  CONSTRAINT PK_CHILD_SERVERDATALIST PRIMARY KEY (GROUPID, DRIVELETTER, REC, ROWNO)
);

-- Event log written through SP_SETEVENT.
CREATE TABLE EVENTLOG (
  REC       INTEGER GENERATED BY DEFAULT AS IDENTITY,
  EVENTNO   INTEGER,
  OPCODE    INTEGER,
  TXT       VARCHAR(255),
  EVENTTIME TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_EVENTLOG PRIMARY KEY (REC)
);

CREATE EXCEPTION E_NO_SERVER_FILE_ACCESS
  'Server-side file operations are not available on this database server.';

SET TERM ^ ;

-- SHA-256 of a byte string, as 64 lower-case hex digits. Firebird 3 has no
-- cryptographic hash of its own; the operator passwords must not be stored
-- in a form that can be read back, so the digest is computed here with
-- 32-bit words kept in BIGINT values.
CREATE PROCEDURE SHA256_HEX (MSG VARCHAR(512) CHARACTER SET OCTETS)
RETURNS (DIGEST VARCHAR(64))
AS
  DECLARE MASK BIGINT = 4294967295;
  DECLARE LEN INTEGER;
  DECLARE TOTAL INTEGER;
  DECLARE BLK INTEGER;
  DECLARE POS INTEGER;
  DECLARE J INTEGER;
  DECLARE T INTEGER;
  DECLARE BYTEV BIGINT;
  DECLARE WORD BIGINT;
  DECLARE H0 BIGINT = 1779033703;
  DECLARE H1 BIGINT = 3144134277;
  DECLARE H2 BIGINT = 1013904242;
  DECLARE H3 BIGINT = 2773480762;
  DECLARE H4 BIGINT = 1359893119;
  DECLARE H5 BIGINT = 2600822924;
  DECLARE H6 BIGINT = 528734635;
  DECLARE H7 BIGINT = 1541459225;
  DECLARE VA BIGINT;
  DECLARE VB BIGINT;
  DECLARE VC BIGINT;
  DECLARE VD BIGINT;
  DECLARE VE BIGINT;
  DECLARE VF BIGINT;
  DECLARE VG BIGINT;
  DECLARE VH BIGINT;
  DECLARE T1 BIGINT;
  DECLARE T2 BIGINT;
  DECLARE X BIGINT;
  DECLARE NW BIGINT;
  DECLARE W0 BIGINT = 0;
  DECLARE W1 BIGINT = 0;
  DECLARE W2 BIGINT = 0;
  DECLARE W3 BIGINT = 0;
  DECLARE W4 BIGINT = 0;
  DECLARE W5 BIGINT = 0;
  DECLARE W6 BIGINT = 0;
  DECLARE W7 BIGINT = 0;
  DECLARE W8 BIGINT = 0;
  DECLARE W9 BIGINT = 0;
  DECLARE W10 BIGINT = 0;
  DECLARE W11 BIGINT = 0;
  DECLARE W12 BIGINT = 0;
  DECLARE W13 BIGINT = 0;
  DECLARE W14 BIGINT = 0;
  DECLARE W15 BIGINT = 0;
  DECLARE HEXDIGITS CHAR(16) = '0123456789abcdef';
BEGIN
  MSG = COALESCE(MSG, '');
  LEN = OCTET_LENGTH(MSG);
  -- The message, a 0x80 byte, zeros, and the bit length in the last 8 bytes.
  TOTAL = ((LEN + 8) / 64 + 1) * 64;
  BLK = 0;
  WHILE (BLK < TOTAL) DO
  BEGIN
    -- Load the block's 16 big-endian words; the window W0..W15 shifts left
    -- so that after 16 loads W0 holds word 0.
    J = 0;
    WHILE (J < 16) DO
    BEGIN
      WORD = 0;
      POS = BLK + J * 4;
      WHILE (POS < BLK + J * 4 + 4) DO
      BEGIN
        IF (POS < LEN) THEN
          BYTEV = ASCII_VAL(SUBSTRING(MSG FROM POS + 1 FOR 1));
        ELSE IF (POS = LEN) THEN
          BYTEV = 128;
        ELSE IF (POS >= TOTAL - 8) THEN
          BYTEV = BIN_AND(BIN_SHR(CAST(LEN AS BIGINT) * 8, (TOTAL - 1 - POS) * 8), 255);
        ELSE
          BYTEV = 0;
        WORD = WORD * 256 + BYTEV;
        POS = POS + 1;
      END
      W0 = W1; W1 = W2; W2 = W3; W3 = W4; W4 = W5; W5 = W6; W6 = W7; W7 = W8;
      W8 = W9; W9 = W10; W10 = W11; W11 = W12; W12 = W13; W13 = W14; W14 = W15;
      W15 = WORD;
      J = J + 1;
    END

    VA = H0; VB = H1; VC = H2; VD = H3; VE = H4; VF = H5; VG = H6; VH = H7;
    T = 0;
    WHILE (T < 64) DO
    BEGIN
      -- T1 = h + S1(e) + ch(e, f, g) + K[t] + W[t]
      X = BIN_XOR(BIN_XOR(
            BIN_OR(BIN_SHR(VE, 6), BIN_AND(BIN_SHL(VE, 26), MASK)),
            BIN_OR(BIN_SHR(VE, 11), BIN_AND(BIN_SHL(VE, 21), MASK))),
            BIN_OR(BIN_SHR(VE, 25), BIN_AND(BIN_SHL(VE, 7), MASK)));
      T1 = VH + X + BIN_XOR(BIN_AND(VE, VF), BIN_AND(BIN_XOR(VE, MASK), VG))
         + DECODE(T,
             0, 1116352408, 1, 1899447441, 2, 3049323471, 3, 3921009573,
             4, 961987163, 5, 1508970993, 6, 2453635748, 7, 2870763221,
             8, 3624381080, 9, 310598401, 10, 607225278, 11, 1426881987,
             12, 1925078388, 13, 2162078206, 14, 2614888103, 15, 3248222580,
             16, 3835390401, 17, 4022224774, 18, 264347078, 19, 604807628,
             20, 770255983, 21, 1249150122, 22, 1555081692, 23, 1996064986,
             24, 2554220882, 25, 2821834349, 26, 2952996808, 27, 3210313671,
             28, 3336571891, 29, 3584528711, 30, 113926993, 31, 338241895,
             32, 666307205, 33, 773529912, 34, 1294757372, 35, 1396182291,
             36, 1695183700, 37, 1986661051, 38, 2177026350, 39, 2456956037,
             40, 2730485921, 41, 2820302411, 42, 3259730800, 43, 3345764771,
             44, 3516065817, 45, 3600352804, 46, 4094571909, 47, 275423344,
             48, 430227734, 49, 506948616, 50, 659060556, 51, 883997877,
             52, 958139571, 53, 1322822218, 54, 1537002063, 55, 1747873779,
             56, 1955562222, 57, 2024104815, 58, 2227730452, 59, 2361852424,
             60, 2428436474, 61, 2756734187, 62, 3204031479, 63, 3329325298)
         + W0;
      T1 = BIN_AND(T1, MASK);
      -- T2 = S0(a) + maj(a, b, c)
      X = BIN_XOR(BIN_XOR(
            BIN_OR(BIN_SHR(VA, 2), BIN_AND(BIN_SHL(VA, 30), MASK)),
            BIN_OR(BIN_SHR(VA, 13), BIN_AND(BIN_SHL(VA, 19), MASK))),
            BIN_OR(BIN_SHR(VA, 22), BIN_AND(BIN_SHL(VA, 10), MASK)));
      T2 = BIN_AND(X + BIN_XOR(BIN_XOR(BIN_AND(VA, VB), BIN_AND(VA, VC)), BIN_AND(VB, VC)), MASK);
      VH = VG; VG = VF; VF = VE;
      VE = BIN_AND(VD + T1, MASK);
      VD = VC; VC = VB; VB = VA;
      VA = BIN_AND(T1 + T2, MASK);

      -- Next schedule word: W[t+16] = s1(W[t+14]) + W[t+9] + s0(W[t+1]) + W[t].
      NW = BIN_XOR(BIN_XOR(
             BIN_OR(BIN_SHR(W14, 17), BIN_AND(BIN_SHL(W14, 15), MASK)),
             BIN_OR(BIN_SHR(W14, 19), BIN_AND(BIN_SHL(W14, 13), MASK))),
             BIN_SHR(W14, 10))
         + W9
         + BIN_XOR(BIN_XOR(
             BIN_OR(BIN_SHR(W1, 7), BIN_AND(BIN_SHL(W1, 25), MASK)),
             BIN_OR(BIN_SHR(W1, 18), BIN_AND(BIN_SHL(W1, 14), MASK))),
             BIN_SHR(W1, 3))
         + W0;
      W0 = W1; W1 = W2; W2 = W3; W3 = W4; W4 = W5; W5 = W6; W6 = W7; W7 = W8;
      W8 = W9; W9 = W10; W10 = W11; W11 = W12; W12 = W13; W13 = W14; W14 = W15;
      W15 = BIN_AND(NW, MASK);
      T = T + 1;
    END

    H0 = BIN_AND(H0 + VA, MASK); H1 = BIN_AND(H1 + VB, MASK);
    H2 = BIN_AND(H2 + VC, MASK); H3 = BIN_AND(H3 + VD, MASK);
    H4 = BIN_AND(H4 + VE, MASK); H5 = BIN_AND(H5 + VF, MASK);
    H6 = BIN_AND(H6 + VG, MASK); H7 = BIN_AND(H7 + VH, MASK);
    BLK = BLK + 64;
  END

  DIGEST = '';
  J = 0;
  WHILE (J < 8) DO
  BEGIN
    WORD = DECODE(J, 0, H0, 1, H1, 2, H2, 3, H3, 4, H4, 5, H5, 6, H6, 7, H7);
    POS = 28;
    WHILE (POS >= 0) DO
    BEGIN
      DIGEST = DIGEST || SUBSTRING(HEXDIGITS FROM BIN_AND(BIN_SHR(WORD, POS), 15) + 1 FOR 1);
      POS = POS - 4;
    END
    J = J + 1;
  END
  SUSPEND;
END^

-- Sets an operator's password: stores a fresh random salt and the SHA-256
-- of salt and password. Returns nothing; an unknown operator changes no row.
CREATE PROCEDURE SETOPERATORPASSWORD (GROUPID INTEGER, OPCODE INTEGER, PASWORD VARCHAR(16))
AS
  DECLARE SALT VARCHAR(36);
  DECLARE DIGEST VARCHAR(64);
BEGIN
  SALT = LOWER(UUID_TO_CHAR(GEN_UUID()));
  SELECT DIGEST FROM SHA256_HEX(CAST(:SALT || COALESCE(:PASWORD, '') AS VARCHAR(512) CHARACTER SET OCTETS))
    INTO :DIGEST;
  UPDATE OPERATOR SET PASWORD = :SALT || '$' || :DIGEST
    WHERE GROUPID = :GROUPID AND OPCODE = :OPCODE;
END^

-- Logon check. Returns one row:
--   NUM = -1  no such operator in the group, or a wrong password
--             (the two are not told apart);
--   NUM = -3  the operator is logged on from another computer;
--   NUM =  0  logged on; a new LOGONUSERLIST row was written;
--   NUM =  1  logged on again from the same computer; its row was renewed.
-- LOGINCODE is the operator's code within the group and JOBLEVEL its job
-- level when NUM is 0 or 1; both are 0 otherwise.
CREATE PROCEDURE LOGONUSERTEST (PCNAME VARCHAR(255), GROUPID INTEGER, OPCODE INTEGER,
                                APPVERSION INTEGER, PASWORD VARCHAR(16))
RETURNS (NUM INTEGER, LOGINCODE INTEGER, JOBLEVEL INTEGER)
AS
  DECLARE STORED VARCHAR(128);
  DECLARE LEVELOFOP INTEGER;
  DECLARE SALTLEN INTEGER;
  DECLARE DIGEST VARCHAR(64);
  DECLARE FULLCODE INTEGER;
  DECLARE HOLDER VARCHAR(255);
BEGIN
  NUM = -1;
  LOGINCODE = 0;
  JOBLEVEL = 0;
  SELECT PASWORD, JOBLEVEL FROM OPERATOR
    WHERE GROUPID = :GROUPID AND OPCODE = :OPCODE
    INTO :STORED, :LEVELOFOP;
  IF (ROW_COUNT = 0 OR STORED IS NULL) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SALTLEN = POSITION('$' IN STORED) - 1;
  IF (SALTLEN < 1) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT DIGEST FROM SHA256_HEX(CAST(SUBSTRING(:STORED FROM 1 FOR :SALTLEN) || COALESCE(:PASWORD, '')
                                     AS VARCHAR(512) CHARACTER SET OCTETS))
    INTO :DIGEST;
  IF (DIGEST IS DISTINCT FROM SUBSTRING(STORED FROM SALTLEN + 2)) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  FULLCODE = GROUPID * 10000 + OPCODE;
  SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE = :FULLCODE INTO :HOLDER;
  IF (ROW_COUNT > 0) THEN
  BEGIN
    IF (HOLDER IS DISTINCT FROM PCNAME) THEN
    BEGIN
      NUM = -3;
      SUSPEND;
      EXIT;
    END
    UPDATE LOGONUSERLIST SET APPVERSION = :APPVERSION, LOGONTIME = CURRENT_TIMESTAMP
      WHERE OPCODE = :FULLCODE;
    NUM = 1;
  END
  ELSE
  BEGIN
    -- Two computers logging on at the same moment: the one that loses the
    -- race is told that the operator is already logged on.
    BEGIN
      INSERT INTO LOGONUSERLIST (OPCODE, GROUPID, PCNAME, APPVERSION, LOGONTIME)
        VALUES (:FULLCODE, :GROUPID, :PCNAME, :APPVERSION, CURRENT_TIMESTAMP);
      NUM = 0;
      WHEN GDSCODE unique_key_violation DO NUM = -3;
    END
    IF (NUM = -3) THEN
    BEGIN
      SUSPEND;
      EXIT;
    END
  END
  LOGINCODE = OPCODE;
  JOBLEVEL = LEVELOFOP;
  SUSPEND;
END^

-- Event log entry (executable procedure).
CREATE PROCEDURE SP_SETEVENT (EVENTNO INTEGER, OPCODE INTEGER, TXT VARCHAR(255))
AS
BEGIN
  INSERT INTO EVENTLOG (EVENTNO, OPCODE, TXT) VALUES (:EVENTNO, :OPCODE, :TXT);
END^

-- The short (8.3) form of a file name on the server. The servers this schema
-- runs on have no short names: a name is its own short form.
CREATE PROCEDURE LONGTOSHORTFILENAME (LONGNAME VARCHAR(255))
RETURNS (SHORTNAME VARCHAR(255))
AS
BEGIN
  SHORTNAME = LONGNAME;
  SUSPEND;
END^

-- Server-side file operations ("FEXIST", "FCOPY", "FDEL") and folder tests
-- ("DEXIST", "MKDIR", "RMDIR"). Firebird 3 PSQL cannot reach the file system;
-- rather than answer a false "no" (which would make existing datasets look
-- missing) both procedures fail with E_NO_SERVER_FILE_ACCESS, so that a
-- caller reports the operation as failed.
CREATE PROCEDURE FILEOPERATION (MODE VARCHAR(10), FILEPATH1 VARCHAR(255), FILEPATH2 VARCHAR(255))
RETURNS (WBOOL SMALLINT)
AS
BEGIN
  WBOOL = 0;
  EXCEPTION E_NO_SERVER_FILE_ACCESS;
  SUSPEND;
END^

CREATE PROCEDURE DIRECTORYTEST (MODE VARCHAR(10), FILEPATH1 VARCHAR(255))
RETURNS (WBOOL SMALLINT)
AS
BEGIN
  WBOOL = 0;
  EXCEPTION E_NO_SERVER_FILE_ACCESS;
  SUSPEND;
END^

SET TERM ; ^
