// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

#include <memory>

class KeptSelection;

// The activity log: stamped lines appended at its end, the newest lines_kept of them kept.
// Lines appended inside a batch are laid out and shown together when it ends, and a selection
// the person made in the log stays as it was.
class LogTextbox : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Memory stays flat however long the program runs: a day of runs of 30 every few seconds.
    static constexpr int lines_kept = 50000;

    explicit LogTextbox(QWidget *parent = nullptr);
    ~LogTextbox() override;

    // Appends "[HH:MM:SS] msg" and a line feed, msg unchanged, and shows the end.
    void append_line(const QString &msg);

    // A batch for as long as it lives, unless one is open already: the lines of a run show
    // together when it returns anyway.
    class Batch
    {
    public:
        explicit Batch(LogTextbox &log);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        LogTextbox &log;
        const bool opened;
    };

protected:
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void begin_batch();
    void end_batch();
    void insert_pending();
    void trim();
    void keep_last_page_shaped();

    bool batch_open = false;
    int blocks_when_shaped = 0;
    QString pending;
    QTextCursor batch_edit;
    std::unique_ptr<KeptSelection> kept;
};
