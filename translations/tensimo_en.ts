<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AccountRole</name>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Supervisor</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
</context>
<context>
    <name>AccountStore</name>
    <message>
        <source>A password has at least %1 characters.</source>
        <translation>A password has at least %1 characters.</translation>
    </message>
    <message>
        <source>A password has at most %1 characters.</source>
        <translation>A password has at most %1 characters.</translation>
    </message>
    <message>
        <source>A user name has 1 to 64 letters, digits, dots, dashes or underscores.</source>
        <translation>A user name has 1 to 64 letters, digits, dots, dashes or underscores.</translation>
    </message>
    <message>
        <source>The password cannot be hashed.</source>
        <translation>The password cannot be hashed.</translation>
    </message>
    <message>
        <source>There is already an account &quot;%1&quot;.</source>
        <translation>There is already an account &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The first account must be an administrator&apos;s.</source>
        <translation>The first account must be an administrator&apos;s.</translation>
    </message>
    <message>
        <source>There is no account &quot;%1&quot;.</source>
        <translation>There is no account &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The last active administrator cannot be changed so.</source>
        <translation>The last active administrator cannot be changed so.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>The user name or the password is wrong.</translation>
    </message>
    <message>
        <source>Too many failed attempts: the account is locked for %1 s more.</source>
        <translation>Too many failed attempts: the account is locked for %1 s more.</translation>
    </message>
    <message>
        <source>Too many failed attempts: the account is locked for %1 s.</source>
        <translation>Too many failed attempts: the account is locked for %1 s.</translation>
    </message>
</context>
<context>
    <name>AccountsDialog</name>
    <message>
        <source>Change role...</source>
        <translation>Change role...</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Deactivate</translation>
    </message>
    <message>
        <source>Set password...</source>
        <translation>Set password...</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Locked until (UTC)</source>
        <translation>Locked until (UTC)</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Reading...</translation>
    </message>
    <message>
        <source>The accounts cannot be read: %1</source>
        <translation>The accounts cannot be read: %1</translation>
    </message>
    <message>
        <source>active</source>
        <translation>active</translation>
    </message>
    <message>
        <source>inactive</source>
        <translation>inactive</translation>
    </message>
    <message>
        <source>%1 accounts</source>
        <translation>%1 accounts</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>Change role</source>
        <translation>Change role</translation>
    </message>
    <message>
        <source>Role of %1:</source>
        <translation>Role of %1:</translation>
    </message>
    <message>
        <source>New password of %1</source>
        <translation>New password of %1</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>The password again:</source>
        <translation>The password again:</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>The passwords do not match.</translation>
    </message>
</context>
<context>
    <name>AccountsMenu</name>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>Switch user...</source>
        <translation>Switch user...</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Create first administrator...</source>
        <translation>Create first administrator...</translation>
    </message>
    <message>
        <source>New account...</source>
        <translation>New account...</translation>
    </message>
    <message>
        <source>Change role...</source>
        <translation>Change role...</translation>
    </message>
    <message>
        <source>Deactivate account...</source>
        <translation>Deactivate account...</translation>
    </message>
    <message>
        <source>Audit trail...</source>
        <translation>Audit trail...</translation>
    </message>
    <message>
        <source>This bench has accounts: log in to work at it.</source>
        <translation>This bench has accounts: log in to work at it.</translation>
    </message>
    <message>
        <source>Not permitted</source>
        <translation>Not permitted</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) may not do this.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Log in first.</translation>
    </message>
    <message>
        <source>Reason for the change</source>
        <translation>Reason for the change</translation>
    </message>
    <message>
        <source>Why does %1 change from %2 to %3?</source>
        <translation>Why does %1 change from %2 to %3?</translation>
    </message>
    <message>
        <source>Log in as another user.</source>
        <translation>Log in as another user.</translation>
    </message>
    <message>
        <source>The bench is locked; the recording goes on. Log in to work at it.</source>
        <translation>The bench is locked; the recording goes on. Log in to work at it.</translation>
    </message>
    <message>
        <source>First administrator</source>
        <translation>First administrator</translation>
    </message>
    <message>
        <source>New account</source>
        <translation>New account</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>Full name:</source>
        <translation>Full name:</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Role:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>The password again:</source>
        <translation>The password again:</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <source>Change role</source>
        <translation>Change role</translation>
    </message>
    <message>
        <source>Deactivate account</source>
        <translation>Deactivate account</translation>
    </message>
    <message>
        <source>Change password...</source>
        <translation>Change password...</translation>
    </message>
    <message>
        <source>Account list...</source>
        <translation>Account list...</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>Your password now:</source>
        <translation>Your password now:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>Your password is changed.</source>
        <translation>Your password is changed.</translation>
    </message>
</context>
<context>
    <name>ArchiveConfig</name>
    <message>
        <source>&quot;%1&quot; cannot be read.</source>
        <translation>&quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the value of &quot;%2&quot; is not valid.</source>
        <translation>&quot;%1&quot;: the value of &quot;%2&quot; is not valid.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must not hold the password: name a password file (passfile) or a libpq service instead.</source>
        <translation>&quot;%1&quot; must not hold the password: name a password file (passfile) or a libpq service instead.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: unknown key &quot;%2&quot;.</source>
        <translation>&quot;%1&quot;: unknown key &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names a server but not its host, database and user (or a libpq service).</source>
        <translation>&quot;%1&quot; names a server but not its host, database and user (or a libpq service).</translation>
    </message>
</context>
<context>
    <name>ArchiveService</name>
    <message>
        <source>Test kept in %1</source>
        <translation>Test kept in %1</translation>
    </message>
    <message>
        <source>Server %1 not reachable: test kept in %2 (%3 rows waiting)</source>
        <translation>Server %1 not reachable: test kept in %2 (%3 rows waiting)</translation>
    </message>
    <message>
        <source>Test kept on server %1</source>
        <translation>Test kept on server %1</translation>
    </message>
    <message>
        <source>The archive &quot;%1&quot; cannot be opened</source>
        <translation>The archive &quot;%1&quot; cannot be opened</translation>
    </message>
    <message>
        <source>Connecting to server %1: test kept in %2</source>
        <translation>Connecting to server %1: test kept in %2</translation>
    </message>
    <message>
        <source>Server %1 has not answered since %2: test kept in %3 (%4 rows waiting)</source>
        <translation>Server %1 has not answered since %2: test kept in %3 (%4 rows waiting)</translation>
    </message>
    <message>
        <source>Sending to server %1: test kept in %2 (%3 rows waiting)</source>
        <translation>Sending to server %1: test kept in %2 (%3 rows waiting)</translation>
    </message>
    <message>
        <source>Server %1: %2: test kept in %3 (%4 rows waiting)</source>
        <translation>Server %1: %2: test kept in %3 (%4 rows waiting)</translation>
    </message>
    <message>
        <source>Server %1 cannot take the tests (%2): test kept in %3 (%4 rows waiting)</source>
        <translation>Server %1 cannot take the tests (%2): test kept in %3 (%4 rows waiting)</translation>
    </message>
    <message>
        <source>Test not kept: %1</source>
        <translation>Test not kept: %1</translation>
    </message>
    <message>
        <source>%1 (%2 rows waiting)</source>
        <translation>%1 (%2 rows waiting)</translation>
    </message>
</context>
<context>
    <name>ArchiveUploader</name>
    <message>
        <source>The spool &quot;%1&quot; cannot be opened: %2</source>
        <translation>The spool &quot;%1&quot; cannot be opened: %2</translation>
    </message>
    <message>
        <source>The spool cannot be read: %1</source>
        <translation>The spool cannot be read: %1</translation>
    </message>
    <message>
        <source>The server %1 cannot take the tests: %2</source>
        <translation>The server %1 cannot take the tests: %2</translation>
    </message>
    <message>
        <source>password file &quot;%1&quot; (passfile in %2) cannot be read</source>
        <translation>password file &quot;%1&quot; (passfile in %2) cannot be read</translation>
    </message>
    <message>
        <source>log-in refused, check the password in &quot;%1&quot; (passfile in %2)</source>
        <translation>log-in refused, check the password in &quot;%1&quot; (passfile in %2)</translation>
    </message>
    <message>
        <source>log-in refused, check the service &quot;%1&quot; in %2</source>
        <translation>log-in refused, check the service &quot;%1&quot; in %2</translation>
    </message>
    <message>
        <source>log-in of &quot;%1&quot; refused, check the user in %2</source>
        <translation>log-in of &quot;%1&quot; refused, check the user in %2</translation>
    </message>
</context>
<context>
    <name>ArchiveWriter</name>
    <message>
        <source>Tests that could not be written to &quot;%1&quot; are lost (%2 rows): %3</source>
        <translation>Tests that could not be written to &quot;%1&quot; are lost (%2 rows): %3</translation>
    </message>
    <message>
        <source>The archive &quot;%1&quot; cannot be opened: %2</source>
        <translation>The archive &quot;%1&quot; cannot be opened: %2</translation>
    </message>
    <message>
        <source>The test cannot be stored in &quot;%1&quot;: %2</source>
        <translation>The test cannot be stored in &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Rows cannot be written to &quot;%1&quot;: %2</source>
        <translation>Rows cannot be written to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>A calibration change cannot be stored: %1</source>
        <translation>A calibration change cannot be stored: %1</translation>
    </message>
    <message>
        <source>The specimen cannot be stored: %1</source>
        <translation>The specimen cannot be stored: %1</translation>
    </message>
    <message>
        <source>The test cannot be closed: %1</source>
        <translation>The test cannot be closed: %1</translation>
    </message>
    <message>
        <source>The results cannot be stored: %1</source>
        <translation>The results cannot be stored: %1</translation>
    </message>
    <message>
        <source>Rows from row %1 on were given again and are left out.</source>
        <translation>Rows from row %1 on were given again and are left out.</translation>
    </message>
    <message>
        <source>An audit entry cannot be stored: %1</source>
        <translation>An audit entry cannot be stored: %1</translation>
    </message>
</context>
<context>
    <name>AuditDialog</name>
    <message>
        <source>Audit trail</source>
        <translation>Audit trail</translation>
    </message>
    <message>
        <source>All objects</source>
        <translation>All objects</translation>
    </message>
    <message>
        <source>any</source>
        <translation>any</translation>
    </message>
    <message>
        <source>anyone</source>
        <translation>anyone</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Time (UTC)</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Old value</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>New value</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Export csv...</source>
        <translation>Export csv...</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Reading...</translation>
    </message>
    <message>
        <source>The audit trail cannot be read: %1</source>
        <translation>The audit trail cannot be read: %1</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 entries</translation>
    </message>
    <message>
        <source>Export the audit trail</source>
        <translation>Export the audit trail</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>audit trail</source>
        <translation>audit trail</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>&quot;%1&quot; cannot be written: %2</translation>
    </message>
</context>
<context>
    <name>AuditTrail</name>
    <message>
        <source>The audit trail has no head.</source>
        <translation>The audit trail has no head.</translation>
    </message>
    <message>
        <source>Entry %1 is missing.</source>
        <translation>Entry %1 is missing.</translation>
    </message>
    <message>
        <source>Entry %1 does not follow the entry before it.</source>
        <translation>Entry %1 does not follow the entry before it.</translation>
    </message>
    <message>
        <source>Entry %1 does not match its hash: it was changed.</source>
        <translation>Entry %1 does not match its hash: it was changed.</translation>
    </message>
    <message>
        <source>The trail&apos;s head does not name entry %1 as the last.</source>
        <translation>The trail&apos;s head does not name entry %1 as the last.</translation>
    </message>
</context>
<context>
    <name>BenchSession</name>
    <message>
        <source>The calibration constant %1 in settings.ini is %2, which no conversion can use, so no test is recorded. Correct it in the option manager.</source>
        <translation>The calibration constant %1 in settings.ini is %2, which no conversion can use, so no test is recorded. Correct it in the option manager.</translation>
    </message>
</context>
<context>
    <name>CalibrationConstants</name>
    <message>
        <source>Built-in force multiplier [N/count, times the slope factor]</source>
        <translation>Built-in force multiplier [N/count, times the slope factor]</translation>
    </message>
    <message>
        <source>External force multiplier [N/count]</source>
        <translation>External force multiplier [N/count]</translation>
    </message>
    <message>
        <source>Slope factor of the built-in force [no unit]</source>
        <translation>Slope factor of the built-in force [no unit]</translation>
    </message>
    <message>
        <source>Offset of the built-in force [N]</source>
        <translation>Offset of the built-in force [N]</translation>
    </message>
    <message>
        <source>Zero point of the built-in force sensor [counts, used by no conversion]</source>
        <translation>Zero point of the built-in force sensor [counts, used by no conversion]</translation>
    </message>
    <message>
        <source>Zero point of the stretch sensor [counts]</source>
        <translation>Zero point of the stretch sensor [counts]</translation>
    </message>
    <message>
        <source>Zero point of the external force sensor [counts, negated]</source>
        <translation>Zero point of the external force sensor [counts, negated]</translation>
    </message>
</context>
<context>
    <name>CurvePlot</name>
    <message>
        <source>Strain [%]</source>
        <translation>Strain [%]</translation>
    </message>
    <message>
        <source>Extension [mm]</source>
        <translation>Extension [mm]</translation>
    </message>
    <message>
        <source>Stress [MPa]</source>
        <translation>Stress [MPa]</translation>
    </message>
    <message>
        <source>Force [N]</source>
        <translation>Force [N]</translation>
    </message>
</context>
<context>
    <name>InstallationSettings</name>
    <message>
        <source>&quot;%1&quot; is a symbolic link; it is not trusted. Put the file itself in its place.</source>
        <translation>&quot;%1&quot; is a symbolic link; it is not trusted. Put the file itself in its place.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can be written by others than its owner; it is not trusted. Check it and make it writable by its owner only (chmod 600).</source>
        <translation>&quot;%1&quot; can be written by others than its owner; it is not trusted. Check it and make it writable by its owner only (chmod 600).</translation>
    </message>
    <message>
        <source>%1 is &quot;%2&quot;; it must be a whole number from %3 to %4.</source>
        <translation>%1 is &quot;%2&quot;; it must be a whole number from %3 to %4.</translation>
    </message>
    <message>
        <source>%1 must be %2 hex digits.</source>
        <translation>%1 must be %2 hex digits.</translation>
    </message>
    <message>
        <source>%1 must be at least %2 hex digits.</source>
        <translation>%1 must be at least %2 hex digits.</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Log in</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>The accounts cannot be read: %1</source>
        <translation>The accounts cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tests that the archive could not take yet wait in memory (%1 rows):
%2

They are lost if the program ends now; once the archive takes them again they are written on their own.</source>
        <translation>Tests that the archive could not take yet wait in memory (%1 rows):
%2

They are lost if the program ends now; once the archive takes them again they are written on their own.</translation>
    </message>
    <message>
        <source>Exit anyway?</source>
        <translation>Exit anyway?</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not used: %2
Tests are kept in %3 on this bench only.</source>
        <translation>&quot;%1&quot; is not used: %2
Tests are kept in %3 on this bench only.</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
    <message>
        <source>Start graph</source>
        <translation>Start graph</translation>
    </message>
    <message>
        <source>Autozoom</source>
        <translation>Autozoom</translation>
    </message>
    <message>
        <source>Ext Force
sensor</source>
        <translation>Ext Force
sensor</translation>
    </message>
    <message>
        <source>X-axis = time</source>
        <translation>X-axis = time</translation>
    </message>
    <message>
        <source>Include stretch
curve</source>
        <translation>Include stretch
curve</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>Tension</translation>
    </message>
    <message>
        <source>Made by the
Tensimo developers</source>
        <translation>Made by the
Tensimo developers</translation>
    </message>
    <message>
        <source>Clear data</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Current Force</source>
        <translation>Current Force</translation>
    </message>
    <message>
        <source>Max Force</source>
        <translation>Max Force</translation>
    </message>
    <message>
        <source>Current Stretch</source>
        <translation>Current Stretch</translation>
    </message>
    <message>
        <source>Live, not recorded</source>
        <translation>Live, not recorded</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Addons</source>
        <translation>Addons</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>External force sensor calibration</source>
        <translation>External force sensor calibration</translation>
    </message>
    <message>
        <source>Sensor test</source>
        <translation>Sensor test</translation>
    </message>
    <message>
        <source>Export graph</source>
        <translation>Export graph</translation>
    </message>
    <message>
        <source>Export data</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Set stretchsensor zeropoint</source>
        <translation>Set stretchsensor zeropoint</translation>
    </message>
    <message>
        <source>Tensimo</source>
        <translation>Tensimo</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Tensimo, the operator&apos;s program of the tensile testing bench.
Made by the Tensimo developers.

Version: %1 
</source>
        <translation>Tensimo, the operator&apos;s program of the tensile testing bench.
Made by the Tensimo developers.

Version: %1 
</translation>
    </message>
    <message>
        <source>Stop Graph</source>
        <translation>Stop Graph</translation>
    </message>
    <message>
        <source>Start Graph</source>
        <translation>Start Graph</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>*.png;;*.jpeg</source>
        <translation>*.png;;*.jpeg</translation>
    </message>
    <message>
        <source>The graph could not be saved as &quot;%1&quot;: %2</source>
        <translation>The graph could not be saved as &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Force</source>
        <translation>Force</translation>
    </message>
    <message>
        <source>ForceExt</source>
        <translation>ForceExt</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>Stretch[mm]</source>
        <translation>Stretch[mm]</translation>
    </message>
    <message>
        <source>Force[N]</source>
        <translation>Force[N]</translation>
    </message>
    <message>
        <source>Time[s]</source>
        <translation>Time[s]</translation>
    </message>
    <message>
        <source>Clear data?</source>
        <translation>Clear data?</translation>
    </message>
    <message>
        <source>Do you really want to clear all data?</source>
        <translation>Do you really want to clear all data?</translation>
    </message>
    <message>
        <source>Tension[MPa]</source>
        <translation>Tension[MPa]</translation>
    </message>
    <message>
        <source>Current tension</source>
        <translation>Current tension</translation>
    </message>
    <message>
        <source>Max tension</source>
        <translation>Max tension</translation>
    </message>
    <message>
        <source>MPa</source>
        <translation>MPa</translation>
    </message>
    <message>
        <source>Diameter of the body</source>
        <translation>Diameter of the body</translation>
    </message>
    <message>
        <source>Insert diameter of the body in millimeters:</source>
        <translation>Insert diameter of the body in millimeters:</translation>
    </message>
    <message>
        <source>Current force</source>
        <translation>Current force</translation>
    </message>
    <message>
        <source>Max force</source>
        <translation>Max force</translation>
    </message>
    <message>
        <source>Specimen...</source>
        <translation>Specimen...</translation>
    </message>
    <message>
        <source>Tests...</source>
        <translation>Tests...</translation>
    </message>
    <message>
        <source>Export test (all channels)</source>
        <translation>Export test (all channels)</translation>
    </message>
    <message>
        <source>The PLC has not answered.
%1
Its address is set in &quot;%2&quot;.</source>
        <translation>The PLC has not answered.
%1
Its address is set in &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The test will not be kept.
%1
The archive is set in &quot;%2&quot;.</source>
        <translation>The test will not be kept.
%1
The archive is set in &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Record anyway?</source>
        <translation>Record anyway?</translation>
    </message>
    <message>
        <source>Series...</source>
        <translation>Series...</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot;</source>
        <translation>Saved &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 rows</translation>
    </message>
    <message>
        <source>Methods...</source>
        <translation>Methods...</translation>
    </message>
</context>
<context>
    <name>MethodForm</name>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Evaluation</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Reported</source>
        <translation>Reported</translation>
    </message>
    <message>
        <source>Rounded to</source>
        <translation>Rounded to</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Results and limits</source>
        <translation>Results and limits</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Method label</source>
        <translation>Method label</translation>
    </message>
    <message>
        <source>Specimens a series needs</source>
        <translation>Specimens a series needs</translation>
    </message>
    <message>
        <source>Speed in the elastic range</source>
        <translation>Speed in the elastic range</translation>
    </message>
    <message>
        <source>Speed on to Fm</source>
        <translation>Speed on to Fm</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Rectangular</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>Tube</translation>
    </message>
    <message>
        <source>fixed L0</source>
        <translation>fixed L0</translation>
    </message>
    <message>
        <source>The operator enters the measured dimensions of each specimen before &quot;Start graph&quot;</source>
        <translation>The operator enters the measured dimensions of each specimen before &quot;Start graph&quot;</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Outer diameter</source>
        <translation>Outer diameter</translation>
    </message>
    <message>
        <source>Wall thickness</source>
        <translation>Wall thickness</translation>
    </message>
    <message>
        <source>Gauge length</source>
        <translation>Gauge length</translation>
    </message>
    <message>
        <source>Parallel length</source>
        <translation>Parallel length</translation>
    </message>
    <message>
        <source>found from the curve</source>
        <translation>found from the curve</translation>
    </message>
    <message>
        <source> % of Fm</source>
        <translation> % of Fm</translation>
    </message>
    <message>
        <source>Stop the graph at the break</source>
        <translation>Stop the graph at the break</translation>
    </message>
    <message>
        <source>Proof strength offset</source>
        <translation>Proof strength offset</translation>
    </message>
    <message>
        <source>Elastic range for E</source>
        <translation>Elastic range for E</translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Break: the force falls by</source>
        <translation>Break: the force falls by</translation>
    </message>
    <message>
        <source>once it has passed</source>
        <translation>once it has passed</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Lab</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>The elastic range for E needs a lower bound below its upper one.</source>
        <translation>The elastic range for E needs a lower bound below its upper one.</translation>
    </message>
    <message>
        <source>The rounding of %1 is not a step of 0 or more.</source>
        <translation>The rounding of %1 is not a step of 0 or more.</translation>
    </message>
    <message>
        <source>A limit of %1 is not a number.</source>
        <translation>A limit of %1 is not a number.</translation>
    </message>
    <message>
        <source>The minimum of %1 is above its maximum.</source>
        <translation>The minimum of %1 is above its maximum.</translation>
    </message>
</context>
<context>
    <name>MethodsDialog</name>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>New from this</source>
        <translation>New from this</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>Delete...</source>
        <translation>Delete...</translation>
    </message>
    <message>
        <source>Methods</source>
        <translation>Methods</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>The methods cannot be read: %1</source>
        <translation>The methods cannot be read: %1</translation>
    </message>
    <message>
        <source>%1 (version %2, locked)</source>
        <translation>%1 (version %2, locked)</translation>
    </message>
    <message>
        <source>%1 (version %2)</source>
        <translation>%1 (version %2)</translation>
    </message>
    <message>
        <source>%1 (latest)</source>
        <translation>%1 (latest)</translation>
    </message>
    <message>
        <source>Version %1 cannot be read: %2</source>
        <translation>Version %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>Unlock...</source>
        <translation>Unlock...</translation>
    </message>
    <message>
        <source>%1 (%2) may not change methods: a supervisor or an administrator does.</source>
        <translation>%1 (%2) may not change methods: a supervisor or an administrator does.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Log in first.</translation>
    </message>
    <message>
        <source>The method &quot;%1&quot; is locked: it changes only with the administrator password.</source>
        <translation>The method &quot;%1&quot; is locked: it changes only with the administrator password.</translation>
    </message>
    <message>
        <source>Name the new method, set it up and save it.</source>
        <translation>Name the new method, set it up and save it.</translation>
    </message>
    <message>
        <source>A method needs a name.</source>
        <translation>A method needs a name.</translation>
    </message>
    <message>
        <source>There is a method &quot;%1&quot; already: choose it to change it, or give the new one another name.</source>
        <translation>There is a method &quot;%1&quot; already: choose it to change it, or give the new one another name.</translation>
    </message>
    <message>
        <source>Delete method</source>
        <translation>Delete method</translation>
    </message>
    <message>
        <source>Take the method &quot;%1&quot; out of the list? Tests and series keep the versions they ran under.</source>
        <translation>Take the method &quot;%1&quot; out of the list? Tests and series keep the versions they ran under.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has been saved as version %2 elsewhere meanwhile: it is shown now, make the change on it.</source>
        <translation>&quot;%1&quot; has been saved as version %2 elsewhere meanwhile: it is shown now, make the change on it.</translation>
    </message>
    <message>
        <source>The archive cannot be reached: %1</source>
        <translation>The archive cannot be reached: %1</translation>
    </message>
    <message>
        <source>Nothing changed: version %1 stays.</source>
        <translation>Nothing changed: version %1 stays.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; saved as version %2.</source>
        <translation>&quot;%1&quot; saved as version %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is locked.</source>
        <translation>&quot;%1&quot; is locked.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is unlocked.</source>
        <translation>&quot;%1&quot; is unlocked.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is deleted; its tests keep their versions.</source>
        <translation>&quot;%1&quot; is deleted; its tests keep their versions.</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Import method</source>
        <translation>Import method</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON (*.json)</translation>
    </message>
    <message>
        <source>the file is larger than a method can be</source>
        <translation>the file is larger than a method can be</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be imported: %2</source>
        <translation>&quot;%1&quot; cannot be imported: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; imported over version %2: save it to make it the next version.</source>
        <translation>&quot;%1&quot; imported over version %2: save it to make it the next version.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; imported: save it to add it.</source>
        <translation>&quot;%1&quot; imported: save it to add it.</translation>
    </message>
    <message>
        <source>Export method</source>
        <translation>Export method</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>&quot;%1&quot; cannot be written: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; exported to &quot;%2&quot;.</source>
        <translation>&quot;%1&quot; exported to &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Tallenna muutos</source>
        <translation>Save change</translation>
    </message>
    <message>
        <source>Huom! Voit tallentaa vain aktiivisen
muutoksen kerrallaan</source>
        <translation>Note: only the active change
can be saved, one at a time</translation>
    </message>
    <message>
        <source>Valitse muuttuja</source>
        <translation>Choose a value</translation>
    </message>
    <message>
        <source>Option manager</source>
        <translation>Option manager</translation>
    </message>
</context>
<context>
    <name>PasswordManager</name>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Insert admin password
to access settings:</source>
        <translation>Insert admin password
to access settings:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Wrong password!</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <source>The administrator password cannot be checked: the installation settings in &quot;%1&quot; are not valid.
%2
Set the password again with tensimo-setpassword.</source>
        <translation>The administrator password cannot be checked: the installation settings in &quot;%1&quot; are not valid.
%2
Set the password again with tensimo-setpassword.</translation>
    </message>
    <message>
        <source>Administrator password</source>
        <translation>Administrator password</translation>
    </message>
    <message>
        <source>No administrator password is set on this installation.
Choose one of %1 to %2 characters:</source>
        <translation>No administrator password is set on this installation.
Choose one of %1 to %2 characters:</translation>
    </message>
    <message>
        <source>Type the new password again:</source>
        <translation>Type the new password again:</translation>
    </message>
    <message>
        <source>The two passwords differ. Nothing was set.</source>
        <translation>The two passwords differ. Nothing was set.</translation>
    </message>
    <message>
        <source>The password could not be stored:
%1</source>
        <translation>The password could not be stored:
%1</translation>
    </message>
</context>
<context>
    <name>PasswordSetup</name>
    <message>
        <source>The password must not contain control characters (such as a tab or a NUL byte).</source>
        <translation>The password must not contain control characters (such as a tab or a NUL byte).</translation>
    </message>
    <message>
        <source>The password must not be empty.</source>
        <translation>The password must not be empty.</translation>
    </message>
    <message>
        <source>The password may have at most %1 characters.</source>
        <translation>The password may have at most %1 characters.</translation>
    </message>
    <message>
        <source>The password may only contain ASCII characters (codes below 128).</source>
        <translation>The password may only contain ASCII characters (codes below 128).</translation>
    </message>
    <message>
        <source>The password must have %1 to %2 characters.</source>
        <translation>The password must have %1 to %2 characters.</translation>
    </message>
</context>
<context>
    <name>ResultCalculator</name>
    <message>
        <source>too few rows with both force and stretch (%1, at least %2 needed)</source>
        <translation>too few rows with both force and stretch (%1, at least %2 needed)</translation>
    </message>
    <message>
        <source>no cross-section S0: the specimen&apos;s dimensions are missing</source>
        <translation>no cross-section S0: the specimen&apos;s dimensions are missing</translation>
    </message>
    <message>
        <source>no gauge length L0</source>
        <translation>no gauge length L0</translation>
    </message>
    <message>
        <source>no drop of the force at yielding: the curve yields continuously</source>
        <translation>no drop of the force at yielding: the curve yields continuously</translation>
    </message>
    <message>
        <source>no modulus E: %1</source>
        <translation>no modulus E: %1</translation>
    </message>
    <message>
        <source>the break limits are not valid (%1 % of Fm, %2 N)</source>
        <translation>the break limits are not valid (%1 % of Fm, %2 N)</translation>
    </message>
    <message>
        <source>no break: the force did not fall below %1 % of Fm</source>
        <translation>no break: the force did not fall below %1 % of Fm</translation>
    </message>
    <message>
        <source>no break: the force did not pass the minimum of %1 N</source>
        <translation>no break: the force did not pass the minimum of %1 N</translation>
    </message>
    <message>
        <source>fewer than %1 rows between %2 and %3 MPa in the elastic part</source>
        <translation>fewer than %1 rows between %2 and %3 MPa in the elastic part</translation>
    </message>
    <message>
        <source>no rising elastic line between %1 and %2 MPa</source>
        <translation>no rising elastic line between %1 and %2 MPa</translation>
    </message>
    <message>
        <source>fewer than %1 rows in each half of %2 to %3 MPa in the elastic part</source>
        <translation>fewer than %1 rows in each half of %2 to %3 MPa in the elastic part</translation>
    </message>
    <message>
        <source>no straight elastic part in the curve</source>
        <translation>no straight elastic part in the curve</translation>
    </message>
    <message>
        <source>no proof offset set</source>
        <translation>no proof offset set</translation>
    </message>
    <message>
        <source>the plastic extension does not reach %1 % before Fm</source>
        <translation>the plastic extension does not reach %1 % before Fm</translation>
    </message>
    <message>
        <source>from the corrected origin, %1 mm after the first row</source>
        <translation>from the corrected origin, %1 mm after the first row</translation>
    </message>
    <message>
        <source>the set range of E (%1 to %2 MPa) is no range: E was fitted automatically</source>
        <translation>the set range of E (%1 to %2 MPa) is no range: E was fitted automatically</translation>
    </message>
    <message>
        <source>fitted over %1 stretch counts only: uncertain by about %2 %</source>
        <translation>fitted over %1 stretch counts only: uncertain by about %2 %</translation>
    </message>
    <message>
        <source>computed as %1 %, below zero: reported as 0</source>
        <translation>computed as %1 %, below zero: reported as 0</translation>
    </message>
</context>
<context>
    <name>ResultMarkers</name>
    <message>
        <source>Break %1 N</source>
        <translation>Break %1 N</translation>
    </message>
</context>
<context>
    <name>ResultsDialog</name>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>Settings (results.ini)</source>
        <translation>Settings (results.ini)</translation>
    </message>
    <message>
        <source> % of Fm</source>
        <translation> % of Fm</translation>
    </message>
    <message>
        <source> N</source>
        <translation> N</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>between</source>
        <translation>between</translation>
    </message>
    <message>
        <source> MPa</source>
        <translation> MPa</translation>
    </message>
    <message>
        <source>and</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Stop the recording at the break</source>
        <translation>Stop the recording at the break</translation>
    </message>
    <message>
        <source>the PLC&apos;s address</source>
        <translation>the PLC&apos;s address</translation>
    </message>
    <message>
        <source>Break when the force falls below</source>
        <translation>Break when the force falls below</translation>
    </message>
    <message>
        <source>once it has passed</source>
        <translation>once it has passed</translation>
    </message>
    <message>
        <source>Proof strength offset</source>
        <translation>Proof strength offset</translation>
    </message>
    <message>
        <source>Fit E automatically, or</source>
        <translation>Fit E automatically, or</translation>
    </message>
    <message>
        <source>Laboratory (report header)</source>
        <translation>Laboratory (report header)</translation>
    </message>
    <message>
        <source>Bench (report header)</source>
        <translation>Bench (report header)</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Export report...</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Print report...</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>Specimen %1: %2, L0 = %3</source>
        <translation>Specimen %1: %2, L0 = %3</translation>
    </message>
    <message>
        <source>(no id)</source>
        <translation>(no id)</translation>
    </message>
    <message>
        <source>between %1 and %2 MPa</source>
        <translation>between %1 and %2 MPa</translation>
    </message>
    <message>
        <source>The upper stress bound of E must lie above the lower one.</source>
        <translation>The upper stress bound of E must lie above the lower one.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The settings could not be saved to &quot;%1&quot;.</source>
        <translation>The settings could not be saved to &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>ResultsMenu</name>
    <message>
        <source>Results...</source>
        <translation>Results...</translation>
    </message>
    <message>
        <source>Mark results on the plot</source>
        <translation>Mark results on the plot</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Export report...</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Print report...</translation>
    </message>
    <message>
        <source>Recording: the results follow the test.</source>
        <translation>Recording: the results follow the test.</translation>
    </message>
    <message>
        <source>No test yet.</source>
        <translation>No test yet.</translation>
    </message>
    <message>
        <source>Test %1, recording stopped.</source>
        <translation>Test %1, recording stopped.</translation>
    </message>
    <message>
        <source>Recording stopped.</source>
        <translation>Recording stopped.</translation>
    </message>
    <message>
        <source>Export report</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be saved as &quot;%1&quot;: %2</source>
        <translation>The report could not be saved as &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Print report</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>The report could not be printed: %1</translation>
    </message>
</context>
<context>
    <name>SeriesActions</name>
    <message>
        <source>Methods and series</source>
        <translation>Methods and series</translation>
    </message>
    <message>
        <source>A series needs a method: choose one for the series &quot;%1&quot;.</source>
        <translation>A series needs a method: choose one for the series &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The series &quot;%1&quot; cannot be started: %2</source>
        <translation>The series &quot;%1&quot; cannot be started: %2</translation>
    </message>
</context>
<context>
    <name>SeriesPlot</name>
    <message>
        <source>Strain [%]</source>
        <translation>Strain [%]</translation>
    </message>
    <message>
        <source>Extension [mm]</source>
        <translation>Extension [mm]</translation>
    </message>
    <message>
        <source>Stress [MPa]</source>
        <translation>Stress [MPa]</translation>
    </message>
    <message>
        <source>Force [N]</source>
        <translation>Force [N]</translation>
    </message>
</context>
<context>
    <name>SeriesReport</name>
    <message>
        <source>Series %1</source>
        <translation>Series %1</translation>
    </message>
    <message>
        <source>the report could not be started (is the file or printer writable?)</source>
        <translation>the report could not be started (is the file or printer writable?)</translation>
    </message>
    <message>
        <source>the report could not be finished</source>
        <translation>the report could not be finished</translation>
    </message>
    <message>
        <source>Tensimo %1 · series %2 · report made %3</source>
        <translation>Tensimo %1 · series %2 · report made %3</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Tensile testing laboratory</source>
        <translation>Tensile testing laboratory</translation>
    </message>
    <message>
        <source>Tensile test series report</source>
        <translation>Tensile test series report</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Specimens</source>
        <translation>Specimens</translation>
    </message>
    <message>
        <source>%1 tested, %2 valid</source>
        <translation>%1 tested, %2 valid</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Heat / batch</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Order / customer</translation>
    </message>
    <message>
        <source>Printed</source>
        <translation>Printed</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>Specimens (continued)</source>
        <translation>Specimens (continued)</translation>
    </message>
    <message>
        <source>* No. %1 (%2) is invalid: %3</source>
        <translation>* No. %1 (%2) is invalid: %3</translation>
    </message>
    <message>
        <source>Statistics of the valid specimens</source>
        <translation>Statistics of the valid specimens</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>Series: no limits and no required count set</source>
        <translation>Series: no limits and no required count set</translation>
    </message>
    <message>
        <source>Series: %1</source>
        <translation>Series: %1</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>failed</translation>
    </message>
    <message>
        <source> (%1 valid specimens, %2 required)</source>
        <translation> (%1 valid specimens, %2 required)</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Operator: name, date, signature</source>
        <translation>Operator: name, date, signature</translation>
    </message>
    <message>
        <source>Reviewer: name, date, signature</source>
        <translation>Reviewer: name, date, signature</translation>
    </message>
    <message>
        <source>Electronic signatures</source>
        <translation>Electronic signatures</translation>
    </message>
    <message>
        <source>Not signed.</source>
        <translation>Not signed.</translation>
    </message>
    <message>
        <source>Audit trail of the series and its tests</source>
        <translation>Audit trail of the series and its tests</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Who</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>No. %1 (%2)</source>
        <translation>No. %1 (%2)</translation>
    </message>
    <message>
        <source>series</source>
        <translation>series</translation>
    </message>
    <message>
        <source>Signed electronically: see above</source>
        <translation>Signed electronically: see above</translation>
    </message>
</context>
<context>
    <name>SeriesTable</name>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>valid</source>
        <translation>valid</translation>
    </message>
    <message>
        <source>invalid: %1</source>
        <translation>invalid: %1</translation>
    </message>
    <message>
        <source>recording</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>CV [%]</source>
        <translation>CV [%]</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>fail</translation>
    </message>
</context>
<context>
    <name>SeriesWindow</name>
    <message>
        <source>Open test</source>
        <translation>Open test</translation>
    </message>
    <message>
        <source>Mark invalid...</source>
        <translation>Mark invalid...</translation>
    </message>
    <message>
        <source>Mark valid</source>
        <translation>Mark valid</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Export csv...</source>
        <translation>Export csv...</translation>
    </message>
    <message>
        <source>Series report...</source>
        <translation>Series report...</translation>
    </message>
    <message>
        <source>The series cannot be read: %1</source>
        <translation>The series cannot be read: %1</translation>
    </message>
    <message>
        <source>There is no series yet: start one in the Specimen dialog.</source>
        <translation>There is no series yet: start one in the Specimen dialog.</translation>
    </message>
    <message>
        <source>Method %1, version %2 (%3). %4 of %5 specimens valid. Series: %6</source>
        <translation>Method %1, version %2 (%3). %4 of %5 specimens valid. Series: %6</translation>
    </message>
    <message>
        <source>nothing to judge</source>
        <translation>nothing to judge</translation>
    </message>
    <message>
        <source>The test cannot be opened: %1</source>
        <translation>The test cannot be opened: %1</translation>
    </message>
    <message>
        <source>Mark invalid</source>
        <translation>Mark invalid</translation>
    </message>
    <message>
        <source>Why does the test not count?</source>
        <translation>Why does the test not count?</translation>
    </message>
    <message>
        <source>broke outside the gauge length</source>
        <translation>broke outside the gauge length</translation>
    </message>
    <message>
        <source>The test&apos;s validity cannot be changed: %1</source>
        <translation>The test&apos;s validity cannot be changed: %1</translation>
    </message>
    <message>
        <source>Export series</source>
        <translation>Export series</translation>
    </message>
    <message>
        <source>csv (*.csv)</source>
        <translation>csv (*.csv)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>&quot;%1&quot; cannot be written: %2</translation>
    </message>
    <message>
        <source>Series report</source>
        <translation>Series report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; cannot be written: %2</source>
        <translation>The report &quot;%1&quot; cannot be written: %2</translation>
    </message>
    <message>
        <source>Sign test...</source>
        <translation>Sign test...</translation>
    </message>
    <message>
        <source>Sign series...</source>
        <translation>Sign series...</translation>
    </message>
    <message>
        <source>Not permitted</source>
        <translation>Not permitted</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) may not do this.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Log in first.</translation>
    </message>
    <message>
        <source>The series is not signed.</source>
        <translation>The series is not signed.</translation>
    </message>
    <message>
        <source>The series is released: %1.</source>
        <translation>The series is released: %1.</translation>
    </message>
    <message>
        <source>No. %1 (%2)</source>
        <translation>No. %1 (%2)</translation>
    </message>
    <message>
        <source>Released tests: %1.</source>
        <translation>Released tests: %1.</translation>
    </message>
    <message>
        <source>The change is made, but its audit entry cannot be stored: %1</source>
        <translation>The change is made, but its audit entry cannot be stored: %1</translation>
    </message>
    <message>
        <source>Correct a released test</source>
        <translation>Correct a released test</translation>
    </message>
    <message>
        <source>%1
Why is it corrected? The correction clears the release.</source>
        <translation>%1
Why is it corrected? The correction clears the release.</translation>
    </message>
    <message>
        <source>test %1 (No. %2, %3)</source>
        <translation>test %1 (No. %2, %3)</translation>
    </message>
    <message>
        <source>the series &quot;%1&quot;</source>
        <translation>the series &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Print report...</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Print report</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>The report could not be printed: %1</translation>
    </message>
</context>
<context>
    <name>SignOffText</name>
    <message>
        <source>approved</source>
        <translation>approved</translation>
    </message>
    <message>
        <source>reviewed</source>
        <translation>reviewed</translation>
    </message>
    <message>
        <source>%1 by %2, %3</source>
        <translation>%1 by %2, %3</translation>
    </message>
</context>
<context>
    <name>SignatureDialog</name>
    <message>
        <source>Electronic signature</source>
        <translation>Electronic signature</translation>
    </message>
    <message>
        <source>%1 signs %2. Once signed it is released: a change to it is a correction with a reason, which clears the release.</source>
        <translation>%1 signs %2. Once signed it is released: a change to it is a correction with a reason, which clears the release.</translation>
    </message>
    <message>
        <source>Meaning:</source>
        <translation>Meaning:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>%1 may no longer sign.</source>
        <translation>%1 may no longer sign.</translation>
    </message>
    <message>
        <source>A signature is an account&apos;s: create the first administrator in the Accounts menu.</source>
        <translation>A signature is an account&apos;s: create the first administrator in the Accounts menu.</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) may not do this.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Log in first.</translation>
    </message>
</context>
<context>
    <name>SignatureStore</name>
    <message>
        <source>&quot;%1&quot; is not a meaning of a signature: %2.</source>
        <translation>&quot;%1&quot; is not a meaning of a signature: %2.</translation>
    </message>
    <message>
        <source>Only tests and series are signed.</source>
        <translation>Only tests and series are signed.</translation>
    </message>
    <message>
        <source>%1 is not in the archive.</source>
        <translation>%1 is not in the archive.</translation>
    </message>
    <message>
        <source>%1 is still being recorded: it is signed once it is finished.</source>
        <translation>%1 is still being recorded: it is signed once it is finished.</translation>
    </message>
    <message>
        <source>%1 has signed this as %2 already.</source>
        <translation>%1 has signed this as %2 already.</translation>
    </message>
    <message>
        <source>%1 is released: a change is a correction, with a reason, and clears the release.</source>
        <translation>%1 is released: a change is a correction, with a reason, and clears the release.</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 by %2</translation>
    </message>
    <message>
        <source>The series &quot;%1&quot;</source>
        <translation>The series &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The test %1</source>
        <translation>The test %1</translation>
    </message>
</context>
<context>
    <name>SpecimenDialog</name>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Specimen id</source>
        <translation>Specimen id</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Rectangular</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>Tube</translation>
    </message>
    <message>
        <source>Diameter d0 [mm]</source>
        <translation>Diameter d0 [mm]</translation>
    </message>
    <message>
        <source>Thickness a0 [mm]</source>
        <translation>Thickness a0 [mm]</translation>
    </message>
    <message>
        <source>Width b0 [mm]</source>
        <translation>Width b0 [mm]</translation>
    </message>
    <message>
        <source>Outer diameter [mm]</source>
        <translation>Outer diameter [mm]</translation>
    </message>
    <message>
        <source>Wall [mm]</source>
        <translation>Wall [mm]</translation>
    </message>
    <message>
        <source>Gauge length L0 [mm]</source>
        <translation>Gauge length L0 [mm]</translation>
    </message>
    <message>
        <source>Cross-section S0</source>
        <translation>Cross-section S0</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>the wall is thicker than half the outer diameter</source>
        <translation>the wall is thicker than half the outer diameter</translation>
    </message>
    <message>
        <source>name of the new series, e.g. heat and order</source>
        <translation>name of the new series, e.g. heat and order</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Order / customer</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Heat / batch</translation>
    </message>
    <message>
        <source>Sampling position</source>
        <translation>Sampling position</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Test temperature</source>
        <translation>Test temperature</translation>
    </message>
    <message>
        <source>none (results.ini)</source>
        <translation>none (results.ini)</translation>
    </message>
    <message>
        <source>%1 (version %2)</source>
        <translation>%1 (version %2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>New series…</source>
        <translation>New series…</translation>
    </message>
    <message>
        <source>specimen %1 of the series</source>
        <translation>specimen %1 of the series</translation>
    </message>
    <message>
        <source>Give the new series a name.</source>
        <translation>Give the new series a name.</translation>
    </message>
    <message>
        <source>The method &quot;%1&quot; needs the measured dimensions and L0 of each specimen.</source>
        <translation>The method &quot;%1&quot; needs the measured dimensions and L0 of each specimen.</translation>
    </message>
</context>
<context>
    <name>TestActions</name>
    <message>
        <source>Recover recording?</source>
        <translation>Recover recording?</translation>
    </message>
    <message>
        <source>A recording from %1 with %2 rows was not closed. Open it?</source>
        <translation>A recording from %1 with %2 rows was not closed. Open it?</translation>
    </message>
    <message>
        <source>The recording cannot be read: %1</source>
        <translation>The recording cannot be read: %1</translation>
    </message>
    <message>
        <source>The recording could not be marked recovered: %1</source>
        <translation>The recording could not be marked recovered: %1</translation>
    </message>
    <message>
        <source>Export test (all channels)</source>
        <translation>Export test (all channels)</translation>
    </message>
</context>
<context>
    <name>TestArchive</name>
    <message>
        <source>server %1</source>
        <translation>server %1</translation>
    </message>
    <message>
        <source>The archive is not open.</source>
        <translation>The archive is not open.</translation>
    </message>
    <message>
        <source>There is no test %1.</source>
        <translation>There is no test %1.</translation>
    </message>
</context>
<context>
    <name>TestFileExport</name>
    <message>
        <source>All channels (*.csv)</source>
        <translation>All channels (*.csv)</translation>
    </message>
    <message>
        <source>Tensimo data (*.txt)</source>
        <translation>Tensimo data (*.txt)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>The data could not be written to &quot;%1&quot;: %2</source>
        <translation>The data could not be written to &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TestInfo</name>
    <message>
        <source>recording</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>recovered</source>
        <translation>recovered</translation>
    </message>
</context>
<context>
    <name>TestListModel</name>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Duration [s]</source>
        <translation>Duration [s]</translation>
    </message>
    <message>
        <source>Fm [N]</source>
        <translation>Fm [N]</translation>
    </message>
    <message>
        <source>Rm [MPa]</source>
        <translation>Rm [MPa]</translation>
    </message>
    <message>
        <source>A [%]</source>
        <translation>A [%]</translation>
    </message>
</context>
<context>
    <name>TestPlotWindow</name>
    <message>
        <source>X-axis = time</source>
        <translation>X-axis = time</translation>
    </message>
    <message>
        <source>Stretch[mm]</source>
        <translation>Stretch[mm]</translation>
    </message>
    <message>
        <source>Force[N]</source>
        <translation>Force[N]</translation>
    </message>
    <message>
        <source>%1, external</source>
        <translation>%1, external</translation>
    </message>
    <message>
        <source>Time[s]</source>
        <translation>Time[s]</translation>
    </message>
    <message>
        <source>%1 tests</source>
        <translation>%1 tests</translation>
    </message>
    <message>
        <source>Results...</source>
        <translation>Results...</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Export report...</translation>
    </message>
    <message>
        <source>Export test...</source>
        <translation>Export test...</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>No results: %1</source>
        <translation>No results: %1</translation>
    </message>
    <message>
        <source>Results of test %1</source>
        <translation>Results of test %1</translation>
    </message>
    <message>
        <source>Test %1, %2.</source>
        <translation>Test %1, %2.</translation>
    </message>
    <message>
        <source>Export report</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be saved as &quot;%1&quot;: %2</source>
        <translation>The report could not be saved as &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Report saved as %1</source>
        <translation>Report saved as %1</translation>
    </message>
    <message>
        <source>Export test</source>
        <translation>Export test</translation>
    </message>
    <message>
        <source>Test %1: %2</source>
        <translation>Test %1: %2</translation>
    </message>
    <message>
        <source>Sign test...</source>
        <translation>Sign test...</translation>
    </message>
    <message>
        <source>The test is not signed.</source>
        <translation>The test is not signed.</translation>
    </message>
    <message>
        <source>The test is released: %1.</source>
        <translation>The test is released: %1.</translation>
    </message>
    <message>
        <source>The signatures cannot be read: %1</source>
        <translation>The signatures cannot be read: %1</translation>
    </message>
    <message>
        <source>test %1</source>
        <translation>test %1</translation>
    </message>
</context>
<context>
    <name>TestRecorder</name>
    <message>
        <source>Archive: %1</source>
        <translation>Archive: %1</translation>
    </message>
    <message>
        <source>%1 (%2 ignored: %3)</source>
        <translation>%1 (%2 ignored: %3)</translation>
    </message>
    <message>
        <source>The test cannot join its series: %1</source>
        <translation>The test cannot join its series: %1</translation>
    </message>
</context>
<context>
    <name>TestReport</name>
    <message>
        <source>round, d0 = %1 mm</source>
        <translation>round, d0 = %1 mm</translation>
    </message>
    <message>
        <source>rectangular, a0 × b0 = %1 × %2 mm</source>
        <translation>rectangular, a0 × b0 = %1 × %2 mm</translation>
    </message>
    <message>
        <source>tube, D0 × a0 = %1 × %2 mm</source>
        <translation>tube, D0 × a0 = %1 × %2 mm</translation>
    </message>
    <message>
        <source>Tensile test %1</source>
        <translation>Tensile test %1</translation>
    </message>
    <message>
        <source>the report could not be started (is the file or printer writable?)</source>
        <translation>the report could not be started (is the file or printer writable?)</translation>
    </message>
    <message>
        <source>the report could not be finished</source>
        <translation>the report could not be finished</translation>
    </message>
    <message>
        <source>Tensile testing laboratory</source>
        <translation>Tensile testing laboratory</translation>
    </message>
    <message>
        <source>Tensile test report</source>
        <translation>Tensile test report</translation>
    </message>
    <message>
        <source>Bench: %1</source>
        <translation>Bench: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Test %1</source>
        <translation>Test %1</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>%1 s, %2 rows</source>
        <translation>%1 s, %2 rows</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>S0 / L0</source>
        <translation>S0 / L0</translation>
    </message>
    <message>
        <source>%1 mm² / %2 mm</source>
        <translation>%1 mm² / %2 mm</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>%1 between %2 and %3 MPa</source>
        <translation>%1 between %2 and %3 MPa</translation>
    </message>
    <message>
        <source>set range</source>
        <translation>set range</translation>
    </message>
    <message>
        <source>found</source>
        <translation>found</translation>
    </message>
    <message>
        <source>offset %1 %</source>
        <translation>offset %1 %</translation>
    </message>
    <message>
        <source>at row %1</source>
        <translation>at row %1</translation>
    </message>
    <message>
        <source>break detected at row %1</source>
        <translation>break detected at row %1</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Calibration constants in force</source>
        <translation>Calibration constants in force</translation>
    </message>
    <message>
        <source>changed during the test: %1 = %2 from row %3 (%4)</source>
        <translation>changed during the test: %1 = %2 from row %3 (%4)</translation>
    </message>
    <message>
        <source>Tensimo %1 · report made %2</source>
        <translation>Tensimo %1 · report made %2</translation>
    </message>
    <message>
        <source> (L0 = %1·√S0)</source>
        <translation> (L0 = %1·√S0)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Order / customer</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Heat / batch</translation>
    </message>
    <message>
        <source>Sampling position</source>
        <translation>Sampling position</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
    <message>
        <source>Speeds set</source>
        <translation>Speeds set</translation>
    </message>
    <message>
        <source>%1 / %2 mm/min (elastic / to Fm)</source>
        <translation>%1 / %2 mm/min (elastic / to Fm)</translation>
    </message>
    <message>
        <source>elastic range %1 mm/min (%2 1/s), to Fm %3 mm/min (%4 1/s)</source>
        <translation>elastic range %1 mm/min (%2 1/s), to Fm %3 mm/min (%4 1/s)</translation>
    </message>
    <message>
        <source>Rates</source>
        <translation>Rates</translation>
    </message>
    <message>
        <source>Operator: name, date, signature</source>
        <translation>Operator: name, date, signature</translation>
    </message>
    <message>
        <source>Reviewer: name, date, signature</source>
        <translation>Reviewer: name, date, signature</translation>
    </message>
    <message>
        <source>Signed electronically: see page 2</source>
        <translation>Signed electronically: see page 2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Test %1: signatures and audit trail</source>
        <translation>Test %1: signatures and audit trail</translation>
    </message>
    <message>
        <source>Electronic signatures</source>
        <translation>Electronic signatures</translation>
    </message>
    <message>
        <source>Not signed.</source>
        <translation>Not signed.</translation>
    </message>
    <message>
        <source>Audit trail since the test started</source>
        <translation>Audit trail since the test started</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Who</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>… and %1 more entries: tensimo-archive audit list --object test:%2</source>
        <translation>… and %1 more entries: tensimo-archive audit list --object test:%2</translation>
    </message>
    <message>
        <source>No entries.</source>
        <translation>No entries.</translation>
    </message>
</context>
<context>
    <name>TestResults</name>
    <message>
        <source>Force at break</source>
        <translation>Force at break</translation>
    </message>
    <message>
        <source>Row of the break</source>
        <translation>Row of the break</translation>
    </message>
    <message>
        <source>not present</source>
        <translation>not present</translation>
    </message>
    <message>
        <source>not determined</source>
        <translation>not determined</translation>
    </message>
</context>
<context>
    <name>TestsDialog</name>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Specimen, material, operator or notes</source>
        <translation>Specimen, material, operator or notes</translation>
    </message>
    <message>
        <source>Started from</source>
        <translation>Started from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exported to %1</translation>
    </message>
    <message>
        <source>Not exported</source>
        <translation>Not exported</translation>
    </message>
    <message>
        <source>Reading the archive...</source>
        <translation>Reading the archive...</translation>
    </message>
    <message>
        <source>The archive cannot be read: %1</source>
        <translation>The archive cannot be read: %1</translation>
    </message>
    <message>
        <source>Export test</source>
        <translation>Export test</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>The test cannot be read: %1</source>
        <translation>The test cannot be read: %1</translation>
    </message>
    <message>
        <source>At most %1 tests can be laid over each other</source>
        <translation>At most %1 tests can be laid over each other</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>%1 tests</source>
        <translation>%1 tests</translation>
    </message>
</context>
<context>
    <name>WebPages</name>
    <message>
        <source>Tests</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>Now recording</source>
        <translation>Now recording</translation>
    </message>
    <message>
        <source>Tensimo lab view</source>
        <translation>Tensimo lab view</translation>
    </message>
    <message>
        <source>Bench</source>
        <translation>Bench</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Specimen</translation>
    </message>
    <message>
        <source>State</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Any</translation>
    </message>
    <message>
        <source>recording</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>recovered</source>
        <translation>recovered</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>of</source>
        <translation>of</translation>
    </message>
    <message>
        <source>No tests.</source>
        <translation>No tests.</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>Gauge length L0</source>
        <translation>Gauge length L0</translation>
    </message>
    <message>
        <source>Program version</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Force against stretch</source>
        <translation>Force against stretch</translation>
    </message>
    <message>
        <source>Force against time</source>
        <translation>Force against time</translation>
    </message>
    <message>
        <source>Stress against strain</source>
        <translation>Stress against strain</translation>
    </message>
    <message>
        <source>Drag to zoom, double-click to see all.</source>
        <translation>Drag to zoom, double-click to see all.</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>Data export</source>
        <translation>Data export</translation>
    </message>
    <message>
        <source>All channels (csv)</source>
        <translation>All channels (csv)</translation>
    </message>
    <message>
        <source>Report (PDF)</source>
        <translation>Report (PDF)</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>Maximum force</source>
        <translation>Maximum force</translation>
    </message>
    <message>
        <source>No test is recording.</source>
        <translation>No test is recording.</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Access token</source>
        <translation>Access token</translation>
    </message>
    <message>
        <source>The token is not valid.</source>
        <translation>The token is not valid.</translation>
    </message>
    <message>
        <source>The archive cannot be read.</source>
        <translation>The archive cannot be read.</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>No series.</source>
        <translation>No series.</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Valid</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Standard deviation</translation>
    </message>
    <message>
        <source>Curves laid over each other</source>
        <translation>Curves laid over each other</translation>
    </message>
    <message>
        <source>Series report (PDF)</source>
        <translation>Series report (PDF)</translation>
    </message>
    <message>
        <source>Tests of this series</source>
        <translation>Tests of this series</translation>
    </message>
</context>
<context>
    <name>ads</name>
    <message>
        <source>PLC not reachable: no answer from the ADS router (ADS error %1); the read-outs show the last values read, not live ones</source>
        <translation>PLC not reachable: no answer from the ADS router (ADS error %1); the read-outs show the last values read, not live ones</translation>
    </message>
    <message>
        <source>PLC %1:%2</source>
        <translation>PLC %1:%2</translation>
    </message>
    <message>
        <source>%1 connected</source>
        <translation>%1 connected</translation>
    </message>
    <message>
        <source>%1 not reachable: it answers too late (ADS error %2); the read-outs show the last values read, not live ones</source>
        <translation>%1 not reachable: it answers too late (ADS error %2); the read-outs show the last values read, not live ones</translation>
    </message>
    <message>
        <source>%1 not reachable (ADS error %2): the read-outs show the last values read, not live ones</source>
        <translation>%1 not reachable (ADS error %2): the read-outs show the last values read, not live ones</translation>
    </message>
    <message>
        <source>%1 answers too late: readings that arrive after their 20 ms slot are recorded as missing</source>
        <translation>%1 answers too late: readings that arrive after their 20 ms slot are recorded as missing</translation>
    </message>
    <message>
        <source>%1 (ADS error %2)</source>
        <translation>%1 (ADS error %2)</translation>
    </message>
    <message>
        <source>%1 connected, but not readable: %2; their read-outs show the last values read, not live ones</source>
        <translation>%1 connected, but not readable: %2; their read-outs show the last values read, not live ones</translation>
    </message>
    <message>
        <source>Zeropoint setter</source>
        <translation>Zeropoint setter</translation>
    </message>
    <message>
        <source>Do you really want to set
new zeropoint value to current position?</source>
        <translation>Do you really want to set
new zeropoint value to current position?</translation>
    </message>
    <message>
        <source>The zero points were not set: the PLC could not be read (ADS error %1).</source>
        <translation>The zero points were not set: the PLC could not be read (ADS error %1).</translation>
    </message>
    <message>
        <source>The zero point of %1 was not set: it could not be read (ADS error %2). The zero point of %3 was set.</source>
        <translation>The zero point of %1 was not set: it could not be read (ADS error %2). The zero point of %3 was set.</translation>
    </message>
</context>
<context>
    <name>dataexport</name>
    <message>
        <source>Export Data</source>
        <translation>Export Data</translation>
    </message>
    <message>
        <source>*.txt</source>
        <translation>*.txt</translation>
    </message>
    <message>
        <source>The data could not be written to &quot;%1&quot;: %2</source>
        <translation>The data could not be written to &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>force_kalibration</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Anna kerroin jolla ulkoisen voima-anturin arvo muutetaan Newtoneiksi:</source>
        <translation>Multiplier that turns the external force sensor&apos;s value into newtons:</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Voima-anturin raaka-arvo tulee muuttaa keroimella SI-yksiköksi. Tätä kerrointa käytetään ohjelmassa muokkaamaan ulkoisen voima-anturin data Newtoneiksi. &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Jos et tiedä kerrointa anturille voit selvittää sen anturin kalibrointitodistuksesta tai mitata sen asettamalla kaksi eripainoista punnusta vuorotellen anturille vetäväksi painoksi.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Tämä ohjelma sisältää myös anturin kalibrointifunktion jonka saat avattua &amp;quot;anturikertoimeni&amp;quot;-napilla.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:8.25pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;The force sensor&apos;s raw value has to be turned into SI units with a multiplier. The program uses this multiplier to turn the external force sensor&apos;s data into newtons. &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;If you do not know the sensor&apos;s multiplier, you can find it in the sensor&apos;s calibration certificate, or measure it by hanging two weights of different mass from the sensor in turn.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;This program also has a calibration function for the sensor, which the &amp;quot;My sensor multiplier&amp;quot; button opens.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Mikäli et tiedä anturin
kerrointa selvitä se tästä:</source>
        <translation>If you do not know the
multiplier, find it here:</translation>
    </message>
    <message>
        <source>Anturikeroimeni</source>
        <translation>My multiplier</translation>
    </message>
    <message>
        <source>Aseta voima-anturi roikkumaan jostain, ja kiinnitä siihen punnus jonka massan tunnet.
Kun anturi ja punnus ovat paikallaan roikkumassa lisää ensimmäisen punnuksen massa
laatikkoon ja paina nappia. Vaihda punnus ja paina toista nappi. Lopuksi paina vielä &quot;laske&quot;-nappia.
Muista vielä tallentaa kertoimesi.</source>
        <translation>Hang the force sensor from something and attach a weight whose mass you know.
When the sensor and the weight hang still, enter the first mass in the box
and press the button. Change the weight and press the second button. Finally press &quot;Calculate&quot;.
Remember to store your multiplier.</translation>
    </message>
    <message>
        <source>Punnus 1 massa (kg) :</source>
        <translation>Weight 1 mass (kg):</translation>
    </message>
    <message>
        <source>Punnus 2 massa (kg) :</source>
        <translation>Weight 2 mass (kg):</translation>
    </message>
    <message>
        <source>1. punnus paikallaan</source>
        <translation>1st weight in place</translation>
    </message>
    <message>
        <source>2. punnus paikallaan</source>
        <translation>2nd weight in place</translation>
    </message>
    <message>
        <source>Anturi arvot ilmoittamalasi painolla on:</source>
        <translation>Sensor values with the weights given:</translation>
    </message>
    <message>
        <source>Arvo ensimmäisellä painolla:</source>
        <translation>Value with weight 1:</translation>
    </message>
    <message>
        <source>Arvo toisella painolla:</source>
        <translation>Value with weight 2:</translation>
    </message>
    <message>
        <source>Laske kerroin</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Voima-anturisi muuntokerroin on: </source>
        <translation>Your force sensor&apos;s multiplier is: </translation>
    </message>
    <message>
        <source>Aseta</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Force kalibration</source>
        <translation>Force calibration</translation>
    </message>
    <message>
        <source>Punnuksen %1 näytettä ei saatu: ulkoista voima-anturia ei voitu lukea.
Punnuksen aiempi massa ja arvo ovat ennallaan. Tarkista yhteys ja paina nappia uudelleen.</source>
        <translation>No sample of weight %1: the external force sensor could not be read.
The weight&apos;s earlier mass and value are unchanged. Check the connection and press the button again.</translation>
    </message>
    <message>
        <source>Punnusten massat ovat samat, joten kerrointa ei voi laskea.
Anna kaksi eri massaa ja mittaa uudelleen.</source>
        <translation>The two masses are equal, so no multiplier can be calculated.
Enter two different masses and measure again.</translation>
    </message>
    <message>
        <source>Anturin arvot ovat molemmilla punnuksilla samat, joten kerrointa ei voi laskea.
Tarkista anturin kytkentä ja mittaa uudelleen.</source>
        <translation>The sensor&apos;s values are equal with both weights, so no multiplier can be calculated.
Check the sensor&apos;s wiring and measure again.</translation>
    </message>
</context>
<context>
    <name>sensor_test</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Voima-anturit</source>
        <translation>Force sensors</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>External</source>
        <translation>External</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>Newton</source>
        <translation>Newton</translation>
    </message>
    <message>
        <source>External sensor connected</source>
        <translation>External sensor connected</translation>
    </message>
    <message>
        <source>Save log</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>Logging on/off</source>
        <translation>Logging on/off</translation>
    </message>
    <message>
        <source>Asema-anturi</source>
        <translation>Travel sensor</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Sensortest</source>
        <translation>Sensortest</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Asetusten tallennus ei onnistunut</source>
        <translation>The settings could not be saved</translation>
    </message>
</context>
</TS>
