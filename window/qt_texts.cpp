// SPDX-License-Identifier: MIT
#include "qt_texts.h"

#include <QApplication>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Words of Qt's that its Japanese catalogue lacks (Qt 6.4's has nothing of the file icon
// provider, which names the folder chooser's types).
class MissingWords : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArrayView(context) != "QAbstractFileIconProvider")
            return {};
        const QByteArrayView word(source);
        if (word == "Folder")
            return u"フォルダー"_s;
        if (word == "Drive")
            return u"ドライブ"_s;
        if (word == "Shortcut")
            return u"ショートカット"_s;
        if (word == "File")
            return u"ファイル"_s;
        if (word == "Unknown")
            return u"不明"_s;
        return {};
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
