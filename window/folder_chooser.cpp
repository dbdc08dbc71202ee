// SPDX-License-Identifier: MIT
#include "folder_chooser.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

constexpr int date_column = 3;

// Dates as a Japanese desktop writes them ("2026/12/18 0:37"): Qt writes them in the locale's
// form, Latin month names and all under C.UTF-8.
class JapaneseDates : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == date_column) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return QLocale(QLocale::Japanese, QLocale::Japan)
                    .toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::unique_ptr<QFileDialog> make_folder_chooser(QWidget *parent, const QString &initial)
{
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), initial);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setSupportedSchemes({ u"file"_s });
    // Only Qt's own dialog takes a model, and has the list.
    dialog->setProxyModel(new JapaneseDates(dialog.get()));
    // Its columns as wide as what they show (Japanese is wider than Qt's room for it), the names
    // taking what is left.
    if (auto *details = dialog->findChild<QTreeView *>(u"treeView"_s)) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    return dialog;
}

#include "folder_chooser.moc"
