// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

// Qt's own texts (the folder chooser, the context menus) in Japanese, whatever the locale.
void use_japanese_qt_texts(QApplication &app);
