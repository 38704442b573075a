# CMake generated Testfile for 
# Source directory: /work/main/tests
# Build directory: /work/main/build/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/tests/test_db_AppInfoTest[1]_include.cmake")
include("/work/main/build/tests/test_db_CurrencyTest[1]_include.cmake")
include("/work/main/build/tests/test_db_DateTextTest[1]_include.cmake")
include("/work/main/build/tests/test_db_DateUtilTest[1]_include.cmake")
include("/work/main/build/tests/test_db_GengoTest[1]_include.cmake")
include("/work/main/build/tests/test_db_IniHelpersTest[1]_include.cmake")
include("/work/main/build/tests/test_db_IscErrorTextTest[1]_include.cmake")
include("/work/main/build/tests/test_db_MessageServiceTest[1]_include.cmake")
include("/work/main/build/tests/test_db_ProductConstantsTest[1]_include.cmake")
include("/work/main/build/tests/test_db_SjisTextTest[1]_include.cmake")
include("/work/main/build/tests/test_export_XMLSaveDocTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_Cp932Test[1]_include.cmake")
include("/work/main/build/tests/test_platform_HostInfoTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_IniFileTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_InstanceLockTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_PrivateTempTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_ProductRegistryTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_RemotePathTest[1]_include.cmake")
include("/work/main/build/tests/test_platform_SpecialFoldersTest[1]_include.cmake")
