// The control driven as a script drives it: created by its ProgID through Wine's script host,
// its properties read and written by name. One line per step; the exit code counts the steps
// that did not behave.
var failures = 0;
function step(name, value, expected) {
    WScript.Echo(name + "=" + value);
    if (value !== expected)
        ++failures;
}

var quirlet;
try {
    quirlet = new ActiveXObject("Plovana_v2.Quirlet_V2");
} catch (e) {
    // The script host ends a script with an uncaught error as if it had succeeded.
    WScript.Echo("ActiveXObject=" + (e.number >>> 0).toString(16));
    WScript.Quit(100);
}
step("Caption", quirlet.Caption, "Quirlet_V2");
quirlet.Caption = "Beobachtungen";
step("Caption", quirlet.Caption, "Beobachtungen");
step("typeof Visible", typeof quirlet.Visible, "boolean");
quirlet.Visible = false;
step("Visible", quirlet.Visible, false);
quirlet.Visible = true;
step("Visible", quirlet.Visible, true);
step("PixelsPerInch", quirlet.PixelsPerInch, 96);

// A name the control does not have is the script's error, not a crash.
var unknown;
try {
    quirlet.NoSuchMember();
    unknown = "called";
} catch (e) {
    unknown = "error";
}
step("NoSuchMember", unknown, "error");

quirlet = null;
CollectGarbage();
WScript.Quit(failures);
