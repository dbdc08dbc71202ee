// SPDX-License-Identifier: MIT
#include "qt_texts.h"

#include <QApplication>
#include <QTranslator>

using namespace Qt::StringLiterals;

void use_japanese_qt_texts(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(u":/translations/qtbase_ja.qm"_s))
        QApplication::installTranslator(translator);
}
