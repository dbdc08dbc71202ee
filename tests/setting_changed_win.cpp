// SPDX-License-Identifier: MIT
// Tells every window that the light or dark setting has changed, as Windows does when a person
// changes it.
#include <windows.h>

int main()
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, LPARAM(L"ImmersiveColorSet"),
                               SMTO_ABORTIFHUNG, 10000, &answer)
               ? 0
               : 1;
}
