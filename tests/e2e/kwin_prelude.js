// SPDX-License-Identifier: MIT
// The start of every KWin script of tests/e2e/kwin.sh: say(TEXT) tells the test, ostrolan is the
// program's window if KWin has it (KWin 6 says window where KWin 5 says client), and activate()
// makes it the active one.
function say(text) { print("ostrolan-test-said " + text); }
var all = workspace.windowList ? workspace.windowList() : workspace.clientList();
var ostrolan = null;
for (var i = 0; i < all.length; ++i) { if (all[i].caption == "Ostrolan") ostrolan = all[i]; }
function activate() { if (workspace.windowList) workspace.activeWindow = ostrolan; else workspace.activeClient = ostrolan; }
