// SPDX-License-Identifier: MIT
#pragma once

#include "system.h"

#include <QRandomGenerator>
#include <QWidget>

#include <functional>

class Announcement;
class QAccessibleInterface;
class CountChoice;
class QLineEdit;
class QPushButton;
class LogTextbox;
namespace placement {
class NormalPlace;
}

// Asks for a folder over parent, starting at initial (an existing folder); empty text when
// cancelled.
using FolderChooser = std::function<QString(QWidget *parent, const QString &initial)>;
// The position file's path: beside the program, or in the user's state folder where the
// program's folder can't be written.
QString default_config_path();
// The home folder's "Desktop", in the platform's form.
QString default_desktop_path();

// The program's one window: its controls, its commands and its log. Closing it, whichever
// way, saves its position and ends the event loop.
class OstrolanApp : public QWidget
{
    Q_OBJECT

public:
    OstrolanApp(const QString &config_path, const QString &desktop_path,
                FolderChooser choose_folder = os::ask_for_folder, QWidget *parent = nullptr);

    // Tells screen readers that the window is a window (for QAccessible::installFactory).
    static QAccessibleInterface *accessible_interface(const QString &class_name, QObject *object);

    void generate_files();
    void browse_folder();
    void log_message(const QString &msg);
    void exit_app();
    // Also for an end that does not come through the window (the display lost).
    void save_window_position();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setup_ui();
    void setup_keybinds();
    void restore_window_position();

    static constexpr int window_width = 580;
    static constexpr int window_height = 540;

    const QString config_path;
    const QString desktop_path;
    const FolderChooser choose_folder;
    QLineEdit *path_var = nullptr;
    CountChoice *count_var = nullptr;
    QPushButton *btn_generate = nullptr;
    LogTextbox *log_textbox = nullptr;
    Announcement *announcement = nullptr;
    QPushButton *btn_close = nullptr;
    placement::NormalPlace *normal_place = nullptr;
    QRandomGenerator rng = QRandomGenerator::securelySeeded();
};
