// SPDX-License-Identifier: MIT
#pragma once
// What the scatter tests share: the run's lines, the items a seed makes and the items a test states.
#include "expected.h"
#include "files.h"
#include "placeholders.h"
#include "scatter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

inline const QString start_line = expected("run_start");
inline const QString end_line = expected("done");
inline const QString error_prefix = expected_prefix("error");
inline const QString folder_name = expected("folder");
inline const QString a_link = expected("a_link");
inline const QString not_a_regular_file = expected("not_a_regular_file");

struct Item
{
    std::string_view kind;
    QString name;
};

// The names a person expects, written out apart from the program's own table: the stems in
// tests/expected_texts, under the kind's key.
inline QString expected_name(std::string_view kind, int idx, int folder_number)
{
    struct Named
    {
        std::string_view kind;
        const char16_t *extension;
    };
    static const Named names[] = {
        { "word", u".docx" }, { "excel", u".xlsx" }, { "txt", u".txt" }, { "bat", u".bat" },
        { "png", u".png" },   { "jpg", u".jpg" },    { "mp4", u".mp4" }, { "wmv", u".wmv" },
    };
    if (kind == "folder")
        return folder_number == 1 ? folder_name
                                  : QStringLiteral("%1 (%2)").arg(folder_name).arg(folder_number);
    for (const Named &named : names) {
        if (named.kind == kind)
            return expected(named.kind.data()) + u'_' + QString::number(idx).rightJustified(3, u'0')
                   + QString::fromUtf16(named.extension);
    }
    return QStringLiteral("<no such kind>");
}

// The program's kind of this key.
inline const scatter::Kind &kind_of(std::string_view key)
{
    const auto kind = std::find_if(scatter::kinds.begin(), scatter::kinds.end(),
                                   [&](const scatter::Kind &kind) { return kind.key == key; });
    if (kind == scatter::kinds.end())
        qFatal("no kind with the key %.*s", int(key.size()), key.data());
    return *kind;
}

// The items a run with this seed makes, as the program plans them.
inline QList<Item> planned(quint32 seed, int count)
{
    QRandomGenerator rng(seed);
    QList<Item> items;
    for (const scatter::Item &item : scatter::plan(count, rng))
        items.append({ item.kind->key, item.name });
    return items;
}

// A run's items as a test states them, by their kinds' keys, named as a person expects.
inline scatter::Plan stated(std::initializer_list<std::string_view> keys)
{
    scatter::Plan items;
    int folder_number = 1;
    for (const std::string_view key : keys) {
        items.append({ &kind_of(key), expected_name(key, int(items.size()) + 1, folder_number) });
        if (key == "folder")
            ++folder_number;
    }
    return items;
}

// How the log shows a run's end: its end line, or the error line of the failure that ended it.
inline QString shown(const scatter::Outcome &outcome)
{
    return outcome.failure ? expected("error").arg(*outcome.failure) : end_line.arg(outcome.made);
}

// The lines of making items in target: the start line, one per item made, and how it ended.
inline QStringList made(const QString &target, const scatter::Plan &items)
{
    QStringList lines;
    const scatter::Outcome outcome =
        scatter::make(target, items, [&](const QString &line) { lines.append(line); });
    lines.append(shown(outcome));
    return lines;
}

inline QStringList run(const QString &target, int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QStringList lines;
    const scatter::Outcome outcome =
        scatter::generate_files(target, count, rng, [&](const QString &line) { lines.append(line); });
    lines.append(shown(outcome));
    return lines;
}

inline QByteArray expected_content(std::string_view kind)
{
    if (kind == "txt")
        return expected("txt_content").toUtf8();
    if (kind == "bat")
        return expected("bat_content").toUtf8();
    if (kind == "png")
        return scatter::minimal_png().toByteArray();
    if (kind == "jpg")
        return scatter::minimal_jpg().toByteArray();
    return {};
}

// Takes every file name that item 001 may get with plant(path), runs, and checks that the
// run stops at item 001 for reason (with the path for %1) and that outside.txt beside the
// target keeps its content and time.
inline void expect_refused_at_first_item(const QString &dir,
                                         const std::function<bool(const QString &)> &plant,
                                         const QString &reason)
{
    const QString target = dir + QStringLiteral("/target");
    const QString outside = dir + QStringLiteral("/outside.txt");
    QVERIFY(QDir(dir).mkdir(QStringLiteral("target")));
    QVERIFY(put(outside, "precious"));
    const QDateTime long_ago = QDateTime::currentDateTime().addDays(-30);
    QFile outside_file(outside);
    QVERIFY(outside_file.open(QIODevice::ReadWrite));
    QVERIFY(outside_file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    outside_file.close();
    for (const scatter::Kind &kind : scatter::kinds) {
        if (kind.making != scatter::Making::folder)
            QVERIFY(plant(target + u'/' + expected_name(kind.key, 1, 1)));
    }
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    // Every file kind at item 1, each in a run of its own.
    for (const scatter::Kind &kind : scatter::kinds) {
        if (kind.making == scatter::Making::folder)
            continue;
        const QStringList lines = made(target, stated({ kind.key, "txt" }));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), start_line.arg(2));
        QCOMPARE(lines.last(),
                 error_prefix
                     + reason.arg(QDir::toNativeSeparators(target + u'/' + expected_name(kind.key, 1, 1))));
    }
    QCOMPARE(read(outside), QByteArray("precious"));
    QCOMPARE(QFileInfo(outside).lastModified(), long_ago);
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
}
