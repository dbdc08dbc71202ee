// SPDX-License-Identifier: MIT
#include "system.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QWidget>

#include <cwchar>
#include <utility>

#include <shobjidl.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace os {

QString home_folder()
{
    return QDir::homePath();
}

// Qt 6.4's default GDI font engine draws emoji without their colours; DirectWrite draws them.
// The title bar is dark in the dark setting only when Qt is asked to (darkmode=1): Qt then
// darkens it while the window's palette is dark, and follows a change of the setting.
void prepare_qt()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite,darkmode=1");
}

// The system's own chooser, as Qt shows it on Windows, but without Qt's dialog around it: that
// keeps its history in the registry (Software\QtProject) when it closes, and a portable program
// leaves nothing there.
QString ask_for_folder(QWidget *parent, const QString &initial)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto uninitialize = qScopeGuard([com] {
        if (SUCCEEDED(com))
            CoUninitialize();
    });
    IFileOpenDialog *dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return {};
    const auto release = qScopeGuard([dialog] { dialog->Release(); });
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
    IShellItem *start = nullptr;
    const std::wstring folder = QDir::toNativeSeparators(initial).toStdWString();
    if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&start)))) {
        dialog->SetFolder(start);
        start->Release();
    }
    const HWND owner = parent ? HWND(parent->window()->winId()) : nullptr;
    IShellItem *chosen = nullptr;
    if (FAILED(dialog->Show(owner)) || FAILED(dialog->GetResult(&chosen)))
        return {};
    QString path;
    wchar_t *name = nullptr;
    if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
        path = QString::fromWCharArray(name);
        CoTaskMemFree(name);
    }
    chosen->Release();
    return path;
}

QString no_display_reason()
{
    return {};
}

std::optional<bool> desktop_prefers_dark()
{
    const QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    if (personalize.contains(u"AppsUseLightTheme"_s))
        return personalize.value(u"AppsUseLightTheme"_s).toInt() == 0;
    return std::nullopt;
}

namespace {

// Windows tells every top-level window when its light or dark setting has changed.
class DarkSettingWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    DarkSettingWatch(QCoreApplication &app, std::function<void()> changed)
        : QObject(&app), changed(std::move(changed))
    {
        app.installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        if (type == "windows_generic_MSG" && msg->message == WM_SETTINGCHANGE && msg->lParam
            && std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorSet") == 0)
            changed();
        return false;
    }

private:
    const std::function<void()> changed;
};

} // namespace

void watch_dark_setting(QCoreApplication &app, std::function<void()> changed)
{
    new DarkSettingWatch(app, std::move(changed));
}

} // namespace os
