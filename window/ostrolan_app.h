#pragma once

#include <QRandomGenerator>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The program's one window: its controls, its commands and its log.
class OstrolanApp : public QWidget
{
    Q_OBJECT

public:
    OstrolanApp();

    void generate_files();
    void browse_folder();
    void log_message(const QString &msg);
    void exit_app();

    // Asks for a folder, starting at initial (an existing folder); empty text when cancelled.
    std::function<QString(const QString &initial)> choose_folder;
    // Ends the event loop, and with it the process, with this status.
    std::function<void(int status)> end_process;

    QString config_path;
    int window_width = 580;
    int window_height = 540;
    QString desktop_path;
    QLineEdit *path_var = nullptr;
    QButtonGroup *count_var = nullptr;
    QPushButton *btn_generate = nullptr;
    QPlainTextEdit *log_textbox = nullptr;
    QPushButton *btn_close = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setup_ui();
    void setup_keybinds();
    void restore_window_position();
    void save_window_position();
    void scroll_log_to_end();
    void follow_chosen_count();

    QLabel *count_label = nullptr;
    QRandomGenerator rng = QRandomGenerator::securelySeeded();
    bool exiting = false;
};
