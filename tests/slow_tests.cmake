# The discovered tests that take longer than six seconds in a whole sanitizer run on the
# development machine (./test.sh, a test on every core), with about ten times that as their
# timeout; every other discovered test has its suite's. ctest reads this after discovering the
# tests of a folder; a name that is not in the folder is passed over.
set_tests_properties(FormatDecimals.MatchesTheExactExpansionRoundedHalfAwayFromZero
                     CrashConsistency.KilledAtEachWriteSyncAndRenameTheFileIsTheOldOrTheNew
                     PROPERTIES TIMEOUT 600)
set_tests_properties(CrashConsistency.KilledAtRandomMomentsTheFileKeepsEverySavedCard
                     PROPERTIES TIMEOUT 500)
set_tests_properties(DateMaker.GivesMakeDatesRuleForEveryPatternAndNumber PROPERTIES TIMEOUT 420)
set_tests_properties(FileSharingTest.TwoNewOnOneNameMakeOnePortfolio PROPERTIES TIMEOUT 360)
set_tests_properties(FileSharingTest.ReadersShareTheFileWithEachOtherAndWithTheWindow
                     PROPERTIES TIMEOUT 150)
set_tests_properties(DateMaker.EveryDayOfTheCalendarEdgesUnderTheThreeOrders
                     FileSharingTest.RemovalsOnSiblingFilesAtOnceKeepBothAndTouchNothingBeside
                     CodePoints.ClassesAgreeWithQtsCharacterData PROPERTIES TIMEOUT 100)
