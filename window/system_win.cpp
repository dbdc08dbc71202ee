// SPDX-License-Identifier: MIT
#include "system.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPalette>
#include <QScopeGuard>
#include <QSettings>
#include <QWidget>

#include <cwchar>
#include <utility>

#include <dwmapi.h>
#include <shobjidl.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace os {

QString home_folder()
{
    return QDir::homePath();
}

// A copy unpacked where it may not write keeps no place, as before: Windows has no state folder
// the program was ever told to use.
QString state_folder()
{
    return {};
}

// Qt 6.4's default GDI font engine draws emoji without their colours; DirectWrite draws them.
void prepare_qt()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=directwrite");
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
    Q_OBJECT

public:
    DarkSettingWatch(QCoreApplication &app, std::function<void(std::optional<bool>)> changed)
        : QObject(&app), changed(std::move(changed))
    {
        app.installNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *msg = static_cast<const MSG *>(message);
        if (type == "windows_generic_MSG" && msg->message == WM_SETTINGCHANGE && msg->wParam == 0
            && msg->lParam
            && std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"ImmersiveColorSet") == 0)
            changed(std::nullopt);
        return false;
    }

private:
    const std::function<void(std::optional<bool>)> changed;
};

// Windows draws a title bar dark only when asked. Qt 6.4 asks when told to (its darkmode=1),
// but under Wine a second start of the program so told crashes in Qt's window creation; asked
// here, from the window's own palette, the title bar matches the window whatever decided it.
class TitleBarFollowsPalette : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if ((event->type() == QEvent::WinIdChange || event->type() == QEvent::Show
             || event->type() == QEvent::PaletteChange)
            && window->testAttribute(Qt::WA_WState_Created)) {
            const QPalette &palette = window->palette();
            const BOOL dark =
                palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
            // The attribute is 20 from Windows 10 20H1 on, 19 before it.
            const HWND hwnd = HWND(window->winId());
            if (FAILED(DwmSetWindowAttribute(hwnd, 20, &dark, sizeof dark)))
                DwmSetWindowAttribute(hwnd, 19, &dark, sizeof dark);
        }
        return false;
    }
};

} // namespace

void watch_dark_setting(QCoreApplication &app, std::function<void(std::optional<bool>)> changed)
{
    new DarkSettingWatch(app, std::move(changed));
}

void match_title_bar(QWidget *window)
{
    window->installEventFilter(new TitleBarFollowsPalette(window));
}

void catch_end_requests() {}

void on_end_request(QObject *, std::function<void()>) {}

} // namespace os

#include "system_win.moc"
