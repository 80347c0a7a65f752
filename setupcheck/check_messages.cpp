/*
 * Keeps the catalogue of setup-check messages and turns an id plus arguments into finished text.
 * Each row pairs an id with a fixed verdict and a German template. The rows sit in one
 * namespace-scope initializer_list whose backing array lives for the whole program; they are raw
 * string literals, so registry paths keep their single backslashes. AllMessages exposes the whole
 * table in source order, MessageOf finds one row by id, and FillMessage substitutes the numbered
 * placeholders {1} to {9} with the caller's strings. VerdictWord maps a verdict to its word.
 * Lookups go by id, so row order matters only to callers that walk AllMessages.
 */
#include "setupcheck/check_messages.h"

#include <stdexcept>
#include <vector>

namespace tamsel::setupcheck {
namespace {

// Short names for the three verdicts keep each table row narrow. They are the enumerator values
// themselves, so a row's verdict compares equal to the matching Verdict; the GridSystemInvalid
// row, for example, holds Verdict::Fault. Because the verdict is stored in the row, an id looked
// up through MessageOf always carries the same verdict, whichever check reports it.
constexpr Verdict kOk = Verdict::Ok;
constexpr Verdict kFault = Verdict::Fault;
constexpr Verdict kNote = Verdict::Note;

// clang-format off
const std::initializer_list<MessageText> kMessages = {
    // Registry values of the host
    {Msg::AddinPathSet, kOk,
     R"(Registrierungswert "Addin Path" (HKEY_LOCAL_MACHINE\SOFTWARE\Dorset Software\Recorder 6) nennt den Add-in-Ordner {1}.)"},
    {Msg::AddinPathMissing, kFault,
     R"(Registrierungswert "Addin Path" unter HKEY_LOCAL_MACHINE\SOFTWARE\Dorset Software\Recorder 6 fehlt oder ist leer: Recorder 6 ist nicht vollständig installiert. Recorder 6 installieren oder den Wert auf den Add-in-Ordner setzen.)"},
    {Msg::AddinPathWrongType, kFault,
     R"(Ungültiger Datentyp für 'Addin Path' (HKEY_LOCAL_MACHINE\SOFTWARE\Dorset Software\Recorder 6): die Add-in-Beschreibung scheitert daran. Den Wert löschen und als Zeichenfolge (REG_SZ) neu anlegen.)"},
    {Msg::ReportPathSet, kOk,
     R"(Registrierungswert "Report Path" (HKEY_CURRENT_USER\Software\Dorset Software\Recorder 6\Settings) nennt den Berichtsordner {1}.)"},
    {Msg::ReportPathMissing, kNote,
     R"(Registrierungswert "Report Path" unter HKEY_CURRENT_USER\Software\Dorset Software\Recorder 6\Settings fehlt: das Add-in schreibt die Aufnahmeprotokolle nach {1}. Sollen sie woanders hin, in Recorder 6 einen Berichtsordner einstellen.)"},
    {Msg::ReportPathNoSeparator, kNote,
     R"(Registrierungswert "Report Path" = {1} endet nicht mit "\": das Add-in hängt "Output\AufnahmeProtokolle" direkt an und schreibt nach {2}. Einen "\" an den Wert anhängen.)"},
    {Msg::ReportPathWrongType, kFault,
     R"(Ungültiger Datentyp für 'Report Path' (HKEY_CURRENT_USER\Software\Dorset Software\Recorder 6\Settings): das Aufnahmeprotokoll bricht mit dieser Meldung ab. Den Wert löschen und als Zeichenfolge (REG_SZ) neu anlegen.)"},

    // The control's registration and the add-in folder's module
    {Msg::ModuleRegistered, kOk,
     R"(Das Steuerelement Plovana_v2.Quirlet_V2 ist registriert: {1}, Version {2}.)"},
    {Msg::ModuleNotRegistered, kFault,
     R"(Das Steuerelement ist nicht registriert (HKEY_CLASSES_ROOT\Plovana_v2.Quirlet_V2 fehlt): der Host kann die Symbolleiste nicht anlegen. Tamsel.ocx im Add-in-Ordner mit "regsvr32 Tamsel.ocx" registrieren oder Tamsel neu installieren.)"},
    {Msg::ModuleOtherClass, kFault,
     R"(HKEY_CLASSES_ROOT\Plovana_v2.Quirlet_V2\Clsid nennt {1} statt {2}: die Registrierung stammt nicht von diesem Tamsel. Tamsel.ocx im Add-in-Ordner mit "regsvr32 Tamsel.ocx" neu registrieren.)"},
    {Msg::ModuleNoServer, kFault,
     R"(Die Registrierung von Plovana_v2.Quirlet_V2 ist unvollständig (HKEY_CLASSES_ROOT\CLSID\{1}\InprocServer32 fehlt oder ist leer): Tamsel.ocx im Add-in-Ordner mit "regsvr32 Tamsel.ocx" neu registrieren.)"},
    {Msg::ModuleFileMissing, kFault,
     R"(Die registrierte Datei {1} (InprocServer32) existiert nicht: Tamsel.ocx im Add-in-Ordner mit "regsvr32 Tamsel.ocx" neu registrieren oder Tamsel neu installieren.)"},
    {Msg::ModuleNoVersion, kFault,
     R"(Die Versionsangabe der registrierten Datei {1} ist nicht lesbar (x.x.x.x): die Datei ist beschädigt oder kein Tamsel-Modul. Tamsel neu installieren.)"},
    {Msg::AddinModuleOk, kOk,
     R"(Im Add-in-Ordner liegt {1}, Version {2}: diese Version zeigt die Add-in-Beschreibung.)"},
    {Msg::AddinModuleMissing, kFault,
     R"(Im Add-in-Ordner fehlt {1}: die Add-in-Beschreibung zeigt "Version x.x.x.x". Tamsel neu installieren oder "Addin Path" auf den Ordner von Tamsel.ocx setzen.)"},
    {Msg::AddinFolderMissing, kFault,
     R"(Der Add-in-Ordner {1} aus "Addin Path" existiert nicht: die Add-in-Beschreibung zeigt "Version x.x.x.x". "Addin Path" berichtigen oder Recorder 6 neu installieren.)"},
    {Msg::AddinModuleNoVersion, kFault,
     R"(Die Versionsangabe von {1} ist nicht lesbar: die Add-in-Beschreibung zeigt "Version x.x.x.x". Tamsel neu installieren.)"},
    {Msg::AddinModuleUnchecked, kNote,
     R"(Tamsel.ocx im Add-in-Ordner ist nicht prüfbar, solange "Addin Path" fehlt: die Add-in-Beschreibung zeigt "Version x.x.x.x".)"},
    {Msg::ModuleElsewhere, kNote,
     R"(Registriert ist {1} (Version {2}), im Add-in-Ordner liegt aber {3} (Version {4}): der Host lädt die registrierte Datei, die Add-in-Beschreibung nennt die Version der anderen. Tamsel.ocx im Add-in-Ordner mit "regsvr32 Tamsel.ocx" registrieren.)"},

    // The host program's folder and the settings file
    {Msg::HostFolderFromInstaller, kOk,
     R"(Programmordner des Hosts: {1} (Registrierungswert "HostFolder" unter HKEY_LOCAL_MACHINE\SOFTWARE\Orvalde\Tamsel).)"},
    {Msg::HostFolderFromAddinPath, kNote,
     R"(Programmordner des Hosts: {1}, angenommen als der Ordner über "Addin Path", denn HKEY_LOCAL_MACHINE\SOFTWARE\Orvalde\Tamsel nennt keinen "HostFolder". Liegt das Programm von Recorder 6 woanders, TamselCheck mit --host-folder ORDNER aufrufen.)"},
    {Msg::HostFolderFromOption, kOk,
     R"(Programmordner des Hosts: {1} (--host-folder).)"},
    {Msg::HostFolderIsHome, kOk,
     R"(Programmordner des Hosts: {1} (das Home von tamsel-host).)"},
    {Msg::HostFolderMissing, kFault,
     R"(Der Programmordner des Hosts {1} ({2}) existiert nicht: dort sucht das Add-in ADDINS\Tamsel.ini und der Host GeoDLL32.DLL. Den Ordner des Programms von Recorder 6 angeben oder Tamsel neu installieren.)"},
    {Msg::HostFolderUnknown, kFault,
     R"(Der Programmordner des Hosts ist unbekannt: weder "HostFolder" unter HKEY_LOCAL_MACHINE\SOFTWARE\Orvalde\Tamsel noch "Addin Path" ist gesetzt. Tamsel neu installieren oder TamselCheck mit --host-folder ORDNER aufrufen.)"},
    {Msg::SettingsFileFound, kOk,
     R"(Einstellungsdatei {1} gefunden.)"},
    {Msg::SettingsFileMissing, kFault,
     R"(Einstellungsdatei {1} fehlt: das Add-in rechnet dann in QQQ, und die Schaltflächen "Höhe zuordnen" und "Gemeinde zuordnen" bleiben gesperrt. Die Datei anlegen oder Tamsel neu installieren.)"},
    {Msg::SettingsEncodingAnsi, kOk,
     R"(Die Einstellungen in {1} sind ANSI-Text oder reines ASCII: Windows liest sie, wie sie dastehen.)"},
    {Msg::SettingsEncodingUtf16, kOk,
     R"({1} ist als UTF-16 (Unicode) mit Byte-Reihenfolge-Markierung gespeichert: Windows liest die Datei richtig.)"},
    {Msg::SettingsEncodingUtf16Unreadable, kFault,
     R"({1} ist als UTF-16 ohne die Markierung FF FE gespeichert (Big Endian oder ohne Byte-Reihenfolge-Markierung): Windows liest die Datei als ANSI-Text, findet darin keinen Abschnitt, und das Add-in arbeitet mit den Voreinstellungen. Die Datei im Editor mit "Speichern unter" und der Codierung "ANSI" speichern.)"},
    {Msg::SettingsEncodingUtf8, kFault,
     R"({1} ist als UTF-8 gespeichert: Windows liest die Datei als ANSI-Text und die Zeile "{2}" darum als "{3}". Die Datei im Editor mit "Speichern unter" und der Codierung "ANSI" speichern.)"},
    {Msg::SettingsEncodingUtf8MarkHidesSection, kFault,
     R"({1} ist als UTF-8 mit Byte-Reihenfolge-Markierung (BOM) gespeichert: Windows erkennt die Markierung nicht und liest die erste Zeile als "{2}", findet also den Abschnitt [{3}] nicht, und dessen Einstellungen gelten nicht. Die Datei im Editor mit "Speichern unter" und der Codierung "ANSI" speichern.)"},
    {Msg::SettingsEncodingUtf8Mark, kNote,
     R"({1} ist als UTF-8 mit Byte-Reihenfolge-Markierung (BOM) gespeichert: Windows erkennt die Markierung nicht und liest sie als Teil der ersten Zeile; das schadet, sobald dort ein Abschnitt beginnt. Die Datei im Editor mit "Speichern unter" und der Codierung "ANSI" speichern.)"},
    {Msg::SettingsVirtualStoreCopy, kFault,
     R"(Für diesen Benutzer gibt es eine zweite Tamsel.ini: {2} (VirtualStore). Windows hat sie angelegt, als {1} ohne Administratorrechte gespeichert wurde; ältere Programme lesen für diesen Benutzer die Kopie, alle anderen das Original. Die gewünschten Einstellungen als Administrator in {1} eintragen und die Kopie löschen.)"},
    {Msg::GridSystemSet, kOk,
     R"([GridSystem] Preferred = {1}.)"},
    {Msg::GridSystemDefault, kOk,
     R"([GridSystem] Preferred ist nicht gesetzt: das Add-in rechnet in QQQ.)"},
    {Msg::GridSystemInvalid, kFault,
     R"([GridSystem] Preferred = "{1}" ist weder QQQ noch QYX (auf Groß- und Kleinschreibung kommt es an): das Add-in rechnet in QQQ. In Tamsel.ini QQQ oder QYX eintragen.)"},

    // The GDAL tools
    {Msg::ToolFound, kOk,
     R"({1} gefunden: {2} ({3}).)"},
    {Msg::ToolMissing, kFault,
     R"({1} wird auf dem Suchpfad (PATH) nicht gefunden: ohne die GDAL-Programme arbeiten "Höhe zuordnen" und "Gemeinde zuordnen" nicht. GDAL installieren und seinen Programmordner in die Umgebungsvariable PATH aufnehmen.)"},
    {Msg::ToolNoVersion, kFault,
     R"({1} ({2}) startet, nennt auf --version aber keine GDAL-Version: "{3}". Eine vollständige GDAL-Installation auf den Suchpfad (PATH) legen.)"},
    {Msg::ToolSilent, kFault,
     R"({1} ({2}) gibt nichts aus: das Programm startet nicht, oder der Arbeitsordner der GDAL-Aufrufe C:\ fehlt. GDAL neu installieren.)"},
    {Msg::ToolNoUsage, kFault,
     R"({1} ({2}) zeigt ohne Argumente keine Zeile "Usage:": das Add-in hält GDAL dann für nicht installiert. Eine vollständige GDAL-Installation auf den Suchpfad (PATH) legen.)"},

    // The elevation raster and the altitude's measurement keys
    {Msg::ElevationUnset, kNote,
     R"([Elevation] GeotiffPath ist nicht gesetzt: die Schaltfläche "Höhe zuordnen" bleibt gesperrt. Zum Freigeben den Pfad eines Höhenmodells (GeoTIFF) eintragen.)"},
    {Msg::ElevationOk, kOk,
     R"([Elevation] GeotiffPath: {1} öffnet mit GDAL ({2}, {3} x {4} Zellen, 1 Band); bei Breite {5}, Länge {6} gibt gdallocationinfo {7} aus, und das Add-in speichert {8} m ü. NHN.)"},
    {Msg::ElevationMissing, kFault,
     R"([Elevation] GeotiffPath: die Datei {1} existiert nicht; das Add-in meldet "Die angegebene Geotiff-Datei existiert nicht.". Den Pfad in Tamsel.ini berichtigen oder die Datei dorthin legen.)"},
    {Msg::ElevationUnreadable, kFault,
     R"([Elevation] GeotiffPath: gdalinfo kann {1} nicht öffnen: "{2}". Eine gültige GeoTIFF-Datei angeben.)"},
    {Msg::ElevationBands, kFault,
     R"([Elevation] GeotiffPath: {1} hat {2} Bänder; gdallocationinfo gibt dann je Band einen Wert aus, und das Add-in meldet einen Fehler. Ein Höhenmodell mit einem Band angeben.)"},
    {Msg::ElevationDecimal, kFault,
     R"([Elevation] GeotiffPath: {1} enthält Dezimalwerte (bei Breite {2}, Länge {3} gibt gdallocationinfo {4} aus, das sind {5} m); das Add-in speichert nur ganze Meter und meldet dort einen Fehler statt einer Höhe. Das Höhenmodell in ganze Meter umwandeln: gdal_translate -ot Int16 -unscale -a_nodata -32768 "{1}" "{6}" und [Elevation] GeotiffPath auf die neue Datei setzen.)"},
    {Msg::ElevationOnlyNoData, kFault,
     R"([Elevation] GeotiffPath: {1} hat an allen {2} geprüften Punkten innerhalb des Rasters keinen Wert (NoData {3}); das Add-in speichert dort keine Höhe. Ein Höhenmodell angeben, das das Gebiet der Aufnahmen abdeckt.)"},
    {Msg::ElevationNoAnswer, kFault,
     R"([Elevation] GeotiffPath: gdallocationinfo gibt für {1} an Punkten innerhalb des Rasters (etwa bei Breite {2}, Länge {3}) nichts aus: das Höhenmodell hat kein Koordinatensystem, das sich in Längen und Breiten umrechnen lässt, und das Add-in speichert keine Höhe. Dem Höhenmodell sein Koordinatensystem zuweisen, etwa mit gdal_translate -a_srs EPSG:25832 "{1}" "{4}".)"},
    {Msg::ElevationBadScale, kFault,
     R"([Elevation] GeotiffPath: {1} gibt für seine Werte die Skalierung {2} an (Versatz {3}); daraus ergibt sich keine Höhe, und das Add-in speichert nichts. Die Skalierung berichtigen, etwa in der Datei {1}.aux.xml daneben.)"},
    {Msg::ElevationNoProj, kFault,
     R"([Elevation] GeotiffPath: gdallocationinfo kann für {1} die Koordinaten nicht umrechnen: "{2}". Das Add-in zeigt diese Meldung statt eine Höhe zu speichern. Die PROJ-Daten der GDAL-Installation einrichten: die Umgebungsvariable PROJ_DATA (bei älteren Versionen PROJ_LIB) auf den Ordner setzen, der proj.db enthält.)"},
    {Msg::ElevationToolError, kFault,
     R"([Elevation] GeotiffPath: gdallocationinfo antwortet für {1} bei Breite {2}, Länge {3} mit "{4}"; das Add-in zeigt diese Meldung statt eine Höhe zu speichern. Die Meldung von GDAL beheben oder ein anderes Höhenmodell angeben.)"},
    {Msg::ElevationUnchecked, kNote,
     R"([Elevation] GeotiffPath: {1} ist vorhanden, lässt sich ohne gdalinfo aber nicht prüfen.)"},
    {Msg::MeasurementSet, kOk,
     R"([Measurement] MeasurementUnitKey = {1}, MeasurementQualifierKey = {2}.)"},
    {Msg::MeasurementUnneeded, kOk,
     R"([Measurement] wird nicht gebraucht, solange [Elevation] GeotiffPath leer ist.)"},
    {Msg::MeasurementUnitMissing, kFault,
     R"([Measurement] MeasurementUnitKey fehlt: das Add-in speichert keine Höhe ("Measurement Unit Key nicht angegeben."). Den Schlüssel der Maßeinheit (Tabelle MEASUREMENT_UNIT) in Tamsel.ini eintragen.)"},
    {Msg::MeasurementQualifierMissing, kFault,
     R"([Measurement] MeasurementQualifierKey fehlt: das Add-in speichert keine Höhe ("Measurement Qualifier Key nicht angegeben."). Den Schlüssel der Messgröße (Tabelle MEASUREMENT_QUALIFIER) in Tamsel.ini eintragen.)"},
    {Msg::MeasurementBothMissing, kFault,
     R"([Measurement] MeasurementUnitKey und MeasurementQualifierKey fehlen: das Add-in speichert keine Höhe. Die Schlüssel der Maßeinheit (MEASUREMENT_UNIT) und der Messgröße (MEASUREMENT_QUALIFIER) in Tamsel.ini eintragen.)"},

    // The administrative-area shapefiles
    {Msg::AdminAreaUnset, kNote,
     R"([AdminArea] AdminAreaShapePath0 bis AdminAreaShapePath9 sind nicht gesetzt: die Schaltfläche "Gemeinde zuordnen" bleibt gesperrt. Zum Freigeben unter AdminAreaShapePath0 den Pfad eines Shapefiles eintragen.)"},
    {Msg::AdminAreaFirstUnset, kFault,
     R"([AdminArea] AdminAreaShapePath0 ist nicht gesetzt, wohl aber {1}: die Schaltfläche "Gemeinde zuordnen" richtet sich nur nach AdminAreaShapePath0 und bleibt gesperrt. Das erste Shapefile unter AdminAreaShapePath0 eintragen.)"},
    {Msg::ShapefileOk, kOk,
     R"([AdminArea] {1}: {2} öffnet mit OGR (Layer {3}, {4} Objekte, Felder item_name und aa_key); im ersten Gebiet, bei Breite {5}, Länge {6}, findet ogrinfo aa_key = {7}.)"},
    {Msg::ShapefileMissing, kFault,
     R"([AdminArea] {1}: die Datei {2} existiert nicht; das Add-in übergeht sie ohne Meldung. Den Pfad in Tamsel.ini berichtigen oder die Datei dorthin legen.)"},
    {Msg::ShapefileUnreadable, kFault,
     R"([AdminArea] {1}: ogrinfo kann {2} nicht öffnen: "{3}". Ein gültiges Shapefile angeben.)"},
    {Msg::ShapefileNoField, kFault,
     R"([AdminArea] {1}: in {2} fehlt {3}; die Gemeindezuordnung fragt die Felder item_name und aa_key ab und meldet sonst einen GDAL-Fehler. Die Felder im Shapefile anlegen (aa_key: der ADMIN_AREA_KEY des Gebiets, item_name: sein Name).)"},
    {Msg::ShapefileNotDegrees, kFault,
     R"([AdminArea] {1}: die Koordinaten von {2} sind keine Längen und Breiten in Grad (Ausdehnung {3}); das Add-in findet darin keine Aufnahme. Das Shapefile nach WGS 84 umprojizieren: ogr2ogr -t_srs EPSG:4326 "{4}" "{2}" und {1} auf die neue Datei setzen.)"},
    {Msg::ShapefileNoPolygon, kFault,
     R"([AdminArea] {1}: das erste Objekt von {2} ist kein Polygon; die Gemeindezuordnung braucht Flächen. Ein Shapefile mit Polygonen angeben.)"},
    {Msg::ShapefileNoKey, kFault,
     R"([AdminArea] {1}: im ersten Gebiet von {2}, bei Breite {3}, Länge {4}, findet ogrinfo kein aa_key (das Feld ist leer); das Add-in verknüpft dort kein Gebiet. In aa_key den ADMIN_AREA_KEY jedes Gebiets eintragen.)"},
    {Msg::ShapefileToolError, kFault,
     R"([AdminArea] {1}: ogrinfo antwortet für {2} bei Breite {3}, Länge {4} mit "{5}"; das Add-in zeigt diese Meldung und verknüpft kein Gebiet daraus. Das Shapefile reparieren oder ersetzen.)"},
    {Msg::ShapefileUnchecked, kNote,
     R"([AdminArea] {1}: {2} ist vorhanden, lässt sich ohne ogrinfo aber nicht prüfen.)"},

    // The geodetic library
    {Msg::GeoDllOk, kOk,
     R"(Geodätische Bibliothek {1}: 49,8745° N 8,62° O ergibt {2} (QQQ) wie erwartet.)"},
    {Msg::GeoDllMissing, kFault,
     R"(Die geodätische Bibliothek {1} wird nicht gefunden: die Rasterzuordnung meldet dann "GeoDLL32 : Function coordtrans3() not bound" und schreibt nichts. {1} in den Programmordner des Hosts {2} legen oder Tamsel neu installieren.)"},
    {Msg::GeoDllIncomplete, kFault,
     R"(Die geladene Bibliothek {1} hat keine Funktion setlanguage oder coordtrans3: es ist nicht die geodätische Bibliothek, die das Add-in braucht. Die richtige GeoDLL32 in den Programmordner des Hosts legen.)"},
    {Msg::GeoDllWrongCode, kFault,
     R"(Die geodätische Bibliothek {1} rechnet falsch: 49,8745° N 8,62° O ergibt {2} statt {3} (QQQ). Die richtige GeoDLL32 in den Programmordner des Hosts legen.)"},
    {Msg::GeoDllBesideCheck, kFault,
     R"(GeoDLL32.DLL liegt nur in {1} neben TamselCheck, nicht im Programmordner des Hosts {2}, nicht in den Systemordnern und nicht auf dem Suchpfad (PATH): dort, wo sie liegt, sucht der Host nicht. Die Datei in den Programmordner des Hosts legen.)"},
    {Msg::GeoDllGridMissing, kNote,
     R"(Die Gitterdatei BETA2007.gsb fehlt neben {1}: die Bibliothek rechnet ohne das amtliche BETA2007-Gitter mit den Helmert-Parametern, die Positionen können um einige Meter abweichen, und etwa eine von tausend Aufnahmen bekommt ein anderes Rasterfeld. BETA2007.gsb aus dem Installationspaket neben {1} legen oder Tamsel reparieren.)"},
    {Msg::GeoDllGridDamaged, kNote,
     R"(Die Gitterdatei {1} ist beschädigt oder kein NTv2-Gitter: die Bibliothek rechnet ohne das amtliche BETA2007-Gitter mit den Helmert-Parametern, die Positionen können um einige Meter abweichen, und etwa eine von tausend Aufnahmen bekommt ein anderes Rasterfeld. Tamsel reparieren, damit die Datei neu geschrieben wird.)"},

    // The report folder
    {Msg::ReportFolderWritable, kOk,
     R"(Der Ordner der Aufnahmeprotokolle {1} ist beschreibbar.)"},
    {Msg::ReportFolderCreatable, kOk,
     R"(Der Ordner der Aufnahmeprotokolle {1} fehlt noch; das Add-in legt ihn beim ersten Protokoll an, und {2} ist beschreibbar.)"},
    {Msg::ReportFolderReadOnly, kFault,
     R"(Der Ordner der Aufnahmeprotokolle {1} ist nicht beschreibbar ({2} ist schreibgeschützt): das Aufnahmeprotokoll scheitert. Schreibrechte auf {2} geben oder "Report Path" auf einen beschreibbaren Ordner setzen.)"},
    {Msg::ReportFolderNotAFolder, kFault,
     R"(Der Ordner der Aufnahmeprotokolle {1} lässt sich nicht anlegen: {2} ist eine Datei. Die Datei entfernen oder "Report Path" auf einen anderen Ordner setzen.)"},
    {Msg::ReportFolderNoRoot, kFault,
     R"(Der Ordner der Aufnahmeprotokolle {1} lässt sich nicht anlegen: das Laufwerk oder die Freigabe gibt es nicht. "Report Path" auf einen vorhandenen Ordner setzen.)"},
    {Msg::ReportFolderUnchecked, kNote,
     R"(Der Ordner der Aufnahmeprotokolle ist nicht prüfbar, solange "Report Path" keine Zeichenfolge ist.)"},

    // The host's settings object and its database
    {Msg::HostSettingsOk, kOk,
     R"(Das Einstellungsobjekt "Recorder2000.AutoApplicationSettings" des Hosts antwortet; Verbindungszeichenfolge: {1})"},
    {Msg::HostSettingsMissing, kFault,
     R"(Das Einstellungsobjekt "Recorder2000.AutoApplicationSettings" des Hosts lässt sich nicht anlegen ({1}): Recorder 6 ist nicht installiert oder nicht registriert, und jede Schaltfläche des Add-ins scheitert. Recorder 6 neu installieren.)"},
    {Msg::HostSettingsNoInterface, kFault,
     R"(Das Einstellungsobjekt "Recorder2000.AutoApplicationSettings" hat die Schnittstelle IHostApplicationSettings nicht ({1}): diese Version von Recorder 6 passt nicht zum Add-in.)"},
    {Msg::HostSettingsNoConnectionString, kFault,
     R"(Das Einstellungsobjekt "Recorder2000.AutoApplicationSettings" gibt keine Verbindungszeichenfolge ({1}): Recorder 6 ist nicht eingerichtet. Recorder 6 einmal starten und mit der Datenbank verbinden.)"},
    {Msg::DatabaseOk, kOk,
     R"(Die Verbindung zur Datenbank des Hosts wurde geöffnet und wieder geschlossen.)"},
    {Msg::DatabaseFailed, kFault,
     R"(Die Datenbank des Hosts lässt sich nicht öffnen: {1}. Das Add-in meldet dann "Error while connecting". Prüfen, ob die Datenbank erreichbar ist und Recorder 6 selbst sich verbinden kann.)"},
    {Msg::DatabaseUnchecked, kNote,
     R"(Die Verbindung zur Datenbank ist nicht prüfbar, solange das Einstellungsobjekt des Hosts fehlt.)"},
    {Msg::MeasurementKeysInDatabase, kOk,
     R"(Die Schlüssel aus [Measurement] stehen in der Datenbank: {1} in MEASUREMENT_UNIT, {2} in MEASUREMENT_QUALIFIER.)"},
    {Msg::MeasurementUnitUnknown, kFault,
     R"([Measurement] MeasurementUnitKey = {1} fehlt in der Tabelle MEASUREMENT_UNIT: das Add-in meldet "Measurement Unit Key fehlt der Datenbank.". Einen vorhandenen Schlüssel in Tamsel.ini eintragen.)"},
    {Msg::MeasurementQualifierUnknown, kFault,
     R"([Measurement] MeasurementQualifierKey = {1} fehlt in der Tabelle MEASUREMENT_QUALIFIER: das Add-in meldet "Measurement Qualifier Key fehlt der Datenbank.". Einen vorhandenen Schlüssel in Tamsel.ini eintragen.)"},
    {Msg::MeasurementBothUnknown, kFault,
     R"([Measurement] MeasurementUnitKey = {1} fehlt in der Tabelle MEASUREMENT_UNIT und MeasurementQualifierKey = {2} in der Tabelle MEASUREMENT_QUALIFIER: das Add-in meldet "Measurement Qualifier Key fehlt der Datenbank." und, ist dieser Schlüssel berichtigt, "Measurement Unit Key fehlt der Datenbank.". Beide Schlüssel in Tamsel.ini berichtigen.)"},
    {Msg::MeasurementKeysUnchecked, kNote,
     R"(Die Schlüssel aus [Measurement] sind in der Datenbank nicht prüfbar: {1}.)"},
    {Msg::ReportFunctionsPresent, kOk,
     R"(Die Datenbank des Hosts hat die {1} Funktionen, die das Aufnahmeprotokoll aufruft.)"},
    {Msg::ReportFunctionsMissing, kFault,
     R"(Der Datenbank des Hosts fehlen Funktionen, die das Aufnahmeprotokoll aufruft: {1}. Das Aufnahmeprotokoll scheitert dann mit "Error while doing query" oder einer Meldung der Datenbank. Die Funktionen in der Datenbank von Recorder 6 anlegen lassen, oder, wenn sie vorhanden sind, diesem Benutzer das Recht geben, sie auszuführen.)"},
    {Msg::ReportFunctionsUnchecked, kNote,
     R"(Die Funktionen des Aufnahmeprotokolls sind in der Datenbank nicht prüfbar: {1}.)"},

    // The last line
    {Msg::SummaryAllWell, kOk,
     R"(Ergebnis: alles in Ordnung.)"},
    {Msg::SummaryFaults, kFault,
     R"(Ergebnis: Fehler {1}, Hinweise {2}; die Zeilen mit FEHLER sagen, was zu tun ist.)"},
    {Msg::CheckAborted, kFault,
     R"(Die Prüfung brach ab: {1}.)"},
};
// clang-format on

}  // namespace

// Returns the table by value, but copying an initializer_list copies only its pointer and length,
// never the rows. Callers therefore iterate the same static array, and references they take to
// rows stay valid for the whole program. Iteration follows the order written in the table, grouped
// as its section comments show, and lists every row, including any id that occurs twice.
std::initializer_list<MessageText> AllMessages() { return kMessages; }

// Finds the row for id by a linear scan in table order and returns a reference into the static
// table, valid for the whole program. The cost grows with the number of rows. Should an id appear
// in two rows, the first one wins; this function never returns the later row, though AllMessages
// still lists both.
const MessageText& MessageOf(Msg id) {
    // The scan reads the same static array that AllMessages exposes, in the same order.
    for (const MessageText& message : kMessages) {
        // Ids are compared with ==, so only an exact match is returned; there is no fallback to a
        // similar or default message.
        if (message.id == id)
            return message;
    }
    // A missing row is a programming error, not a condition of the user's machine, so this throws
    // std::logic_error instead of returning a placeholder text. FillMessage does not catch it, so
    // the exception reaches whoever asked for the message. An id without a row is therefore
    // noticed only at run time, when it is first looked up.
    throw std::logic_error("a check message without text");
}

// Gives the word for each verdict. Each result views a string literal, so it stays valid for the
// whole program and may be kept as a string_view without copying.
std::string_view VerdictWord(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return "OK";
    case Verdict::Fault:
        return "FEHLER";
    case Verdict::Note:
        return "HINWEIS";
    }
    // A value matching none of the three cases, such as one made by casting an out-of-range
    // integer, leaves the switch and gets "?". The function therefore returns a non-empty word for
    // every input.
    return "?";
}

// Builds the text in one pass over the template. Each character is copied, except that a
// three-character placeholder {n}, with n a digit from 1 to 9, is replaced by the n-th argument. A
// placeholder whose number exceeds the argument count is copied literally, and surplus arguments
// are ignored. Example: ToolFound's template "{1} gefunden: {2} ({3})." with arguments {"a", "b"}
// yields "a gefunden: b ({3}).", because only two arguments were given. An unknown id throws from
// MessageOf before any text is built.
std::string FillMessage(Msg id, std::initializer_list<std::string> arguments) {
    // initializer_list has no operator[], so the arguments are copied into a vector for indexed
    // access. The copies own their strings for the whole call, so temporaries passed by the caller
    // are safe to read.
    const std::vector<std::string> values(arguments);
    // The view borrows the row's text from the static table, so it stays valid while the loop
    // reads it.
    const std::string_view text = MessageOf(id).text;
    // There is no reserve, since the final length depends on the argument lengths and on which
    // placeholders match.
    std::string result;
    // The body advances i itself when it consumes a placeholder, so this has to be an index loop
    // rather than a range-for.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The test i + 2 < text.size() comes first, so text[i + 1] and text[i + 2] are read only
        // when they exist; a '{' among the last two characters is copied as plain text. Only
        // single digits match. "{0}" fails the digit range and "{10}" fails because its third
        // character is '0', so both stay in the output literally.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            // Placeholder digit '1' maps to index 0, and the digit range above keeps the index
            // between 0 and 8. Numbers choose arguments by position, not by order of appearance:
            // the VirtualStore row names {2} before {1}, and the decimal-elevation row uses {1}
            // twice, each time with the same argument.
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            // Without a matching argument the placeholder is not consumed. Execution falls through
            // and copies it one character at a time, braces included.
            if (index < values.size()) {
                // Inserted values are not scanned again, so an argument that itself contains "{1}"
                // appears unchanged in the result.
                result += values[index];
                // Advancing by two here, plus the loop's own increment, skips all three characters
                // of the placeholder.
                i += 2;
                continue;
            }
        }
        // Every character outside a matched placeholder, a lone brace included, is copied
        // unchanged, so the templates' quotes and backslashes pass through exactly as written.
        result += text[i];
    }
    // A template without placeholders comes back identical to its row text, whatever arguments
    // were passed; SummaryAllWell is one such row.
    return result;
}

}  // namespace tamsel::setupcheck
