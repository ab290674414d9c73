#ifndef TESTMETHODLOOKUP_H
#define TESTMETHODLOOKUP_H

#include "archivecommand.h"
#include "resultsettings.h"
#include "testmethod.h"
#include "testrecord.h"

class TestArchive;

// The method a stored test's results are computed with, for the tool's
// commands: the version the test ran under, or, for a test without one, the
// working directory's "results.ini" as a method (so a bench without methods
// keeps its results).
namespace TestMethodLookup {

ResultSettings resultSettings(const ArchiveCommandContext &context);
// False, said on err, when the test names a version the archive cannot give.
bool methodOf(ArchiveCommandContext &context, TestArchive &archive, const TestInfo &info,
              TestMethod *method);
// The same through a connection of its own.
bool methodOf(ArchiveCommandContext &context, const TestInfo &info, TestMethod *method);

}

#endif
