// SPDX-License-Identifier: MIT
#pragma once

class QMimeData;
class QTextCursor;

// A copy of the selection as Qt's own copy gives it: its text, and its rich forms (HTML, ODF)
// made only when a program asks for one. Qt's own copy makes every form at once, and on a full
// log Ctrl+A (which on X11 also sets the PRIMARY selection) and Ctrl+C froze the window for most
// of a second.
QMimeData *copy_of_selection(const QTextCursor &selection);
