#include "scatter/scatter.h"

#include "scatter/placeholders.h"
#include "scatter/target_folder.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace scatter {
namespace {

const auto start_line = u"--- 生成開始: 合計 %1 件の作成を開始します ---"_s;
const auto item_line = u"作成: %1"_s;
const auto end_line = u"✨ 生成完了: 合計 %1 個のファイル/フォルダを作成しました。"_s;
const auto error_line = u"⚠️ 生成エラー発生: %1"_s;
const auto folder_stem = u"新しいフォルダー"_s;

enum class Making { touch, write_whole, folder };

struct Kind
{
    std::string_view key;
    QStringView stem;
    QStringView extension;
    Making making;
    QByteArrayView content;
};

// "テストデータ" in UTF-8, 18 bytes.
constexpr char test_data[] = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf";

const std::array<Kind, selected_types.size()> kinds = { {
    { "word", u"文書", u".docx", Making::touch, {} },
    { "excel", u"表計算", u".xlsx", Making::touch, {} },
    { "txt", u"メモ", u".txt", Making::write_whole, QByteArrayView(test_data, sizeof test_data - 1) },
    { "bat", u"スクリプト", u".bat", Making::write_whole, "@echo off" },
    { "png", u"画像", u".png", Making::write_whole, minimal_png() },
    { "jpg", u"写真", u".jpg", Making::write_whole, minimal_jpg() },
    { "mp4", u"動画", u".mp4", Making::touch, {} },
    { "wmv", u"映像", u".wmv", Making::touch, {} },
    { "folder", folder_stem, {}, Making::folder, {} },
} };

const Kind &kind_of(std::string_view key)
{
    for (const Kind &kind : kinds) {
        if (kind.key == key)
            return kind;
    }
    Q_UNREACHABLE();
}

} // namespace

int draw_kind(QRandomGenerator &rng)
{
    return int(rng.bounded(quint32(selected_types.size())));
}

QString item_name(std::string_view key, int idx, int folder_number)
{
    const Kind &kind = kind_of(key);
    if (kind.making == Making::folder)
        return folder_number == 1 ? folder_stem : u"%1 (%2)"_s.arg(folder_stem).arg(folder_number);
    return u"%1_%2%3"_s.arg(kind.stem).arg(idx, 3, 10, QChar(u'0')).arg(kind.extension);
}

void generate_files(const QString &target, int count, QRandomGenerator &rng, const LogSink &log)
{
    // QFile would cut a name at a NUL; the user meant some other path.
    if (target.contains(QChar(0))) {
        log(error_line.arg(u"NUL 文字を含むパスは使えません"_s));
        return;
    }
    TargetFolder folder(target);
    if (Failure failed = folder.create()) {
        log(error_line.arg(*failed));
        return;
    }

    int folder_number = 1;
    log(start_line.arg(count));
    for (int idx = 1; idx <= count; ++idx) {
        const Kind &kind = kind_of(selected_types[size_t(draw_kind(rng))]);
        const QString name = item_name(kind.key, idx, folder_number);
        Failure failed;
        switch (kind.making) {
        case Making::touch:
            failed = folder.touch(name);
            break;
        case Making::write_whole:
            failed = folder.write_whole(name, kind.content);
            break;
        case Making::folder:
            failed = folder.make_folder(name);
            ++folder_number;
            break;
        }
        if (failed) {
            log(error_line.arg(*failed));
            return;
        }
        log(item_line.arg(name));
    }
    log(end_line.arg(count));
}

} // namespace scatter
