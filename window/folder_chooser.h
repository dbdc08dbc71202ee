// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// Qt's own folder chooser over parent, starting at initial, as QFileDialog::getExistingDirectory
// makes it: the desktop's own where it has one. Qt's own says every word in Japanese and shows
// its dates whole, whatever the locale.
std::unique_ptr<QFileDialog> make_folder_chooser(QWidget *parent, const QString &initial);
