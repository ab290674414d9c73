<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fi">
<context>
    <name>AccountRole</name>
    <message>
        <source>Operator</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Supervisor</source>
        <translation>Valvoja</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Ylläpitäjä</translation>
    </message>
</context>
<context>
    <name>AccountStore</name>
    <message>
        <source>A password has at least %1 characters.</source>
        <translation>Salasanassa on vähintään %1 merkkiä.</translation>
    </message>
    <message>
        <source>A password has at most %1 characters.</source>
        <translation>Salasanassa on enintään %1 merkkiä.</translation>
    </message>
    <message>
        <source>A user name has 1 to 64 letters, digits, dots, dashes or underscores.</source>
        <translation>Käyttäjätunnuksessa on 1–64 kirjainta, numeroa, pistettä, viivaa tai alaviivaa.</translation>
    </message>
    <message>
        <source>The password cannot be hashed.</source>
        <translation>Salasanasta ei voi laskea tiivistettä.</translation>
    </message>
    <message>
        <source>There is already an account &quot;%1&quot;.</source>
        <translation>Tunnus &quot;%1&quot; on jo olemassa.</translation>
    </message>
    <message>
        <source>The first account must be an administrator&apos;s.</source>
        <translation>Ensimmäisen tunnuksen on oltava ylläpitäjän.</translation>
    </message>
    <message>
        <source>There is no account &quot;%1&quot;.</source>
        <translation>Tunnusta &quot;%1&quot; ei ole.</translation>
    </message>
    <message>
        <source>The last active administrator cannot be changed so.</source>
        <translation>Viimeistä aktiivista ylläpitäjää ei voi muuttaa näin.</translation>
    </message>
    <message>
        <source>The user name or the password is wrong.</source>
        <translation>Käyttäjätunnus tai salasana on väärin.</translation>
    </message>
    <message>
        <source>Too many failed attempts: the account is locked for %1 s more.</source>
        <translation>Liian monta epäonnistunutta yritystä: tunnus on lukittu vielä %1 s.</translation>
    </message>
    <message>
        <source>Too many failed attempts: the account is locked for %1 s.</source>
        <translation>Liian monta epäonnistunutta yritystä: tunnus on lukittu %1 s.</translation>
    </message>
</context>
<context>
    <name>AccountsDialog</name>
    <message>
        <source>Change role...</source>
        <translation>Vaihda rooli...</translation>
    </message>
    <message>
        <source>Deactivate</source>
        <translation>Poista käytöstä</translation>
    </message>
    <message>
        <source>Set password...</source>
        <translation>Aseta salasana...</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Tunnukset</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Koko nimi</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rooli</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>Locked until (UTC)</source>
        <translation>Lukittu asti (UTC)</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Luetaan...</translation>
    </message>
    <message>
        <source>The accounts cannot be read: %1</source>
        <translation>Tunnuksia ei voi lukea: %1</translation>
    </message>
    <message>
        <source>active</source>
        <translation>käytössä</translation>
    </message>
    <message>
        <source>inactive</source>
        <translation>poissa käytöstä</translation>
    </message>
    <message>
        <source>%1 accounts</source>
        <translation>%1 tunnusta</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Ota käyttöön</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Tallennetaan...</translation>
    </message>
    <message>
        <source>Change role</source>
        <translation>Vaihda rooli</translation>
    </message>
    <message>
        <source>Role of %1:</source>
        <translation>Käyttäjän %1 rooli:</translation>
    </message>
    <message>
        <source>New password of %1</source>
        <translation>Käyttäjän %1 uusi salasana</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Salasana:</translation>
    </message>
    <message>
        <source>The password again:</source>
        <translation>Salasana uudelleen:</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>Salasanat eivät täsmää.</translation>
    </message>
</context>
<context>
    <name>AccountsMenu</name>
    <message>
        <source>Accounts</source>
        <translation>Tunnukset</translation>
    </message>
    <message>
        <source>Switch user...</source>
        <translation>Vaihda käyttäjää...</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lukitse</translation>
    </message>
    <message>
        <source>Create first administrator...</source>
        <translation>Luo ensimmäinen ylläpitäjä...</translation>
    </message>
    <message>
        <source>New account...</source>
        <translation>Uusi tunnus...</translation>
    </message>
    <message>
        <source>Change role...</source>
        <translation>Vaihda rooli...</translation>
    </message>
    <message>
        <source>Deactivate account...</source>
        <translation>Poista tunnus käytöstä...</translation>
    </message>
    <message>
        <source>Audit trail...</source>
        <translation>Muutosloki...</translation>
    </message>
    <message>
        <source>This bench has accounts: log in to work at it.</source>
        <translation>Tällä laitteella on tunnukset: kirjaudu sisään käyttääksesi sitä.</translation>
    </message>
    <message>
        <source>Not permitted</source>
        <translation>Ei sallittu</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) ei saa tehdä tätä.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Kirjaudu ensin sisään.</translation>
    </message>
    <message>
        <source>Reason for the change</source>
        <translation>Muutoksen syy</translation>
    </message>
    <message>
        <source>Why does %1 change from %2 to %3?</source>
        <translation>Miksi %1 muuttuu arvosta %2 arvoon %3?</translation>
    </message>
    <message>
        <source>Log in as another user.</source>
        <translation>Kirjaudu toisena käyttäjänä.</translation>
    </message>
    <message>
        <source>The bench is locked; the recording goes on. Log in to work at it.</source>
        <translation>Laite on lukittu; tallennus jatkuu. Kirjaudu sisään jatkaaksesi.</translation>
    </message>
    <message>
        <source>First administrator</source>
        <translation>Ensimmäinen ylläpitäjä</translation>
    </message>
    <message>
        <source>New account</source>
        <translation>Uusi tunnus</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Käyttäjätunnus:</translation>
    </message>
    <message>
        <source>Full name:</source>
        <translation>Koko nimi:</translation>
    </message>
    <message>
        <source>Role:</source>
        <translation>Rooli:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Salasana:</translation>
    </message>
    <message>
        <source>The password again:</source>
        <translation>Salasana uudelleen:</translation>
    </message>
    <message>
        <source>The passwords do not match.</source>
        <translation>Salasanat eivät täsmää.</translation>
    </message>
    <message>
        <source>Change role</source>
        <translation>Vaihda rooli</translation>
    </message>
    <message>
        <source>Deactivate account</source>
        <translation>Poista tunnus käytöstä</translation>
    </message>
    <message>
        <source>Change password...</source>
        <translation>Vaihda salasana...</translation>
    </message>
    <message>
        <source>Account list...</source>
        <translation>Tunnusluettelo...</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>Vaihda salasana</translation>
    </message>
    <message>
        <source>Your password now:</source>
        <translation>Nykyinen salasanasi:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Uusi salasana:</translation>
    </message>
    <message>
        <source>Your password is changed.</source>
        <translation>Salasanasi on vaihdettu.</translation>
    </message>
</context>
<context>
    <name>ArchiveConfig</name>
    <message>
        <source>&quot;%1&quot; cannot be read.</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi lukea.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the value of &quot;%2&quot; is not valid.</source>
        <translation>&quot;%1&quot;: avaimen &quot;%2&quot; arvo ei kelpaa.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must not hold the password: name a password file (passfile) or a libpq service instead.</source>
        <translation>Tiedostossa &quot;%1&quot; ei saa olla salasanaa: nimeä sen sijaan salasanatiedosto (passfile) tai libpq-palvelu.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: unknown key &quot;%2&quot;.</source>
        <translation>&quot;%1&quot;: tuntematon avain &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names a server but not its host, database and user (or a libpq service).</source>
        <translation>&quot;%1&quot; nimeää palvelimen mutta ei sen konetta, tietokantaa ja käyttäjää (tai libpq-palvelua).</translation>
    </message>
</context>
<context>
    <name>ArchiveService</name>
    <message>
        <source>Test kept in %1</source>
        <translation>Koe tallennettu: %1</translation>
    </message>
    <message>
        <source>Server %1 not reachable: test kept in %2 (%3 rows waiting)</source>
        <translation>Palvelinta %1 ei tavoiteta: koe tallennettu: %2 (%3 riviä odottaa)</translation>
    </message>
    <message>
        <source>Test kept on server %1</source>
        <translation>Koe tallennettu palvelimelle %1</translation>
    </message>
    <message>
        <source>The archive &quot;%1&quot; cannot be opened</source>
        <translation>Arkistoa &quot;%1&quot; ei voi avata</translation>
    </message>
    <message>
        <source>Connecting to server %1: test kept in %2</source>
        <translation>Yhdistetään palvelimeen %1: koe tallennettu: %2</translation>
    </message>
    <message>
        <source>Server %1 has not answered since %2: test kept in %3 (%4 rows waiting)</source>
        <translation>Palvelin %1 ei ole vastannut kello %2 jälkeen: koe tallennettu: %3 (%4 riviä odottaa)</translation>
    </message>
    <message>
        <source>Sending to server %1: test kept in %2 (%3 rows waiting)</source>
        <translation>Lähetetään palvelimelle %1: koe tallennettu: %2 (%3 riviä odottaa)</translation>
    </message>
    <message>
        <source>Server %1: %2: test kept in %3 (%4 rows waiting)</source>
        <translation>Palvelin %1: %2: koe tallennettu: %3 (%4 riviä odottaa)</translation>
    </message>
    <message>
        <source>Server %1 cannot take the tests (%2): test kept in %3 (%4 rows waiting)</source>
        <translation>Palvelin %1 ei voi ottaa kokeita vastaan (%2): koe tallennettu: %3 (%4 riviä odottaa)</translation>
    </message>
    <message>
        <source>Test not kept: %1</source>
        <translation>Koetta ei tallennettu: %1</translation>
    </message>
    <message>
        <source>%1 (%2 rows waiting)</source>
        <translation>%1 (%2 riviä odottaa)</translation>
    </message>
</context>
<context>
    <name>ArchiveUploader</name>
    <message>
        <source>The spool &quot;%1&quot; cannot be opened: %2</source>
        <translation>Välivarastoa &quot;%1&quot; ei voi avata: %2</translation>
    </message>
    <message>
        <source>The spool cannot be read: %1</source>
        <translation>Välivarastoa ei voi lukea: %1</translation>
    </message>
    <message>
        <source>The server %1 cannot take the tests: %2</source>
        <translation>Palvelin %1 ei voi ottaa kokeita vastaan: %2</translation>
    </message>
    <message>
        <source>password file &quot;%1&quot; (passfile in %2) cannot be read</source>
        <translation>salasanatiedostoa &quot;%1&quot; (passfile tiedostossa %2) ei voi lukea</translation>
    </message>
    <message>
        <source>log-in refused, check the password in &quot;%1&quot; (passfile in %2)</source>
        <translation>kirjautuminen torjuttiin, tarkista salasana tiedostossa &quot;%1&quot; (passfile tiedostossa %2)</translation>
    </message>
    <message>
        <source>log-in refused, check the service &quot;%1&quot; in %2</source>
        <translation>kirjautuminen torjuttiin, tarkista palvelu &quot;%1&quot; tiedostossa %2</translation>
    </message>
    <message>
        <source>log-in of &quot;%1&quot; refused, check the user in %2</source>
        <translation>käyttäjän &quot;%1&quot; kirjautuminen torjuttiin, tarkista käyttäjä tiedostossa %2</translation>
    </message>
</context>
<context>
    <name>ArchiveWriter</name>
    <message>
        <source>Tests that could not be written to &quot;%1&quot; are lost (%2 rows): %3</source>
        <translation>Testit, joita ei voitu kirjoittaa tiedostoon &quot;%1&quot;, menetettiin (%2 riviä): %3</translation>
    </message>
    <message>
        <source>The archive &quot;%1&quot; cannot be opened: %2</source>
        <translation>Arkistoa &quot;%1&quot; ei voi avata: %2</translation>
    </message>
    <message>
        <source>The test cannot be stored in &quot;%1&quot;: %2</source>
        <translation>Koetta ei voi tallentaa arkistoon &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Rows cannot be written to &quot;%1&quot;: %2</source>
        <translation>Rivejä ei voi kirjoittaa arkistoon &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>A calibration change cannot be stored: %1</source>
        <translation>Kalibroinnin muutosta ei voi tallentaa: %1</translation>
    </message>
    <message>
        <source>The specimen cannot be stored: %1</source>
        <translation>Koekappaletta ei voi tallentaa: %1</translation>
    </message>
    <message>
        <source>The test cannot be closed: %1</source>
        <translation>Koetta ei voi päättää: %1</translation>
    </message>
    <message>
        <source>The results cannot be stored: %1</source>
        <translation>Tuloksia ei voi tallentaa: %1</translation>
    </message>
    <message>
        <source>Rows from row %1 on were given again and are left out.</source>
        <translation>Rivit riviltä %1 alkaen annettiin uudelleen, ja ne jätetään pois.</translation>
    </message>
    <message>
        <source>An audit entry cannot be stored: %1</source>
        <translation>Muutoslokin merkintää ei voi tallentaa: %1</translation>
    </message>
</context>
<context>
    <name>AuditDialog</name>
    <message>
        <source>Audit trail</source>
        <translation>Muutosloki</translation>
    </message>
    <message>
        <source>All objects</source>
        <translation>Kaikki kohteet</translation>
    </message>
    <message>
        <source>any</source>
        <translation>mikä tahansa</translation>
    </message>
    <message>
        <source>anyone</source>
        <translation>kuka tahansa</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nro</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Aika (UTC)</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Kohde</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Tunniste</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Toimenpide</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Vanha arvo</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>Uusi arvo</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Syy</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Käyttäjä:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Alkaen:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Asti:</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Näytä</translation>
    </message>
    <message>
        <source>Export csv...</source>
        <translation>Vie csv...</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Luetaan...</translation>
    </message>
    <message>
        <source>The audit trail cannot be read: %1</source>
        <translation>Muutoslokia ei voi lukea: %1</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 merkintää</translation>
    </message>
    <message>
        <source>Export the audit trail</source>
        <translation>Vie muutosloki</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-tiedostot (*.csv)</translation>
    </message>
    <message>
        <source>audit trail</source>
        <translation>muutosloki</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>Tiedostoon &quot;%1&quot; ei voi kirjoittaa: %2</translation>
    </message>
</context>
<context>
    <name>AuditTrail</name>
    <message>
        <source>The audit trail has no head.</source>
        <translation>Muutoslokilta puuttuu alku.</translation>
    </message>
    <message>
        <source>Entry %1 is missing.</source>
        <translation>Merkintä %1 puuttuu.</translation>
    </message>
    <message>
        <source>Entry %1 does not follow the entry before it.</source>
        <translation>Merkintä %1 ei jatka edellistä merkintää.</translation>
    </message>
    <message>
        <source>Entry %1 does not match its hash: it was changed.</source>
        <translation>Merkintä %1 ei vastaa tiivistettään: sitä on muutettu.</translation>
    </message>
    <message>
        <source>The trail&apos;s head does not name entry %1 as the last.</source>
        <translation>Muutoslokin alku ei nimeä merkintää %1 viimeiseksi.</translation>
    </message>
</context>
<context>
    <name>BenchSession</name>
    <message>
        <source>The calibration constant %1 in settings.ini is %2, which no conversion can use, so no test is recorded. Correct it in the option manager.</source>
        <translation>Kalibrointivakio %1 tiedostossa settings.ini on %2, jota mikään muunnos ei voi käyttää, joten koetta ei tallenneta. Korjaa se asetusten hallinnassa.</translation>
    </message>
</context>
<context>
    <name>CalibrationConstants</name>
    <message>
        <source>Built-in force multiplier [N/count, times the slope factor]</source>
        <translation>Sisäisen voima-anturin kerroin [N/lukema, kertaa kulmakerroin]</translation>
    </message>
    <message>
        <source>External force multiplier [N/count]</source>
        <translation>Ulkoisen voima-anturin kerroin [N/lukema]</translation>
    </message>
    <message>
        <source>Slope factor of the built-in force [no unit]</source>
        <translation>Sisäisen voiman kulmakerroin [ei yksikköä]</translation>
    </message>
    <message>
        <source>Offset of the built-in force [N]</source>
        <translation>Sisäisen voiman kohdistusarvo [N]</translation>
    </message>
    <message>
        <source>Zero point of the built-in force sensor [counts, used by no conversion]</source>
        <translation>Sisäisen voima-anturin nollapiste [lukemia, ei käytössä muunnoksissa]</translation>
    </message>
    <message>
        <source>Zero point of the stretch sensor [counts]</source>
        <translation>Venymäanturin nollapiste [lukemia]</translation>
    </message>
    <message>
        <source>Zero point of the external force sensor [counts, negated]</source>
        <translation>Ulkoisen voima-anturin nollapiste [lukemia, vastaluku]</translation>
    </message>
</context>
<context>
    <name>CurvePlot</name>
    <message>
        <source>Strain [%]</source>
        <translation>Venymä [%]</translation>
    </message>
    <message>
        <source>Extension [mm]</source>
        <translation>Pidentymä [mm]</translation>
    </message>
    <message>
        <source>Stress [MPa]</source>
        <translation>Jännitys [MPa]</translation>
    </message>
    <message>
        <source>Force [N]</source>
        <translation>Voima [N]</translation>
    </message>
</context>
<context>
    <name>InstallationSettings</name>
    <message>
        <source>&quot;%1&quot; is a symbolic link; it is not trusted. Put the file itself in its place.</source>
        <translation>&quot;%1&quot; on symbolinen linkki; siihen ei luoteta. Laita sen paikalle itse tiedosto.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; can be written by others than its owner; it is not trusted. Check it and make it writable by its owner only (chmod 600).</source>
        <translation>&quot;%1&quot; on muidenkin kuin omistajansa kirjoitettavissa; siihen ei luoteta. Tarkista se ja salli kirjoitus vain omistajalle (chmod 600).</translation>
    </message>
    <message>
        <source>%1 is &quot;%2&quot;; it must be a whole number from %3 to %4.</source>
        <translation>%1 on &quot;%2&quot;; sen pitää olla kokonaisluku väliltä %3–%4.</translation>
    </message>
    <message>
        <source>%1 must be %2 hex digits.</source>
        <translation>%1 pitää olla %2 heksadesimaalinumeroa.</translation>
    </message>
    <message>
        <source>%1 must be at least %2 hex digits.</source>
        <translation>%1 pitää olla vähintään %2 heksadesimaalinumeroa.</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Log in</source>
        <translation>Kirjaudu sisään</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Käyttäjä:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Salasana:</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Tarkistetaan...</translation>
    </message>
    <message>
        <source>The accounts cannot be read: %1</source>
        <translation>Tunnuksia ei voi lukea: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tests that the archive could not take yet wait in memory (%1 rows):
%2

They are lost if the program ends now; once the archive takes them again they are written on their own.</source>
        <translation>Testit, joita arkisto ei vielä voinut ottaa vastaan, odottavat muistissa (%1 riviä):
%2

Ne menetetään, jos ohjelma lopetetaan nyt; kun arkisto taas ottaa ne vastaan, ne kirjoitetaan itsestään.</translation>
    </message>
    <message>
        <source>Exit anyway?</source>
        <translation>Lopetetaanko silti?</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Arkisto</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not used: %2
Tests are kept in %3 on this bench only.</source>
        <translation>&quot;%1&quot; ei ole käytössä: %2
Kokeet tallennetaan vain tämän penkin tiedostoon %3.</translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation>Pääikkuna</translation>
    </message>
    <message>
        <source>Start graph</source>
        <translation>Käynnistä</translation>
    </message>
    <message>
        <source>Autozoom</source>
        <translation>Sovita</translation>
    </message>
    <message>
        <source>Ext Force
sensor</source>
        <translation>Ulk. voima-
anturi</translation>
    </message>
    <message>
        <source>X-axis = time</source>
        <translation>X = aika</translation>
    </message>
    <message>
        <source>Include stretch
curve</source>
        <translation>Näytä venymä-
käyrä</translation>
    </message>
    <message>
        <source>Tension</source>
        <translation>Jännitys</translation>
    </message>
    <message>
        <source>Made by the
Tensimo developers</source>
        <translation>Tekijät:
Tensimon kehittäjät</translation>
    </message>
    <message>
        <source>Clear data</source>
        <translation>Tyhjennä</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Current Force</source>
        <translation>Voima nyt</translation>
    </message>
    <message>
        <source>Max Force</source>
        <translation>Suurin voima</translation>
    </message>
    <message>
        <source>Current Stretch</source>
        <translation>Venymä nyt</translation>
    </message>
    <message>
        <source>Live, not recorded</source>
        <translation>Seuranta, ei tallenneta</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Tiedosto</translation>
    </message>
    <message>
        <source>Addons</source>
        <translation>Lisätyökalut</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>Kuvaaja</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Koe</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Lopeta</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Tietoja</translation>
    </message>
    <message>
        <source>External force sensor calibration</source>
        <translation>Ulkoisen voima-anturin kalibrointi</translation>
    </message>
    <message>
        <source>Sensor test</source>
        <translation>Anturitesti</translation>
    </message>
    <message>
        <source>Export graph</source>
        <translation>Vie kuvaaja</translation>
    </message>
    <message>
        <source>Export data</source>
        <translation>Vie data</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Asetukset</translation>
    </message>
    <message>
        <source>Set stretchsensor zeropoint</source>
        <translation>Aseta venymäanturin nollakohta</translation>
    </message>
    <message>
        <source>Tensimo</source>
        <translation>Tensimo</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Tietoja</translation>
    </message>
    <message>
        <source>Tensimo, the operator&apos;s program of the tensile testing bench.
Made by the Tensimo developers.

Version: %1 
</source>
        <translation>Tensimo, vetokoepenkin käyttäjän ohjelma.
Tekijät: Tensimon kehittäjät.

Versio: %1 
</translation>
    </message>
    <message>
        <source>Stop Graph</source>
        <translation>Pysäytä</translation>
    </message>
    <message>
        <source>Start Graph</source>
        <translation>Käynnistä</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Vie kuvaaja</translation>
    </message>
    <message>
        <source>*.png;;*.jpeg</source>
        <translation>*.png;;*.jpeg</translation>
    </message>
    <message>
        <source>The graph could not be saved as &quot;%1&quot;: %2</source>
        <translation>Kuvaajaa ei voitu tallentaa nimellä &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Force</source>
        <translation>Voima</translation>
    </message>
    <message>
        <source>ForceExt</source>
        <translation>Ulk. voima</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>Venymä</translation>
    </message>
    <message>
        <source>Stretch[mm]</source>
        <translation>Venymä[mm]</translation>
    </message>
    <message>
        <source>Force[N]</source>
        <translation>Voima[N]</translation>
    </message>
    <message>
        <source>Time[s]</source>
        <translation>Aika[s]</translation>
    </message>
    <message>
        <source>Clear data?</source>
        <translation>Tyhjennetäänkö data?</translation>
    </message>
    <message>
        <source>Do you really want to clear all data?</source>
        <translation>Haluatko varmasti tyhjentää kaiken datan?</translation>
    </message>
    <message>
        <source>Tension[MPa]</source>
        <translation>Jännitys[MPa]</translation>
    </message>
    <message>
        <source>Current tension</source>
        <translation>Jännitys nyt</translation>
    </message>
    <message>
        <source>Max tension</source>
        <translation>Suurin jännitys</translation>
    </message>
    <message>
        <source>MPa</source>
        <translation>MPa</translation>
    </message>
    <message>
        <source>Diameter of the body</source>
        <translation>Kappaleen halkaisija</translation>
    </message>
    <message>
        <source>Insert diameter of the body in millimeters:</source>
        <translation>Anna kappaleen halkaisija millimetreinä:</translation>
    </message>
    <message>
        <source>Current force</source>
        <translation>Voima nyt</translation>
    </message>
    <message>
        <source>Max force</source>
        <translation>Suurin voima</translation>
    </message>
    <message>
        <source>Specimen...</source>
        <translation>Koekappale...</translation>
    </message>
    <message>
        <source>Tests...</source>
        <translation>Kokeet...</translation>
    </message>
    <message>
        <source>Export test (all channels)</source>
        <translation>Vie koe (kaikki kanavat)</translation>
    </message>
    <message>
        <source>The PLC has not answered.
%1
Its address is set in &quot;%2&quot;.</source>
        <translation>Logiikka ei ole vastannut.
%1
Sen osoite asetetaan tiedostossa &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>The test will not be kept.
%1
The archive is set in &quot;%2&quot;.</source>
        <translation>Koetta ei tallenneta.
%1
Arkisto asetetaan tiedostossa &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Record anyway?</source>
        <translation>Mitataanko silti?</translation>
    </message>
    <message>
        <source>Series...</source>
        <translation>Sarja...</translation>
    </message>
    <message>
        <source>Saved &quot;%1&quot;</source>
        <translation>Tallennettu &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 rows</source>
        <translation>%1 riviä</translation>
    </message>
    <message>
        <source>Methods...</source>
        <translation>Menetelmät...</translation>
    </message>
</context>
<context>
    <name>MethodForm</name>
    <message>
        <source>Method</source>
        <translation>Menetelmä</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Laskenta</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Tulos</translation>
    </message>
    <message>
        <source>Reported</source>
        <translation>Raportissa</translation>
    </message>
    <message>
        <source>Rounded to</source>
        <translation>Pyöristys</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Vähintään</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Enintään</translation>
    </message>
    <message>
        <source>Results and limits</source>
        <translation>Tulokset ja rajat</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Raportti</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>ei annettu</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ei mitään</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nimi</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standardi</translation>
    </message>
    <message>
        <source>Method label</source>
        <translation>Menetelmän tunnus</translation>
    </message>
    <message>
        <source>Specimens a series needs</source>
        <translation>Sarjan vaatimat koekappaleet</translation>
    </message>
    <message>
        <source>Speed in the elastic range</source>
        <translation>Nopeus kimmoisella alueella</translation>
    </message>
    <message>
        <source>Speed on to Fm</source>
        <translation>Nopeus Fm:ään asti</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Pyöreä</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Suorakulmainen</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>Putki</translation>
    </message>
    <message>
        <source>fixed L0</source>
        <translation>kiinteä L0</translation>
    </message>
    <message>
        <source>The operator enters the measured dimensions of each specimen before &quot;Start graph&quot;</source>
        <translation>Käyttäjä syöttää jokaisen koekappaleen mitatut mitat ennen kuin painetaan &quot;Käynnistä&quot;</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Muoto</translation>
    </message>
    <message>
        <source>Outer diameter</source>
        <translation>Ulkohalkaisija</translation>
    </message>
    <message>
        <source>Wall thickness</source>
        <translation>Seinämän paksuus</translation>
    </message>
    <message>
        <source>Gauge length</source>
        <translation>Mittapituus</translation>
    </message>
    <message>
        <source>Parallel length</source>
        <translation>Koesauvan suora osa</translation>
    </message>
    <message>
        <source>found from the curve</source>
        <translation>haetaan käyrältä</translation>
    </message>
    <message>
        <source> % of Fm</source>
        <translation> % Fm:stä</translation>
    </message>
    <message>
        <source>Stop the graph at the break</source>
        <translation>Pysäytä kuvaaja murtumaan</translation>
    </message>
    <message>
        <source>Proof strength offset</source>
        <translation>Venymärajan poikkeama</translation>
    </message>
    <message>
        <source>Elastic range for E</source>
        <translation>Kimmoinen alue E:lle</translation>
    </message>
    <message>
        <source>from</source>
        <translation>alkaen</translation>
    </message>
    <message>
        <source>to</source>
        <translation>asti</translation>
    </message>
    <message>
        <source>Break: the force falls by</source>
        <translation>Murtuma: voima laskee</translation>
    </message>
    <message>
        <source>once it has passed</source>
        <translation>ohitettuaan arvon</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Laboratorio</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Otsikko</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Huomautukset</translation>
    </message>
    <message>
        <source>The elastic range for E needs a lower bound below its upper one.</source>
        <translation>E:n kimmoisen alueen alaraja on oltava ylärajaa pienempi.</translation>
    </message>
    <message>
        <source>The rounding of %1 is not a step of 0 or more.</source>
        <translation>Tuloksen %1 pyöristys ei ole 0 tai suurempi askel.</translation>
    </message>
    <message>
        <source>A limit of %1 is not a number.</source>
        <translation>Tuloksen %1 raja ei ole luku.</translation>
    </message>
    <message>
        <source>The minimum of %1 is above its maximum.</source>
        <translation>Tuloksen %1 alaraja on ylärajaa suurempi.</translation>
    </message>
</context>
<context>
    <name>MethodsDialog</name>
    <message>
        <source>New</source>
        <translation>Uusi</translation>
    </message>
    <message>
        <source>New from this</source>
        <translation>Uusi tämän pohjalta</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Tallenna</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Lukitse</translation>
    </message>
    <message>
        <source>Delete...</source>
        <translation>Poista...</translation>
    </message>
    <message>
        <source>Methods</source>
        <translation>Menetelmät</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versio</translation>
    </message>
    <message>
        <source>The methods cannot be read: %1</source>
        <translation>Menetelmiä ei voi lukea: %1</translation>
    </message>
    <message>
        <source>%1 (version %2, locked)</source>
        <translation>%1 (versio %2, lukittu)</translation>
    </message>
    <message>
        <source>%1 (version %2)</source>
        <translation>%1 (versio %2)</translation>
    </message>
    <message>
        <source>%1 (latest)</source>
        <translation>%1 (uusin)</translation>
    </message>
    <message>
        <source>Version %1 cannot be read: %2</source>
        <translation>Versiota %1 ei voi lukea: %2</translation>
    </message>
    <message>
        <source>Unlock...</source>
        <translation>Avaa lukitus...</translation>
    </message>
    <message>
        <source>%1 (%2) may not change methods: a supervisor or an administrator does.</source>
        <translation>%1 (%2) ei saa muuttaa menetelmiä: sen tekee esimies tai ylläpitäjä.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Kirjaudu ensin sisään.</translation>
    </message>
    <message>
        <source>The method &quot;%1&quot; is locked: it changes only with the administrator password.</source>
        <translation>Menetelmä &quot;%1&quot; on lukittu: sitä voi muuttaa vain ylläpitäjän salasanalla.</translation>
    </message>
    <message>
        <source>Name the new method, set it up and save it.</source>
        <translation>Nimeä uusi menetelmä, aseta sen arvot ja tallenna se.</translation>
    </message>
    <message>
        <source>A method needs a name.</source>
        <translation>Menetelmä tarvitsee nimen.</translation>
    </message>
    <message>
        <source>There is a method &quot;%1&quot; already: choose it to change it, or give the new one another name.</source>
        <translation>Menetelmä &quot;%1&quot; on jo olemassa: valitse se muuttaaksesi sitä tai anna uudelle toinen nimi.</translation>
    </message>
    <message>
        <source>Delete method</source>
        <translation>Poista menetelmä</translation>
    </message>
    <message>
        <source>Take the method &quot;%1&quot; out of the list? Tests and series keep the versions they ran under.</source>
        <translation>Poistetaanko menetelmä &quot;%1&quot; luettelosta? Kokeet ja sarjat säilyttävät versiot, joilla ne ajettiin.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has been saved as version %2 elsewhere meanwhile: it is shown now, make the change on it.</source>
        <translation>&quot;%1&quot; on sillä välin tallennettu muualla versioksi %2: se näytetään nyt, tee muutos siihen.</translation>
    </message>
    <message>
        <source>The archive cannot be reached: %1</source>
        <translation>Arkistoon ei saada yhteyttä: %1</translation>
    </message>
    <message>
        <source>Nothing changed: version %1 stays.</source>
        <translation>Mikään ei muuttunut: versio %1 säilyy.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; saved as version %2.</source>
        <translation>&quot;%1&quot; tallennettu versioksi %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is locked.</source>
        <translation>&quot;%1&quot; on lukittu.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is unlocked.</source>
        <translation>&quot;%1&quot; on avattu.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is deleted; its tests keep their versions.</source>
        <translation>&quot;%1&quot; on poistettu; sen kokeet säilyttävät versionsa.</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Tuo...</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Vie...</translation>
    </message>
    <message>
        <source>Import method</source>
        <translation>Tuo menetelmä</translation>
    </message>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON-tiedostot (*.json)</translation>
    </message>
    <message>
        <source>the file is larger than a method can be</source>
        <translation>tiedosto on suurempi kuin menetelmä voi olla</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be imported: %2</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi tuoda: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; imported over version %2: save it to make it the next version.</source>
        <translation>&quot;%1&quot; tuotu version %2 päälle: tallenna se, niin siitä tulee seuraava versio.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; imported: save it to add it.</source>
        <translation>&quot;%1&quot; tuotu: tallenna se lisätäksesi sen.</translation>
    </message>
    <message>
        <source>Export method</source>
        <translation>Vie menetelmä</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>Tiedostoa &quot;%1&quot; ei voi kirjoittaa: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; exported to &quot;%2&quot;.</source>
        <translation>&quot;%1&quot; viety tiedostoon &quot;%2&quot;.</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Dialog</source>
        <translation>Ikkuna</translation>
    </message>
    <message>
        <source>Tallenna muutos</source>
        <translation>Tallenna muutos</translation>
    </message>
    <message>
        <source>Huom! Voit tallentaa vain aktiivisen
muutoksen kerrallaan</source>
        <translation>Huom! Voit tallentaa vain aktiivisen
muutoksen kerrallaan</translation>
    </message>
    <message>
        <source>Valitse muuttuja</source>
        <translation>Valitse muuttuja</translation>
    </message>
    <message>
        <source>Option manager</source>
        <translation>Asetusten hallinta</translation>
    </message>
</context>
<context>
    <name>PasswordManager</name>
    <message>
        <source>Password</source>
        <translation>Salasana</translation>
    </message>
    <message>
        <source>Insert admin password
to access settings:</source>
        <translation>Anna ylläpitäjän salasana
avataksesi asetukset:</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Varoitus</translation>
    </message>
    <message>
        <source>Wrong password!</source>
        <translation>Väärä salasana!</translation>
    </message>
    <message>
        <source>The administrator password cannot be checked: the installation settings in &quot;%1&quot; are not valid.
%2
Set the password again with tensimo-setpassword.</source>
        <translation>Ylläpitäjän salasanaa ei voi tarkistaa: asennuksen asetukset tiedostossa &quot;%1&quot; eivät kelpaa.
%2
Aseta salasana uudelleen komennolla tensimo-setpassword.</translation>
    </message>
    <message>
        <source>Administrator password</source>
        <translation>Pääkäyttäjän salasana</translation>
    </message>
    <message>
        <source>No administrator password is set on this installation.
Choose one of %1 to %2 characters:</source>
        <translation>Tässä asennuksessa ei ole pääkäyttäjän salasanaa.
Valitse salasana, jossa on %1–%2 merkkiä:</translation>
    </message>
    <message>
        <source>Type the new password again:</source>
        <translation>Kirjoita uusi salasana uudelleen:</translation>
    </message>
    <message>
        <source>The two passwords differ. Nothing was set.</source>
        <translation>Salasanat eivät täsmää. Mitään ei asetettu.</translation>
    </message>
    <message>
        <source>The password could not be stored:
%1</source>
        <translation>Salasanaa ei voitu tallentaa:
%1</translation>
    </message>
</context>
<context>
    <name>PasswordSetup</name>
    <message>
        <source>The password must not contain control characters (such as a tab or a NUL byte).</source>
        <translation>Salasanassa ei saa olla ohjausmerkkejä (kuten sarkainta tai NUL-tavua).</translation>
    </message>
    <message>
        <source>The password must not be empty.</source>
        <translation>Salasana ei saa olla tyhjä.</translation>
    </message>
    <message>
        <source>The password may have at most %1 characters.</source>
        <translation>Salasanassa saa olla enintään %1 merkkiä.</translation>
    </message>
    <message>
        <source>The password may only contain ASCII characters (codes below 128).</source>
        <translation>Salasanassa saa olla vain ASCII-merkkejä (koodit alle 128).</translation>
    </message>
    <message>
        <source>The password must have %1 to %2 characters.</source>
        <translation>Salasanassa on oltava %1–%2 merkkiä.</translation>
    </message>
</context>
<context>
    <name>ResultCalculator</name>
    <message>
        <source>too few rows with both force and stretch (%1, at least %2 needed)</source>
        <translation>liian vähän rivejä, joilla on sekä voima että venymä (%1, vähintään %2 tarvitaan)</translation>
    </message>
    <message>
        <source>no cross-section S0: the specimen&apos;s dimensions are missing</source>
        <translation>ei poikkipinta-alaa S0: koekappaleen mitat puuttuvat</translation>
    </message>
    <message>
        <source>no gauge length L0</source>
        <translation>ei mittapituutta L0</translation>
    </message>
    <message>
        <source>no drop of the force at yielding: the curve yields continuously</source>
        <translation>voima ei putoa myötäämisessä: käyrä myötää jatkuvasti</translation>
    </message>
    <message>
        <source>no modulus E: %1</source>
        <translation>ei kimmokerrointa E: %1</translation>
    </message>
    <message>
        <source>the break limits are not valid (%1 % of Fm, %2 N)</source>
        <translation>murtumisen rajat eivät kelpaa (%1 % Fm:stä, %2 N)</translation>
    </message>
    <message>
        <source>no break: the force did not fall below %1 % of Fm</source>
        <translation>ei murtumaa: voima ei laskenut alle %1 %:n Fm:stä</translation>
    </message>
    <message>
        <source>no break: the force did not pass the minimum of %1 N</source>
        <translation>ei murtumaa: voima ei ylittänyt vähimmäisarvoa %1 N</translation>
    </message>
    <message>
        <source>fewer than %1 rows between %2 and %3 MPa in the elastic part</source>
        <translation>kimmoisassa osassa alle %1 riviä välillä %2–%3 MPa</translation>
    </message>
    <message>
        <source>no rising elastic line between %1 and %2 MPa</source>
        <translation>ei nousevaa kimmoista suoraa välillä %1–%2 MPa</translation>
    </message>
    <message>
        <source>fewer than %1 rows in each half of %2 to %3 MPa in the elastic part</source>
        <translation>kimmoisassa osassa alle %1 riviä kummallakin puoliskolla välillä %2–%3 MPa</translation>
    </message>
    <message>
        <source>no straight elastic part in the curve</source>
        <translation>käyrässä ei ole suoraa kimmoista osaa</translation>
    </message>
    <message>
        <source>no proof offset set</source>
        <translation>venymärajan poikkeamaa ei ole asetettu</translation>
    </message>
    <message>
        <source>the plastic extension does not reach %1 % before Fm</source>
        <translation>plastinen venymä ei saavuta %1 %:a ennen Fm:ää</translation>
    </message>
    <message>
        <source>from the corrected origin, %1 mm after the first row</source>
        <translation>korjatusta origosta, %1 mm ensimmäisen rivin jälkeen</translation>
    </message>
    <message>
        <source>the set range of E (%1 to %2 MPa) is no range: E was fitted automatically</source>
        <translation>E:n asetettu alue (%1–%2 MPa) ei ole alue: E sovitettiin automaattisesti</translation>
    </message>
    <message>
        <source>fitted over %1 stretch counts only: uncertain by about %2 %</source>
        <translation>sovitettu vain %1 venymälukeman yli: epävarmuus noin %2 %</translation>
    </message>
    <message>
        <source>computed as %1 %, below zero: reported as 0</source>
        <translation>laskettu %1 %, alle nollan: ilmoitetaan 0</translation>
    </message>
</context>
<context>
    <name>ResultMarkers</name>
    <message>
        <source>Break %1 N</source>
        <translation>Murtuma %1 N</translation>
    </message>
</context>
<context>
    <name>ResultsDialog</name>
    <message>
        <source>Results</source>
        <translation>Tulokset</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Suure</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Arvo</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Yksikkö</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Huomiot</translation>
    </message>
    <message>
        <source>Settings (results.ini)</source>
        <translation>Asetukset (results.ini)</translation>
    </message>
    <message>
        <source> % of Fm</source>
        <translation> % Fm:stä</translation>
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
        <translation>välillä</translation>
    </message>
    <message>
        <source> MPa</source>
        <translation> MPa</translation>
    </message>
    <message>
        <source>and</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>Stop the recording at the break</source>
        <translation>Pysäytä tallennus murtumaan</translation>
    </message>
    <message>
        <source>the PLC&apos;s address</source>
        <translation>logiikan osoite</translation>
    </message>
    <message>
        <source>Break when the force falls below</source>
        <translation>Murtuma, kun voima laskee alle</translation>
    </message>
    <message>
        <source>once it has passed</source>
        <translation>ohitettuaan arvon</translation>
    </message>
    <message>
        <source>Proof strength offset</source>
        <translation>Venymärajan poikkeama</translation>
    </message>
    <message>
        <source>Fit E automatically, or</source>
        <translation>Sovita E automaattisesti, tai</translation>
    </message>
    <message>
        <source>Laboratory (report header)</source>
        <translation>Laboratorio (raportin otsake)</translation>
    </message>
    <message>
        <source>Bench (report header)</source>
        <translation>Penkki (raportin otsake)</translation>
    </message>
    <message>
        <source>Save settings</source>
        <translation>Tallenna asetukset</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Vie raportti...</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Tulosta raportti...</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>ei annettu</translation>
    </message>
    <message>
        <source>Specimen %1: %2, L0 = %3</source>
        <translation>Koekappale %1: %2, L0 = %3</translation>
    </message>
    <message>
        <source>(no id)</source>
        <translation>(ei tunnusta)</translation>
    </message>
    <message>
        <source>between %1 and %2 MPa</source>
        <translation>välillä %1–%2 MPa</translation>
    </message>
    <message>
        <source>The upper stress bound of E must lie above the lower one.</source>
        <translation>E:n ylemmän jännitysrajan pitää olla alempaa suurempi.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>The settings could not be saved to &quot;%1&quot;.</source>
        <translation>Asetuksia ei voitu tallentaa tiedostoon &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>ResultsMenu</name>
    <message>
        <source>Results...</source>
        <translation>Tulokset...</translation>
    </message>
    <message>
        <source>Mark results on the plot</source>
        <translation>Merkitse tulokset kuvaajaan</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Vie raportti...</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Tulosta raportti...</translation>
    </message>
    <message>
        <source>Recording: the results follow the test.</source>
        <translation>Tallennus käynnissä: tulokset seuraavat koetta.</translation>
    </message>
    <message>
        <source>No test yet.</source>
        <translation>Ei vielä koetta.</translation>
    </message>
    <message>
        <source>Test %1, recording stopped.</source>
        <translation>Koe %1, tallennus pysäytetty.</translation>
    </message>
    <message>
        <source>Recording stopped.</source>
        <translation>Tallennus pysäytetty.</translation>
    </message>
    <message>
        <source>Export report</source>
        <translation>Vie raportti</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be saved as &quot;%1&quot;: %2</source>
        <translation>Raporttia ei voitu tallentaa nimellä &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Tulosta raportti</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>Raporttia ei voitu tulostaa: %1</translation>
    </message>
</context>
<context>
    <name>SeriesActions</name>
    <message>
        <source>Methods and series</source>
        <translation>Menetelmät ja sarjat</translation>
    </message>
    <message>
        <source>A series needs a method: choose one for the series &quot;%1&quot;.</source>
        <translation>Sarja tarvitsee menetelmän: valitse sellainen sarjalle &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>The series &quot;%1&quot; cannot be started: %2</source>
        <translation>Sarjaa &quot;%1&quot; ei voi aloittaa: %2</translation>
    </message>
</context>
<context>
    <name>SeriesPlot</name>
    <message>
        <source>Strain [%]</source>
        <translation>Venymä [%]</translation>
    </message>
    <message>
        <source>Extension [mm]</source>
        <translation>Pidentymä [mm]</translation>
    </message>
    <message>
        <source>Stress [MPa]</source>
        <translation>Jännitys [MPa]</translation>
    </message>
    <message>
        <source>Force [N]</source>
        <translation>Voima [N]</translation>
    </message>
</context>
<context>
    <name>SeriesReport</name>
    <message>
        <source>Series %1</source>
        <translation>Sarja %1</translation>
    </message>
    <message>
        <source>the report could not be started (is the file or printer writable?)</source>
        <translation>raporttia ei voitu aloittaa (voiko tiedostoon tai tulostimelle kirjoittaa?)</translation>
    </message>
    <message>
        <source>the report could not be finished</source>
        <translation>raporttia ei voitu viimeistellä</translation>
    </message>
    <message>
        <source>Tensimo %1 · series %2 · report made %3</source>
        <translation>Tensimo %1 · sarja %2 · raportti tehty %3</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Sivu %1/%2</translation>
    </message>
    <message>
        <source>Tensile testing laboratory</source>
        <translation>Vetokoelaboratorio</translation>
    </message>
    <message>
        <source>Tensile test series report</source>
        <translation>Vetokoesarjan raportti</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Sarja</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Menetelmä</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, versio %2</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standardi</translation>
    </message>
    <message>
        <source>Specimens</source>
        <translation>Koekappaleet</translation>
    </message>
    <message>
        <source>%1 tested, %2 valid</source>
        <translation>%1 testattu, %2 hyväksyttyä</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaali</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Sulatus / erä</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Tilaus / asiakas</translation>
    </message>
    <message>
        <source>Printed</source>
        <translation>Tulostettu</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nro</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Hyväksytty</translation>
    </message>
    <message>
        <source>Specimens (continued)</source>
        <translation>Koekappaleet (jatkuu)</translation>
    </message>
    <message>
        <source>* No. %1 (%2) is invalid: %3</source>
        <translation>* Nro %1 (%2) on hylätty: %3</translation>
    </message>
    <message>
        <source>Statistics of the valid specimens</source>
        <translation>Hyväksyttyjen koekappaleiden tilastot</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>Rajat</translation>
    </message>
    <message>
        <source>Series: no limits and no required count set</source>
        <translation>Sarja: rajoja tai vaadittua määrää ei ole asetettu</translation>
    </message>
    <message>
        <source>Series: %1</source>
        <translation>Sarja: %1</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>hyväksytty</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>hylätty</translation>
    </message>
    <message>
        <source> (%1 valid specimens, %2 required)</source>
        <translation> (%1 hyväksyttyä koekappaletta, vaaditaan %2)</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Käyrät</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Huomautukset</translation>
    </message>
    <message>
        <source>Operator: name, date, signature</source>
        <translation>Käyttäjä: nimi, päiväys, allekirjoitus</translation>
    </message>
    <message>
        <source>Reviewer: name, date, signature</source>
        <translation>Tarkastaja: nimi, päiväys, allekirjoitus</translation>
    </message>
    <message>
        <source>Electronic signatures</source>
        <translation>Sähköiset allekirjoitukset</translation>
    </message>
    <message>
        <source>Not signed.</source>
        <translation>Ei allekirjoitettu.</translation>
    </message>
    <message>
        <source>Audit trail of the series and its tests</source>
        <translation>Sarjan ja sen kokeiden muutosloki</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Aika</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Kuka</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Kohde</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Toimenpide</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Muutos</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Syy</translation>
    </message>
    <message>
        <source>No. %1 (%2)</source>
        <translation>Nro %1 (%2)</translation>
    </message>
    <message>
        <source>series</source>
        <translation>sarja</translation>
    </message>
    <message>
        <source>Signed electronically: see above</source>
        <translation>Allekirjoitettu sähköisesti: katso yllä</translation>
    </message>
</context>
<context>
    <name>SeriesTable</name>
    <message>
        <source>No.</source>
        <translation>Nro</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Aloitettu</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Hyväksytty</translation>
    </message>
    <message>
        <source>valid</source>
        <translation>kelpaa</translation>
    </message>
    <message>
        <source>invalid: %1</source>
        <translation>ei kelpaa: %1</translation>
    </message>
    <message>
        <source>recording</source>
        <translation>mittaus käynnissä</translation>
    </message>
    <message>
        <source>n</source>
        <translation>lkm</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Keskiarvo</translation>
    </message>
    <message>
        <source>s</source>
        <translation>Keskihajonta</translation>
    </message>
    <message>
        <source>CV [%]</source>
        <translation>Vaihtelukerroin [%]</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Pienin</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Suurin</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>hyväksytty</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>hylätty</translation>
    </message>
</context>
<context>
    <name>SeriesWindow</name>
    <message>
        <source>Open test</source>
        <translation>Avaa koe</translation>
    </message>
    <message>
        <source>Mark invalid...</source>
        <translation>Merkitse hylätyksi...</translation>
    </message>
    <message>
        <source>Mark valid</source>
        <translation>Merkitse kelvolliseksi</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Sarja</translation>
    </message>
    <message>
        <source>Export csv...</source>
        <translation>Vie csv...</translation>
    </message>
    <message>
        <source>Series report...</source>
        <translation>Sarjan raportti...</translation>
    </message>
    <message>
        <source>The series cannot be read: %1</source>
        <translation>Sarjaa ei voi lukea: %1</translation>
    </message>
    <message>
        <source>There is no series yet: start one in the Specimen dialog.</source>
        <translation>Sarjoja ei ole vielä: aloita sarja koekappaleikkunassa.</translation>
    </message>
    <message>
        <source>Method %1, version %2 (%3). %4 of %5 specimens valid. Series: %6</source>
        <translation>Menetelmä %1, versio %2 (%3). %4/%5 koekappaletta kelpaa. Sarja: %6</translation>
    </message>
    <message>
        <source>nothing to judge</source>
        <translation>ei arvioitavaa</translation>
    </message>
    <message>
        <source>The test cannot be opened: %1</source>
        <translation>Koetta ei voi avata: %1</translation>
    </message>
    <message>
        <source>Mark invalid</source>
        <translation>Merkitse hylätyksi</translation>
    </message>
    <message>
        <source>Why does the test not count?</source>
        <translation>Miksi koetta ei lasketa?</translation>
    </message>
    <message>
        <source>broke outside the gauge length</source>
        <translation>katkesi mittapituuden ulkopuolelta</translation>
    </message>
    <message>
        <source>The test&apos;s validity cannot be changed: %1</source>
        <translation>Kokeen kelpoisuutta ei voi muuttaa: %1</translation>
    </message>
    <message>
        <source>Export series</source>
        <translation>Vie sarja</translation>
    </message>
    <message>
        <source>csv (*.csv)</source>
        <translation>csv-tiedosto (*.csv)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>Tiedostoon &quot;%1&quot; ei voi kirjoittaa: %2</translation>
    </message>
    <message>
        <source>Series report</source>
        <translation>Sarjan raportti</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; cannot be written: %2</source>
        <translation>Raporttia &quot;%1&quot; ei voi kirjoittaa: %2</translation>
    </message>
    <message>
        <source>Sign test...</source>
        <translation>Allekirjoita koe...</translation>
    </message>
    <message>
        <source>Sign series...</source>
        <translation>Allekirjoita sarja...</translation>
    </message>
    <message>
        <source>Not permitted</source>
        <translation>Ei sallittu</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) ei saa tehdä tätä.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Kirjaudu ensin sisään.</translation>
    </message>
    <message>
        <source>The series is not signed.</source>
        <translation>Sarjaa ei ole allekirjoitettu.</translation>
    </message>
    <message>
        <source>The series is released: %1.</source>
        <translation>Sarja on vapautettu: %1.</translation>
    </message>
    <message>
        <source>No. %1 (%2)</source>
        <translation>Nro %1 (%2)</translation>
    </message>
    <message>
        <source>Released tests: %1.</source>
        <translation>Vapautetut kokeet: %1.</translation>
    </message>
    <message>
        <source>The change is made, but its audit entry cannot be stored: %1</source>
        <translation>Muutos on tehty, mutta sen muutoslokimerkintää ei voi tallentaa: %1</translation>
    </message>
    <message>
        <source>Correct a released test</source>
        <translation>Korjaa vapautettu koe</translation>
    </message>
    <message>
        <source>%1
Why is it corrected? The correction clears the release.</source>
        <translation>%1
Miksi sitä korjataan? Korjaus kumoaa vapautuksen.</translation>
    </message>
    <message>
        <source>test %1 (No. %2, %3)</source>
        <translation>kokeen %1 (nro %2, %3)</translation>
    </message>
    <message>
        <source>the series &quot;%1&quot;</source>
        <translation>sarjan &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Print report...</source>
        <translation>Tulosta raportti...</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Tulosta raportti</translation>
    </message>
    <message>
        <source>The report could not be printed: %1</source>
        <translation>Raporttia ei voitu tulostaa: %1</translation>
    </message>
</context>
<context>
    <name>SignOffText</name>
    <message>
        <source>approved</source>
        <translation>hyväksytty</translation>
    </message>
    <message>
        <source>reviewed</source>
        <translation>tarkastettu</translation>
    </message>
    <message>
        <source>%1 by %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
</context>
<context>
    <name>SignatureDialog</name>
    <message>
        <source>Electronic signature</source>
        <translation>Sähköinen allekirjoitus</translation>
    </message>
    <message>
        <source>%1 signs %2. Once signed it is released: a change to it is a correction with a reason, which clears the release.</source>
        <translation>%1 allekirjoittaa %2. Allekirjoitettuna se on vapautettu: sen muutos on korjaus, jolle annetaan syy, ja se kumoaa vapautuksen.</translation>
    </message>
    <message>
        <source>Meaning:</source>
        <translation>Merkitys:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Salasana:</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>Tarkistetaan...</translation>
    </message>
    <message>
        <source>%1 may no longer sign.</source>
        <translation>%1 ei saa enää allekirjoittaa.</translation>
    </message>
    <message>
        <source>A signature is an account&apos;s: create the first administrator in the Accounts menu.</source>
        <translation>Allekirjoitus kuuluu käyttäjätilille: luo ensimmäinen pääkäyttäjä Tunnukset-valikosta.</translation>
    </message>
    <message>
        <source>%1 (%2) may not do this.</source>
        <translation>%1 (%2) ei saa tehdä tätä.</translation>
    </message>
    <message>
        <source>Log in first.</source>
        <translation>Kirjaudu ensin sisään.</translation>
    </message>
</context>
<context>
    <name>SignatureStore</name>
    <message>
        <source>&quot;%1&quot; is not a meaning of a signature: %2.</source>
        <translation>&quot;%1&quot; ei ole allekirjoituksen merkitys: %2.</translation>
    </message>
    <message>
        <source>Only tests and series are signed.</source>
        <translation>Vain kokeet ja sarjat allekirjoitetaan.</translation>
    </message>
    <message>
        <source>%1 is not in the archive.</source>
        <translation>%1 ei ole arkistossa.</translation>
    </message>
    <message>
        <source>%1 is still being recorded: it is signed once it is finished.</source>
        <translation>%1 tallentuu vielä: se allekirjoitetaan, kun se on valmis.</translation>
    </message>
    <message>
        <source>%1 has signed this as %2 already.</source>
        <translation>%1 on jo allekirjoittanut tämän merkityksellä %2.</translation>
    </message>
    <message>
        <source>%1 is released: a change is a correction, with a reason, and clears the release.</source>
        <translation>%1 on vapautettu: muutos on korjaus, jolle annetaan syy, ja se kumoaa vapautuksen.</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>The series &quot;%1&quot;</source>
        <translation>Sarja &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The test %1</source>
        <translation>Koe %1</translation>
    </message>
</context>
<context>
    <name>SpecimenDialog</name>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>Specimen id</source>
        <translation>Koekappaleen tunnus</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaali</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Muoto</translation>
    </message>
    <message>
        <source>Round</source>
        <translation>Pyöreä</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Suorakulmainen</translation>
    </message>
    <message>
        <source>Tube</source>
        <translation>Putki</translation>
    </message>
    <message>
        <source>Diameter d0 [mm]</source>
        <translation>Halkaisija d0 [mm]</translation>
    </message>
    <message>
        <source>Thickness a0 [mm]</source>
        <translation>Paksuus a0 [mm]</translation>
    </message>
    <message>
        <source>Width b0 [mm]</source>
        <translation>Leveys b0 [mm]</translation>
    </message>
    <message>
        <source>Outer diameter [mm]</source>
        <translation>Ulkohalkaisija [mm]</translation>
    </message>
    <message>
        <source>Wall [mm]</source>
        <translation>Seinämä [mm]</translation>
    </message>
    <message>
        <source>Gauge length L0 [mm]</source>
        <translation>Mittapituus L0 [mm]</translation>
    </message>
    <message>
        <source>Cross-section S0</source>
        <translation>Poikkipinta-ala S0</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Huomautukset</translation>
    </message>
    <message>
        <source>not given</source>
        <translation>ei annettu</translation>
    </message>
    <message>
        <source>the wall is thicker than half the outer diameter</source>
        <translation>seinämä on paksumpi kuin puolet ulkohalkaisijasta</translation>
    </message>
    <message>
        <source>name of the new series, e.g. heat and order</source>
        <translation>uuden sarjan nimi, esim. sulatus ja tilaus</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Menetelmä</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Sarja</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Tilaus / asiakas</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Sulatus / erä</translation>
    </message>
    <message>
        <source>Sampling position</source>
        <translation>Näytteenottokohta</translation>
    </message>
    <message>
        <source> °C</source>
        <translation> °C</translation>
    </message>
    <message>
        <source>Test temperature</source>
        <translation>Koelämpötila</translation>
    </message>
    <message>
        <source>none (results.ini)</source>
        <translation>ei mitään (results.ini)</translation>
    </message>
    <message>
        <source>%1 (version %2)</source>
        <translation>%1 (versio %2)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>ei mitään</translation>
    </message>
    <message>
        <source>New series…</source>
        <translation>Uusi sarja…</translation>
    </message>
    <message>
        <source>specimen %1 of the series</source>
        <translation>sarjan koekappale %1</translation>
    </message>
    <message>
        <source>Give the new series a name.</source>
        <translation>Anna uudelle sarjalle nimi.</translation>
    </message>
    <message>
        <source>The method &quot;%1&quot; needs the measured dimensions and L0 of each specimen.</source>
        <translation>Menetelmä &quot;%1&quot; vaatii jokaisen koekappaleen mitatut mitat ja L0:n.</translation>
    </message>
</context>
<context>
    <name>TestActions</name>
    <message>
        <source>Recover recording?</source>
        <translation>Palautetaanko mittaus?</translation>
    </message>
    <message>
        <source>A recording from %1 with %2 rows was not closed. Open it?</source>
        <translation>Mittausta ajalta %1 (%2 riviä) ei suljettu. Avataanko se?</translation>
    </message>
    <message>
        <source>The recording cannot be read: %1</source>
        <translation>Mittausta ei voi lukea: %1</translation>
    </message>
    <message>
        <source>The recording could not be marked recovered: %1</source>
        <translation>Mittausta ei voitu merkitä palautetuksi: %1</translation>
    </message>
    <message>
        <source>Export test (all channels)</source>
        <translation>Vie koe (kaikki kanavat)</translation>
    </message>
</context>
<context>
    <name>TestArchive</name>
    <message>
        <source>server %1</source>
        <translation>palvelin %1</translation>
    </message>
    <message>
        <source>The archive is not open.</source>
        <translation>Arkisto ei ole auki.</translation>
    </message>
    <message>
        <source>There is no test %1.</source>
        <translation>Koetta %1 ei ole.</translation>
    </message>
</context>
<context>
    <name>TestFileExport</name>
    <message>
        <source>All channels (*.csv)</source>
        <translation>Kaikki kanavat (*.csv)</translation>
    </message>
    <message>
        <source>Tensimo data (*.txt)</source>
        <translation>Tensimo-data (*.txt)</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>tuntematon virhe</translation>
    </message>
    <message>
        <source>The data could not be written to &quot;%1&quot;: %2</source>
        <translation>Dataa ei voitu kirjoittaa tiedostoon &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TestInfo</name>
    <message>
        <source>recording</source>
        <translation>mittaus käynnissä</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>valmis</translation>
    </message>
    <message>
        <source>recovered</source>
        <translation>palautettu</translation>
    </message>
</context>
<context>
    <name>TestListModel</name>
    <message>
        <source>Date</source>
        <translation>Päivämäärä</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Nro</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaali</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Duration [s]</source>
        <translation>Kesto [s]</translation>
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
        <translation>X = aika</translation>
    </message>
    <message>
        <source>Stretch[mm]</source>
        <translation>Venymä[mm]</translation>
    </message>
    <message>
        <source>Force[N]</source>
        <translation>Voima[N]</translation>
    </message>
    <message>
        <source>%1, external</source>
        <translation>%1, ulkoinen</translation>
    </message>
    <message>
        <source>Time[s]</source>
        <translation>Aika[s]</translation>
    </message>
    <message>
        <source>%1 tests</source>
        <translation>%1 koetta</translation>
    </message>
    <message>
        <source>Results...</source>
        <translation>Tulokset...</translation>
    </message>
    <message>
        <source>Export report...</source>
        <translation>Vie raportti...</translation>
    </message>
    <message>
        <source>Export test...</source>
        <translation>Vie koe...</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Viety tiedostoon %1</translation>
    </message>
    <message>
        <source>No results: %1</source>
        <translation>Ei tuloksia: %1</translation>
    </message>
    <message>
        <source>Results of test %1</source>
        <translation>Kokeen %1 tulokset</translation>
    </message>
    <message>
        <source>Test %1, %2.</source>
        <translation>Koe %1, %2.</translation>
    </message>
    <message>
        <source>Export report</source>
        <translation>Vie raportti</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be saved as &quot;%1&quot;: %2</source>
        <translation>Raporttia ei voitu tallentaa nimellä &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Report saved as %1</source>
        <translation>Raportti tallennettu nimellä %1</translation>
    </message>
    <message>
        <source>Export test</source>
        <translation>Vie koe</translation>
    </message>
    <message>
        <source>Test %1: %2</source>
        <translation>Koe %1: %2</translation>
    </message>
    <message>
        <source>Sign test...</source>
        <translation>Allekirjoita koe...</translation>
    </message>
    <message>
        <source>The test is not signed.</source>
        <translation>Koetta ei ole allekirjoitettu.</translation>
    </message>
    <message>
        <source>The test is released: %1.</source>
        <translation>Koe on vapautettu: %1.</translation>
    </message>
    <message>
        <source>The signatures cannot be read: %1</source>
        <translation>Allekirjoituksia ei voi lukea: %1</translation>
    </message>
    <message>
        <source>test %1</source>
        <translation>kokeen %1</translation>
    </message>
</context>
<context>
    <name>TestRecorder</name>
    <message>
        <source>Archive: %1</source>
        <translation>Arkisto: %1</translation>
    </message>
    <message>
        <source>%1 (%2 ignored: %3)</source>
        <translation>%1 (%2 ohitettu: %3)</translation>
    </message>
    <message>
        <source>The test cannot join its series: %1</source>
        <translation>Koe ei voi liittyä sarjaansa: %1</translation>
    </message>
</context>
<context>
    <name>TestReport</name>
    <message>
        <source>round, d0 = %1 mm</source>
        <translation>pyöreä, d0 = %1 mm</translation>
    </message>
    <message>
        <source>rectangular, a0 × b0 = %1 × %2 mm</source>
        <translation>suorakulmainen, a0 × b0 = %1 × %2 mm</translation>
    </message>
    <message>
        <source>tube, D0 × a0 = %1 × %2 mm</source>
        <translation>putki, D0 × a0 = %1 × %2 mm</translation>
    </message>
    <message>
        <source>Tensile test %1</source>
        <translation>Vetokoe %1</translation>
    </message>
    <message>
        <source>the report could not be started (is the file or printer writable?)</source>
        <translation>raporttia ei voitu aloittaa (voiko tiedostoon tai tulostimelle kirjoittaa?)</translation>
    </message>
    <message>
        <source>the report could not be finished</source>
        <translation>raporttia ei voitu viimeistellä</translation>
    </message>
    <message>
        <source>Tensile testing laboratory</source>
        <translation>Vetokoelaboratorio</translation>
    </message>
    <message>
        <source>Tensile test report</source>
        <translation>Vetokoeraportti</translation>
    </message>
    <message>
        <source>Bench: %1</source>
        <translation>Penkki: %1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>tuntematon</translation>
    </message>
    <message>
        <source>Test %1</source>
        <translation>Koe %1</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Päivämäärä</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaali</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Kesto</translation>
    </message>
    <message>
        <source>%1 s, %2 rows</source>
        <translation>%1 s, %2 riviä</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Muoto</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Tila</translation>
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
        <translation>Huomautukset</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Tulokset</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Suure</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Arvo</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Yksikkö</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Huomiot</translation>
    </message>
    <message>
        <source>%1 between %2 and %3 MPa</source>
        <translation>%1 välillä %2–%3 MPa</translation>
    </message>
    <message>
        <source>set range</source>
        <translation>asetettu väli</translation>
    </message>
    <message>
        <source>found</source>
        <translation>löydetty</translation>
    </message>
    <message>
        <source>offset %1 %</source>
        <translation>poikkeama %1 %</translation>
    </message>
    <message>
        <source>at row %1</source>
        <translation>rivillä %1</translation>
    </message>
    <message>
        <source>break detected at row %1</source>
        <translation>murtuma havaittu rivillä %1</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Käyrä</translation>
    </message>
    <message>
        <source>Calibration constants in force</source>
        <translation>Voimassa olevat kalibrointivakiot</translation>
    </message>
    <message>
        <source>changed during the test: %1 = %2 from row %3 (%4)</source>
        <translation>muutettu kokeen aikana: %1 = %2 riviltä %3 alkaen (%4)</translation>
    </message>
    <message>
        <source>Tensimo %1 · report made %2</source>
        <translation>Tensimo %1 · raportti tehty %2</translation>
    </message>
    <message>
        <source> (L0 = %1·√S0)</source>
        <translation> (L0 = %1·√S0, suhteellinen)</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standardi</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Menetelmä</translation>
    </message>
    <message>
        <source>%1, version %2</source>
        <translation>%1, versio %2</translation>
    </message>
    <message>
        <source>Order / customer</source>
        <translation>Tilaus / asiakas</translation>
    </message>
    <message>
        <source>Heat / batch</source>
        <translation>Sulatus / erä</translation>
    </message>
    <message>
        <source>Sampling position</source>
        <translation>Näytteenottokohta</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Lämpötila</translation>
    </message>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
    <message>
        <source>Speeds set</source>
        <translation>Asetetut nopeudet</translation>
    </message>
    <message>
        <source>%1 / %2 mm/min (elastic / to Fm)</source>
        <translation>%1 / %2 mm/min (kimmoisa alue / Fm:ään)</translation>
    </message>
    <message>
        <source>elastic range %1 mm/min (%2 1/s), to Fm %3 mm/min (%4 1/s)</source>
        <translation>kimmoisa alue %1 mm/min (%2 1/s), Fm:ään %3 mm/min (%4 1/s)</translation>
    </message>
    <message>
        <source>Rates</source>
        <translation>Nopeudet</translation>
    </message>
    <message>
        <source>Operator: name, date, signature</source>
        <translation>Käyttäjä: nimi, päiväys, allekirjoitus</translation>
    </message>
    <message>
        <source>Reviewer: name, date, signature</source>
        <translation>Tarkastaja: nimi, päiväys, allekirjoitus</translation>
    </message>
    <message>
        <source>Signed electronically: see page 2</source>
        <translation>Allekirjoitettu sähköisesti: katso sivu 2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Sivu %1/%2</translation>
    </message>
    <message>
        <source>Test %1: signatures and audit trail</source>
        <translation>Koe %1: allekirjoitukset ja muutosloki</translation>
    </message>
    <message>
        <source>Electronic signatures</source>
        <translation>Sähköiset allekirjoitukset</translation>
    </message>
    <message>
        <source>Not signed.</source>
        <translation>Ei allekirjoitettu.</translation>
    </message>
    <message>
        <source>Audit trail since the test started</source>
        <translation>Muutosloki kokeen alusta</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Aika</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Kuka</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Toimenpide</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Muutos</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Syy</translation>
    </message>
    <message>
        <source>… and %1 more entries: tensimo-archive audit list --object test:%2</source>
        <translation>… ja %1 merkintää lisää: tensimo-archive audit list --object test:%2</translation>
    </message>
    <message>
        <source>No entries.</source>
        <translation>Ei merkintöjä.</translation>
    </message>
</context>
<context>
    <name>TestResults</name>
    <message>
        <source>Force at break</source>
        <translation>Voima murtumassa</translation>
    </message>
    <message>
        <source>Row of the break</source>
        <translation>Murtuman rivi</translation>
    </message>
    <message>
        <source>not present</source>
        <translation>ei ole</translation>
    </message>
    <message>
        <source>not determined</source>
        <translation>ei määritetty</translation>
    </message>
</context>
<context>
    <name>TestsDialog</name>
    <message>
        <source>Tests</source>
        <translation>Kokeet</translation>
    </message>
    <message>
        <source>Specimen, material, operator or notes</source>
        <translation>Koekappale, materiaali, käyttäjä tai huomautukset</translation>
    </message>
    <message>
        <source>Started from</source>
        <translation>Aloitettu</translation>
    </message>
    <message>
        <source>to</source>
        <translation>–</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Avaa</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Päällekkäin</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Vie...</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Päivitä</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Viety tiedostoon %1</translation>
    </message>
    <message>
        <source>Not exported</source>
        <translation>Ei viety</translation>
    </message>
    <message>
        <source>Reading the archive...</source>
        <translation>Luetaan arkistoa...</translation>
    </message>
    <message>
        <source>The archive cannot be read: %1</source>
        <translation>Arkistoa ei voi lukea: %1</translation>
    </message>
    <message>
        <source>Export test</source>
        <translation>Vie koe</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Viedään...</translation>
    </message>
    <message>
        <source>The test cannot be read: %1</source>
        <translation>Koetta ei voi lukea: %1</translation>
    </message>
    <message>
        <source>At most %1 tests can be laid over each other</source>
        <translation>Päällekkäin voi näyttää enintään %1 koetta</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Ladataan...</translation>
    </message>
    <message>
        <source>%1 tests</source>
        <translation>%1 koetta</translation>
    </message>
</context>
<context>
    <name>WebPages</name>
    <message>
        <source>Tests</source>
        <translation>Testit</translation>
    </message>
    <message>
        <source>Now recording</source>
        <translation>Tallentumassa nyt</translation>
    </message>
    <message>
        <source>Tensimo lab view</source>
        <translation>Tensimo-laboratorionäkymä</translation>
    </message>
    <message>
        <source>Bench</source>
        <translation>Penkki</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Alkaen</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Asti</translation>
    </message>
    <message>
        <source>Specimen</source>
        <translation>Koekappale</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Tila</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>Kaikki</translation>
    </message>
    <message>
        <source>recording</source>
        <translation>tallentuu</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>valmis</translation>
    </message>
    <message>
        <source>recovered</source>
        <translation>palautettu</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Suodata</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Tunnus</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Päivä</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Materiaali</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Käyttäjä</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>Rivit</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Kesto</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Edellinen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Seuraava</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Sivu</translation>
    </message>
    <message>
        <source>of</source>
        <translation>/</translation>
    </message>
    <message>
        <source>No tests.</source>
        <translation>Ei testejä.</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testi</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Alkoi</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>Päättyi</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Huomautukset</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Muoto</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Mitat</translation>
    </message>
    <message>
        <source>Gauge length L0</source>
        <translation>Mittapituus L0</translation>
    </message>
    <message>
        <source>Program version</source>
        <translation>Ohjelman versio</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Tulokset</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Suure</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Arvo</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Käyrä</translation>
    </message>
    <message>
        <source>Force against stretch</source>
        <translation>Voima venymän funktiona</translation>
    </message>
    <message>
        <source>Force against time</source>
        <translation>Voima ajan funktiona</translation>
    </message>
    <message>
        <source>Stress against strain</source>
        <translation>Jännitys suhteellisen venymän funktiona</translation>
    </message>
    <message>
        <source>Drag to zoom, double-click to see all.</source>
        <translation>Vedä zoomataksesi, kaksoisnapsauta nähdäksesi kaiken.</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Lataukset</translation>
    </message>
    <message>
        <source>Data export</source>
        <translation>Mittausdatan vienti</translation>
    </message>
    <message>
        <source>All channels (csv)</source>
        <translation>Kaikki kanavat (csv)</translation>
    </message>
    <message>
        <source>Report (PDF)</source>
        <translation>Raportti (PDF)</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrointi</translation>
    </message>
    <message>
        <source>Maximum force</source>
        <translation>Suurin voima</translation>
    </message>
    <message>
        <source>No test is recording.</source>
        <translation>Mikään testi ei tallennu.</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Päivitetty</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>Kirjaudu</translation>
    </message>
    <message>
        <source>Access token</source>
        <translation>Pääsytunniste</translation>
    </message>
    <message>
        <source>The token is not valid.</source>
        <translation>Tunniste ei kelpaa.</translation>
    </message>
    <message>
        <source>The archive cannot be read.</source>
        <translation>Arkistoa ei voi lukea.</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Sarjat</translation>
    </message>
    <message>
        <source>No series.</source>
        <translation>Ei sarjoja.</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Menetelmä</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versio</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Tulos</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>hyväksytty</translation>
    </message>
    <message>
        <source>fail</source>
        <translation>hylätty</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Kelpaa</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>kyllä</translation>
    </message>
    <message>
        <source>no</source>
        <translation>ei</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Tilastot</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Numero</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Keskiarvo</translation>
    </message>
    <message>
        <source>Standard deviation</source>
        <translation>Keskihajonta</translation>
    </message>
    <message>
        <source>Curves laid over each other</source>
        <translation>Käyrät päällekkäin</translation>
    </message>
    <message>
        <source>Series report (PDF)</source>
        <translation>Sarjan raportti (PDF)</translation>
    </message>
    <message>
        <source>Tests of this series</source>
        <translation>Sarjan testit</translation>
    </message>
</context>
<context>
    <name>ads</name>
    <message>
        <source>PLC not reachable: no answer from the ADS router (ADS error %1); the read-outs show the last values read, not live ones</source>
        <translation>Logiikkaan ei saada yhteyttä: ADS-reititin ei vastaa (ADS-virhe %1); lukemat ovat viimeksi luettuja, eivät reaaliaikaisia</translation>
    </message>
    <message>
        <source>PLC %1:%2</source>
        <translation>Logiikka %1:%2</translation>
    </message>
    <message>
        <source>%1 connected</source>
        <translation>%1 yhdistetty</translation>
    </message>
    <message>
        <source>%1 not reachable: it answers too late (ADS error %2); the read-outs show the last values read, not live ones</source>
        <translation>%1 ei tavoitettavissa: vastaa liian myöhään (ADS-virhe %2); lukemat ovat viimeksi luettuja, eivät reaaliaikaisia</translation>
    </message>
    <message>
        <source>%1 not reachable (ADS error %2): the read-outs show the last values read, not live ones</source>
        <translation>%1 ei tavoitettavissa (ADS-virhe %2): lukemat ovat viimeksi luettuja, eivät reaaliaikaisia</translation>
    </message>
    <message>
        <source>%1 answers too late: readings that arrive after their 20 ms slot are recorded as missing</source>
        <translation>%1 vastaa liian myöhään: omalta 20 ms:n jaksoltaan myöhästyneet lukemat kirjataan puuttuviksi</translation>
    </message>
    <message>
        <source>%1 (ADS error %2)</source>
        <translation>%1 (ADS-virhe %2)</translation>
    </message>
    <message>
        <source>%1 connected, but not readable: %2; their read-outs show the last values read, not live ones</source>
        <translation>%1 yhdistetty, mutta ei luettavissa: %2; niiden lukemat ovat viimeksi luettuja, eivät reaaliaikaisia</translation>
    </message>
    <message>
        <source>Zeropoint setter</source>
        <translation>Nollakohdan asetus</translation>
    </message>
    <message>
        <source>Do you really want to set
new zeropoint value to current position?</source>
        <translation>Haluatko varmasti asettaa
uuden nollakohdan nykyiseen asentoon?</translation>
    </message>
    <message>
        <source>The zero points were not set: the PLC could not be read (ADS error %1).</source>
        <translation>Nollakohtia ei asetettu: logiikkaa ei voitu lukea (ADS-virhe %1).</translation>
    </message>
    <message>
        <source>The zero point of %1 was not set: it could not be read (ADS error %2). The zero point of %3 was set.</source>
        <translation>Kohteen %1 nollakohtaa ei asetettu: sitä ei voitu lukea (ADS-virhe %2). Kohteen %3 nollakohta asetettiin.</translation>
    </message>
</context>
<context>
    <name>dataexport</name>
    <message>
        <source>Export Data</source>
        <translation>Vie data</translation>
    </message>
    <message>
        <source>*.txt</source>
        <translation>*.txt</translation>
    </message>
    <message>
        <source>The data could not be written to &quot;%1&quot;: %2</source>
        <translation>Dataa ei voitu kirjoittaa tiedostoon &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>force_kalibration</name>
    <message>
        <source>Dialog</source>
        <translation>Ikkuna</translation>
    </message>
    <message>
        <source>Anna kerroin jolla ulkoisen voima-anturin arvo muutetaan Newtoneiksi:</source>
        <translation>Anna kerroin jolla ulkoisen voima-anturin arvo muutetaan Newtoneiksi:</translation>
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
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Voima-anturin raaka-arvo tulee muuttaa keroimella SI-yksiköksi. Tätä kerrointa käytetään ohjelmassa muokkaamaan ulkoisen voima-anturin data Newtoneiksi. &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Jos et tiedä kerrointa anturille voit selvittää sen anturin kalibrointitodistuksesta tai mitata sen asettamalla kaksi eripainoista punnusta vuorotellen anturille vetäväksi painoksi.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:8pt;&quot;&gt;Tämä ohjelma sisältää myös anturin kalibrointifunktion jonka saat avattua &amp;quot;anturikertoimeni&amp;quot;-napilla.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Mikäli et tiedä anturin
kerrointa selvitä se tästä:</source>
        <translation>Mikäli et tiedä anturin
kerrointa selvitä se tästä:</translation>
    </message>
    <message>
        <source>Anturikeroimeni</source>
        <translation>Anturikeroimeni</translation>
    </message>
    <message>
        <source>Aseta voima-anturi roikkumaan jostain, ja kiinnitä siihen punnus jonka massan tunnet.
Kun anturi ja punnus ovat paikallaan roikkumassa lisää ensimmäisen punnuksen massa
laatikkoon ja paina nappia. Vaihda punnus ja paina toista nappi. Lopuksi paina vielä &quot;laske&quot;-nappia.
Muista vielä tallentaa kertoimesi.</source>
        <translation>Aseta voima-anturi roikkumaan jostain, ja kiinnitä siihen punnus jonka massan tunnet.
Kun anturi ja punnus ovat paikallaan roikkumassa lisää ensimmäisen punnuksen massa
laatikkoon ja paina nappia. Vaihda punnus ja paina toista nappi. Lopuksi paina vielä &quot;laske&quot;-nappia.
Muista vielä tallentaa kertoimesi.</translation>
    </message>
    <message>
        <source>Punnus 1 massa (kg) :</source>
        <translation>Punnus 1 massa (kg) :</translation>
    </message>
    <message>
        <source>Punnus 2 massa (kg) :</source>
        <translation>Punnus 2 massa (kg) :</translation>
    </message>
    <message>
        <source>1. punnus paikallaan</source>
        <translation>1. punnus paikallaan</translation>
    </message>
    <message>
        <source>2. punnus paikallaan</source>
        <translation>2. punnus paikallaan</translation>
    </message>
    <message>
        <source>Anturi arvot ilmoittamalasi painolla on:</source>
        <translation>Anturi arvot ilmoittamalasi painolla on:</translation>
    </message>
    <message>
        <source>Arvo ensimmäisellä painolla:</source>
        <translation>Arvo ensimmäisellä painolla:</translation>
    </message>
    <message>
        <source>Arvo toisella painolla:</source>
        <translation>Arvo toisella painolla:</translation>
    </message>
    <message>
        <source>Laske kerroin</source>
        <translation>Laske kerroin</translation>
    </message>
    <message>
        <source>Voima-anturisi muuntokerroin on: </source>
        <translation>Voima-anturisi muuntokerroin on: </translation>
    </message>
    <message>
        <source>Aseta</source>
        <translation>Aseta</translation>
    </message>
    <message>
        <source>Force kalibration</source>
        <translation>Voimakalibrointi</translation>
    </message>
    <message>
        <source>Punnuksen %1 näytettä ei saatu: ulkoista voima-anturia ei voitu lukea.
Punnuksen aiempi massa ja arvo ovat ennallaan. Tarkista yhteys ja paina nappia uudelleen.</source>
        <translation>Punnuksen %1 näytettä ei saatu: ulkoista voima-anturia ei voitu lukea.
Punnuksen aiempi massa ja arvo ovat ennallaan. Tarkista yhteys ja paina nappia uudelleen.</translation>
    </message>
    <message>
        <source>Punnusten massat ovat samat, joten kerrointa ei voi laskea.
Anna kaksi eri massaa ja mittaa uudelleen.</source>
        <translation>Punnusten massat ovat samat, joten kerrointa ei voi laskea.
Anna kaksi eri massaa ja mittaa uudelleen.</translation>
    </message>
    <message>
        <source>Anturin arvot ovat molemmilla punnuksilla samat, joten kerrointa ei voi laskea.
Tarkista anturin kytkentä ja mittaa uudelleen.</source>
        <translation>Anturin arvot ovat molemmilla punnuksilla samat, joten kerrointa ei voi laskea.
Tarkista anturin kytkentä ja mittaa uudelleen.</translation>
    </message>
</context>
<context>
    <name>sensor_test</name>
    <message>
        <source>Dialog</source>
        <translation>Ikkuna</translation>
    </message>
    <message>
        <source>Voima-anturit</source>
        <translation>Voima-anturit</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Sisäinen</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Ulkoinen</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>raaka</translation>
    </message>
    <message>
        <source>Newton</source>
        <translation>Newton</translation>
    </message>
    <message>
        <source>External sensor connected</source>
        <translation>Ulkoinen anturi kytketty</translation>
    </message>
    <message>
        <source>Save log</source>
        <translation>Tallenna loki</translation>
    </message>
    <message>
        <source>Logging on/off</source>
        <translation>Lokitus</translation>
    </message>
    <message>
        <source>Asema-anturi</source>
        <translation>Asema-anturi</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Sensortest</source>
        <translation>Anturitesti</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>Error</source>
        <translation>Virhe</translation>
    </message>
    <message>
        <source>Asetusten tallennus ei onnistunut</source>
        <translation>Asetusten tallennus ei onnistunut</translation>
    </message>
</context>
</TS>
