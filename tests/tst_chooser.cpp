// SPDX-License-Identifier: MIT
// Qt's own folder chooser, as the program opens it where the desktop has none of its own: every
// word it shows is Japanese and none is cut short, whatever the locale (the test runs under
// ja_JP.UTF-8 and C.UTF-8).
#include "folder_chooser.h"
#include "qt_texts.h"
#include "system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

class TestChooser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void every_word_japanese_and_whole();
};

void TestChooser::initTestCase()
{
    os::prepare_qt();
    use_japanese_qt_texts(*qApp);
}

void TestChooser::every_word_japanese_and_whole()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const std::unique_ptr<QFileDialog> chooser = make_folder_chooser(nullptr, dir.path());
    chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
    auto *details = chooser->findChild<QTreeView *>(u"treeView"_s);
    QVERIFY(details);
    const QAbstractItemModel *model = details->model();
    const QModelIndex root = details->rootIndex();
    // The folder listed, and what Qt learns of its entries (their dates) in its own time.
    constexpr int date_column = 3;
    QTRY_VERIFY(model->rowCount(root) > 0 && !model->index(0, date_column, root).data().toString().isEmpty());

    // Two letters of the Latin alphabet in a row make a word; file and folder names may have them.
    static const QRegularExpression latin(u"[A-Za-z]{2,}"_s);
    QStringList words;
    auto read = [&](const QString &where, const QString &text) {
        if (latin.match(text).hasMatch())
            words.append(where + u": "_s + text);
    };
    for (const QLabel *label : chooser->findChildren<QLabel *>()) {
        if (label->isVisible())
            read(u"label"_s, label->text());
    }
    for (const QAbstractButton *button : chooser->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            read(u"button"_s, button->text() + u' ' + button->toolTip() + u' ' + button->accessibleName());
    }
    for (const QComboBox *box : chooser->findChildren<QComboBox *>()) {
        if (box->isVisible() && box->objectName() != u"lookInCombo"_s) {
            for (int i = 0; i < box->count(); ++i)
                read(u"list"_s, box->itemText(i));
        }
    }
    // The name column holds names; the others hold what the chooser says of them.
    for (int column = 0; column < model->columnCount(root); ++column) {
        if (details->isColumnHidden(column))
            continue;
        const QString heading = model->headerData(column, Qt::Horizontal).toString();
        read(u"heading"_s, heading);
        for (int row = 0; column > 0 && row < model->rowCount(root); ++row)
            read(heading, model->index(row, column, root).data().toString());
    }
    QVERIFY2(words.isEmpty(), qPrintable(words.join(u" | "_s)));

    // What is cut short, once the views have laid out what they were given.
    auto cut = [&] {
        QStringList texts;
        for (int column = 0; column < model->columnCount(root); ++column) {
            if (details->isColumnHidden(column))
                continue;
            if (details->header()->sectionSizeHint(column) > details->columnWidth(column))
                texts.append(model->headerData(column, Qt::Horizontal).toString());
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex index = model->index(row, column, root);
                if (details->sizeHintForIndex(index).width() > details->columnWidth(column))
                    texts.append(index.data().toString());
            }
        }
        // The places beside: a name each.
        if (auto *places = chooser->findChild<QAbstractItemView *>(u"sidebar"_s)) {
            for (int row = 0; row < places->model()->rowCount(); ++row) {
                const QModelIndex index = places->model()->index(row, 0);
                if (places->sizeHintForIndex(index).width() > places->viewport()->width())
                    texts.append(index.data().toString());
            }
        }
        return texts;
    };
    QTRY_VERIFY2(cut().isEmpty(), qPrintable(u"cut short: "_s + cut().join(u" | "_s)));
}

QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"
