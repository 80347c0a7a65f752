// A careless or hostile script: wrong types, null, a text of 10 MB, negative and huge numbers,
// read-only properties written. Each put is refused with an error the script can catch: its
// number, and the control's reason where the property refused the value itself. The
// properties keep their values and the control goes on working. One line per step; the exit
// code counts the steps that did not behave.
var failures = 0;
function refused(name, put) {
    try {
        put();
        WScript.Echo(name + ": accepted");
        ++failures;
    } catch (e) {
        // The console's code page may lack a reason's umlauts: they print as "?".
        var reason = e.description !== undefined && e.description !== "" ? ": " + e.description.replace(/[^\x20-\x7e]/g, "?") : "";
        WScript.Echo(name + ": refused " + (e.number >>> 0).toString(16) + reason);
    }
}
function step(name, value, expected) {
    WScript.Echo(name + "=" + value);
    if (value !== expected)
        ++failures;
}

var quirlet = new ActiveXObject("Plovana_v2.Quirlet_V2");
var huge = new Array(5 * 1024 * 1024 + 1).join("xy");  // 10 MB of characters

refused("Caption = a text of 10 MB", function () { quirlet.Caption = huge; });
refused("HelpFile = a text of 10 MB", function () { quirlet.HelpFile = huge; });
refused("Caption = null", function () { quirlet.Caption = null; });
refused("Caption = an object", function () { quirlet.Caption = {}; });
refused("Visible = the word abc", function () { quirlet.Visible = "abc"; });
refused("Enabled = null", function () { quirlet.Enabled = null; });
refused("PixelsPerInch = -1", function () { quirlet.PixelsPerInch = -1; });
refused("PixelsPerInch = 0", function () { quirlet.PixelsPerInch = 0; });
refused("PixelsPerInch = 1e300", function () { quirlet.PixelsPerInch = 1e300; });
refused("PixelsPerInch = 2147483648", function () { quirlet.PixelsPerInch = 2147483648; });
refused("PixelsPerInch = NaN", function () { quirlet.PixelsPerInch = NaN; });
refused("PixelsPerInch = a text of 10 MB", function () { quirlet.PixelsPerInch = huge; });
refused("SnapBuffer = -1", function () { quirlet.SnapBuffer = -1; });
refused("Color = -1", function () { quirlet.Color = -1; });
refused("Color = 4294967296", function () { quirlet.Color = 4294967296; });
refused("AxBorderStyle = 4", function () { quirlet.AxBorderStyle = 4; });
refused("PrintScale = -1", function () { quirlet.PrintScale = -1; });
refused("PopupMode = 2147483647", function () { quirlet.PopupMode = 2147483647; });
refused("Font = 5", function () { quirlet.Font = 5; });
refused("Font = null", function () { quirlet.Font = null; });
refused("Font.Name = a text of 10 MB", function () { quirlet.Font.Name = huge; });
refused("Font.Size = -1", function () { quirlet.Font.Size = -1; });
refused("Font.Weight = 5000", function () { quirlet.Font.Weight = 5000; });
refused("Active = true", function () { quirlet.Active = true; });
refused("ExplicitWidth = 1", function () { quirlet.ExplicitWidth = 1; });

// Nothing changed, and the control still takes sound values.
step("Caption", quirlet.Caption, "Quirlet_V2");
step("PixelsPerInch", quirlet.PixelsPerInch, 96);
step("SnapBuffer", quirlet.SnapBuffer, 10);
step("Color", quirlet.Color, 2147483663);
step("Font.Name", quirlet.Font.Name, "Tahoma");
quirlet.Caption = "Beobachtungen";
step("Caption", quirlet.Caption, "Beobachtungen");
quirlet.Color = 255;
step("Color", quirlet.Color, 255);

quirlet = null;
CollectGarbage();
WScript.Quit(failures);
