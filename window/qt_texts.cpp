// SPDX-License-Identifier: MIT
#include "qt_texts.h"

#include <QApplication>
#include <QHash>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Words of Qt's that its Japanese catalogue lacks: Qt 6.4's has nothing of the file icon provider,
// which names the folder chooser's types, and later Qt gave the chooser's labels mnemonics the
// catalogue does not know (Qt 6.11).
class MissingWords : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const QHash<std::pair<QByteArrayView, QByteArrayView>, QString> words = {
            { { "QAbstractFileIconProvider", "Folder" }, u"フォルダー"_s },
            { { "QAbstractFileIconProvider", "Drive" }, u"ドライブ"_s },
            { { "QAbstractFileIconProvider", "Shortcut" }, u"ショートカット"_s },
            { { "QAbstractFileIconProvider", "File" }, u"ファイル"_s },
            { { "QAbstractFileIconProvider", "Unknown" }, u"不明"_s },
            { { "QFileDialog", "&Look in:" }, u"アドレス(&L):"_s },
            { { "QFileDialog", "Files of &type:" }, u"ファイルの種類(&T):"_s },
        };
        return words.value({ QByteArrayView(context), QByteArrayView(source) });
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void use_japanese_qt_texts(QApplication &app)
{
    // The translator installed last is asked first: Qt's catalogue, where it has the word.
    QApplication::installTranslator(new MissingWords(&app));
    auto *translator = new QTranslator(&app);
    if (translator->load(u":/translations/qtbase_ja.qm"_s))
        QApplication::installTranslator(translator);
}

#include "qt_texts.moc"
